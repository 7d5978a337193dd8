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

class CUnitCoreToolStationSpecData : public UnitCore<CUnitCoreToolStationSpecData> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitCoreToolStationSpecData", Finding::NestLocalError, 0};
    static constexpr int kPositions = 2;
    static constexpr NestSpecProfile kProfile{
        Finding::NestConfigEmptyStation, Finding::NestNoToolStation, 2, Finding::NestNoStationHeader, 2,
        Finding::NestNoStationNest};
    using Rec = ToolStationRec;
    using SocketRec = ToolStationSocketRec;

    explicit CUnitCoreToolStationSpecData(int unitIndex) : UnitCore(unitIndex) {}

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
    static const ItemTable<NestMarkRec, CUnitCoreToolStationSpecData>& MarkItems();
    static const ItemTable<NestIdRec, CUnitCoreToolStationSpecData>& IdItems();
    static const ItemTable<ToolStationSocketRec, CUnitCoreToolStationSpecData>& SocketItems();
    static void InitSocket(ToolStationSocketRec* s) { InitToolStationPolyRec(s); }

    using HeaderRow = ItemRow<ToolStationRec, CUnitCoreToolStationSpecData>;
    using MarkRow = ItemRow<NestMarkRec, CUnitCoreToolStationSpecData>;
    using IdRow = ItemRow<NestIdRec, CUnitCoreToolStationSpecData>;
    using SocketRow = ItemRow<ToolStationSocketRec, CUnitCoreToolStationSpecData>;

    ToolStationRec* m_pRec[kPositions] = {};
    ToolStationSocketRec* m_pSockets[kPositions] = {};
    int16_t m_markCount[kPositions] = {};
    int16_t m_idCount[kPositions] = {};
    NestReadContext m_ctx;
    ToolStationSocketRec* m_pCurSocket = nullptr;

private:
    int PriCreateToolStationSpecData(int station, const char* name, int32_t data, ErrRec* rec);
    int PriCreateToolStationSpecData_NoSpec_NONE(int station, const char* name, ErrRec* rec);
    int PriChkParam(const char* getter, int station, int socketIndex, bool needSockets, ErrRec* rec) const;
    bool PriValid() const;

    int PriSetOnlyWord(ToolStationRec& r, const HeaderRow& row, const char* value, int found, ErrRec* rec);
    int PriSetSize(ToolStationRec& r, const HeaderRow& row, const char* value, int found, ErrRec* rec);
    int PriSetCalibration(ToolStationRec& r, const HeaderRow& row, const char* value, int found, ErrRec* rec);
    int PriSetIdToolType(NestIdRec& r, const IdRow& row, const char* value, int found, ErrRec* rec);
    int PriSetSocketNumber(ToolStationSocketRec& r, const SocketRow& row, const char* value, int found, ErrRec* rec);
    int PriSetSocketText(ToolStationSocketRec& r, const SocketRow& row, const char* value, int found, ErrRec* rec);
    int PriReportHeader(const HeaderRow& row, ToolStationRec& r, ItemFinding f, const char* value, ErrRec* rec);
    int PriReportMark(const MarkRow& row, NestMarkRec& r, ItemFinding f, const char* value, ErrRec* rec);
    int PriReportId(const IdRow& row, NestIdRec& r, ItemFinding f, const char* value, ErrRec* rec);
    int PriReportSocket(const SocketRow& row, ToolStationSocketRec& r, ItemFinding f, const char* value,
                        ErrRec* rec);

    const CPrgAlloc* m_pRecordArea = nullptr;
    uint32_t m_recordGeneration = 0;
};
