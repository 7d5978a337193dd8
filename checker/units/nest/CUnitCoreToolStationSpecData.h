// The automatic tool stations (up to two) of the module under check: read
// from the same NESTCONFIG and NESTSPEC sections as the nests (see
// NestSpecReading.h for where the two readings differ).
#pragma once
#include <cstdint>

#include "Findings.h"
#include "ItemRow.h"
#include "NestRec.h"
#include "NestSpecReading.h"
#include "UnitCore.h"

// Same template as the nest unit, but with two positions and the tool station record types.
class CUnitCoreToolStationSpecData
    : public NestSpecUnit<CUnitCoreToolStationSpecData, ToolStationRec, ToolStationSocketRec, 2> {
public:
    // Same class-info shape as the nest unit, with its own name and 0 as the third value.
    static constexpr UnitClassInfo kInfo{"CUnitCoreToolStationSpecData", Finding::NestLocalError, 0};
    // allocTrace and noDataTrace are null here, and maxIds is 2; the "None" default fills only one
    // ID.
    static constexpr NestSpecProfile kProfile{.configEmptyCode = Finding::NestConfigEmptyStation,
                                              .notInConfigCode = Finding::NestNoToolStation,
                                              .reportingPositions = 2,
                                              .headerMissingCode = Finding::NestNoStationHeader,
                                              .maxIds = 2,
                                              .nestMissingCode = Finding::NestNoStationNest,
                                              .idToolTypeCode = Finding::NestStationNozzleIdToolType,
                                              .createStep = "PriCreateToolStationSpecData",
                                              .noNameTrace = "NoToolStationName",
                                              .allocTrace = nullptr,
                                              .noDataTrace = nullptr};

    // Only forwards the unit index; stations are filled by CreateToolStationSpecData.
    explicit CUnitCoreToolStationSpecData(int unitIndex) : NestSpecUnit(unitIndex) {}

    int Init() override;
    int ClearInsideData(int16_t traceHandle = 0);

    // names: the two station names of the module (36 bytes each).
    int CreateToolStationSpecData(int16_t traceId, const char (*names)[36], int32_t data, ErrRec* rec);

    int GetProgToolStationNickname(int station, char* out, ErrRec* rec);  // 36 bytes
    int GetProgSocketTotal(int station, int16_t* out, ErrRec* rec);
    int GetProgSocketType(int station, int socketIndex, char* out, ErrRec* rec);  // 24 bytes

    // ---- Inspection ----
    const ToolStationRec* GetStation(int station) const;
    const ToolStationSocketRec* GetSocket(int station, int socketIndex) const;

    static const ItemTable<ToolStationRec, CUnitCoreToolStationSpecData>& HeaderItems();
    static const ItemTable<ToolStationSocketRec, CUnitCoreToolStationSpecData>& SocketItems();
    // Static hooks the base template calls to reset a socket or a record.
    static void InitSocket(ToolStationSocketRec* s) { InitToolStationPolyRec(s); }
    static ToolStationRec* InitRec(ToolStationRec* r) { return InitToolStationRec(r); }

private:
    // Gives the base access to the private setters that the row tables point at.
    friend NestSpecUnit;
    // Builds a fixed default station from built-in values; it is used when the configured name is
    // "None".
    int PriCreateToolStationSpecData_NoSpec_NONE(int station, const char* name, ErrRec* rec);

    int PriSetOnlyWord(ToolStationRec& r, const HeaderRow& row, const char* value, int found, ErrRec* rec);
    int PriSetSize(ToolStationRec& r, const HeaderRow& row, const char* value, int found, ErrRec* rec);
    int PriSetCalibration(ToolStationRec& r, const HeaderRow& row, const char* value, int found, ErrRec* rec);
    int PriSetIdToolType(NestIdRec& r, const IdRow& row, const char* value, int found, ErrRec* rec);
    // Handles both NESST and NESATT, telling them apart by row id.
    int PriSetSocketText(ToolStationSocketRec& r, const SocketRow& row, const char* value, int found, ErrRec* rec);

};
