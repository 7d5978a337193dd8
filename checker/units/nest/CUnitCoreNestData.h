// The nests (nozzle stations) of the module under check: up to six nest
// positions, each with its spec (sockets, marks, nozzle-ID marks) and the
// nozzles that NESTSETUP puts into its sockets. Y of odd positions is handed
// out negated.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "Findings.h"
#include "ItemRow.h"
#include "NestRec.h"
#include "NestSpecReading.h"
#include "UnitCore.h"

// Passes itself as the first template argument so the shared NestSpecUnit reading code can call
// back into this class's row tables, InitRec, InitSocket and its private setters; the 6 matches
// the six nest positions.
class CUnitCoreNestData : public NestSpecUnit<CUnitCoreNestData, NestRec, NestSocketRec, 6> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitCoreNestData", Finding::NestLocalError, 160};
    // Configures the shared NESTCONFIG and NESTSPEC reading for nests: the findings for an empty
    // config, a changer missing from config, a missing header or nest section and a bad ID-mark
    // tool type, a limit of 4 ID marks, and the trace texts. Unlike the tool station profile,
    // allocTrace and noDataTrace are set here.
    static constexpr NestSpecProfile kProfile{.configEmptyCode = Finding::NestConfigEmpty,
                                              .notInConfigCode = Finding::NestChangerNotInConfig,
                                              .reportingPositions = 2,
                                              .headerMissingCode = Finding::NestNoSpecHeader,
                                              .maxIds = 4,
                                              .nestMissingCode = Finding::NestNoSpecNest,
                                              .idToolTypeCode = Finding::NestNozzleIdToolType,
                                              .createStep = "PriCreateNestData",
                                              .noNameTrace = "NoNestName",
                                              .allocTrace = "PriAlocNstMonoDt PrgNG1",
                                              .noDataTrace = "PriCreateNestData PrgOK0"};

    // Only forwards the unit index; the nest records are filled later by CreateNestData.
    explicit CUnitCoreNestData(int unitIndex) : NestSpecUnit(unitIndex) {}

    int Init() override;
    int ClearInsideData(int16_t traceHandle = 0);
    void ClearInsideDataNestIndex(int position);

    // names: the six nest names of the module (36 bytes each).
    int CreateNestData(int16_t traceId, const char (*names)[36], int32_t data, ErrRec* rec);

    // ---- Getters (position 0..5) ----
    int GetProgNestNickname(int position, char* out, ErrRec* rec);  // 36 bytes
    int GetProgSocketTotal(int position, int16_t* out, ErrRec* rec);
    int GetProgNestUnitID(int position, char* out, ErrRec* rec);  // 8 bytes
    int GetProgHeadType(int position, int16_t* out, ErrRec* rec);
    int GetProgMarkPositionY(int position, int markIndex, double* out, ErrRec* rec);
    int GetProgSocketPosY(int position, int socketIndex, double* out, ErrRec* rec);
    int GetProgToolType(int position, int socketIndex, char* out, ErrRec* rec);  // 8 bytes
    int GetProgNzlNickname(int position, int socketIndex, char* out, ErrRec* rec);  // 16 bytes
    int GetProgSocketInterfereStatus(int position, int socketIndex, int16_t* out, ErrRec* rec);
    // The only setter in this group; it writes the per-socket interfere status that
    // GetProgSocketInterfereStatus reads back.
    int SetProgSocketInterfereStatus(int position, int socketIndex, int16_t value, ErrRec* rec);
    int IsNestExist(int position, int* out, ErrRec* rec);

    // ---- Nozzle queries (nothing reported) ----
    int IsExistNzlNameInNestSetup(int position, const char* nozzle, int parity);
    // parity follows PriPassedOver: -1 keeps every socket, while 0 or 1 skips the sockets whose
    // index has that remainder.
    int IsExistSameNzlInNestSetup(int position, int requiredLength, const char* nozzle, int parity);
    int IsEvenSocketOfSeriesNest(int position, int socketIndex);
    static void GetChuckPartHeightLimit(int16_t headType, uint32_t nozzleLength, uint32_t chuckDepth,
                                        uint32_t* limit, uint32_t* shortLimit);
    int IsLongNozzleStation(int position, int* out, ErrRec* rec);
    int IsSharableNozzle(const char* nozzle, ErrRec* rec);
    static int GetAutoToolTypeCode(const char* text);
    int IsNozzleToolTypeMatch(int16_t headType, int toolTypeCode, const char* nozzle);
    int IsExistNzlSizeInNestSetup(int position, double min, double max, int requiredLength, int tipFlag, int parity,
                                  int16_t headType, int toolTypeCode);
    int IsNzlSizeWithTipInNestSetup(int position, double min, double max, int requiredLength, int tipFlag,
                                    int parity, int16_t headType, int toolTypeCode);
    // Argument order differs from the other size queries: min and max come before position here,
    // so check call sites when changing either signature.
    int IsExistWideRangeNzlInNestSetup(double min, double max, int position, int tipFlag, int toolTypeCode);

    // ---- Checks of the nozzle set-up (findings reported; each answers 1) ----
    int CheckHolderNozzleInterfere(ErrRec* rec);
    // Like the other checks in this group it reports its findings through rec rather than through
    // the answer.
    int CheckNestNozzleAvailable(ErrRec* rec);
    int CheckUnsupportedNozzle(ErrRec* rec);
    int CheckToolInNozzleStation(ErrRec* rec);
    int CheckHeadSetupNozzleInNest(ErrRec* rec);
    int CheckToolSetupNozzleInNest(ErrRec* rec);
    int CheckLoadCheckNozzleSize(ErrRec* rec);
    int IsNozzleMatchForHeadType(ErrRec* rec);
    int CheckNozzleSocketType(ErrRec* rec);

    // ---- A part against the nozzles ----
    int IsExistNeedNozzle(int16_t headType, int toolTypeCode, int16_t partNum, ErrRec* rec);
    int CheckPartHeightByNozzle(int16_t headType, int16_t partNum, uint32_t* required, ErrRec* rec);
    int IsNeedSideCheckNozzle(int16_t headType, int toolTypeCode, int16_t partNum, int position, const char* nozzle,
                              int* kind, ErrRec* rec);
    int PriGetNozzleLength(int16_t headType, int16_t partNum, const char* nozzle, uint32_t body, uint32_t pin,
                           uint32_t allowance, uint32_t* required, ErrRec* rec);
    int PriCheckClawHeight(int16_t headType, int16_t partNum, int16_t shape, const char* nozzle, uint32_t body,
                           uint32_t pin, uint32_t allowance, ErrRec* rec);
    int PriCheckPartSize(int16_t headType, int16_t partNum, const char* nozzle, uint32_t body, uint32_t pin,
                         ErrRec* rec);
    int PriGetSideCheckNozzleKind(int16_t headType, int toolTypeCode, int16_t sensorType, int16_t partNum, int* kind,
                                  ErrRec* rec);
    int PriCheckLoadCheckNozzleSize(int16_t shape);

    // ---- Inspection ----
    const NestRec* GetNest(int position) const;
    // socketIndex is counted within the given position, not across all nests.
    const NestSocketRec* GetSocket(int position, int socketIndex) const;
    int16_t GetSetupCount(int position) const;
    int16_t GetMarkCount(int position) const;
    int16_t GetIdCount(int position) const;
    int32_t GetBrushFlags(int position) const;  // 1 X given, 2 Y given

    // The header and socket row tables that the shared NESTSPEC reading dispatches item names
    // against.
    static const ItemTable<NestRec, CUnitCoreNestData>& HeaderItems();
    static const ItemTable<NestSocketRec, CUnitCoreNestData>& SocketItems();
    // Static hooks, so the base template can reset a socket or a record without knowing the
    // concrete record types.
    static void InitSocket(NestSocketRec* s) { InitNestSocketRec(s); }
    static NestRec* InitRec(NestRec* r) { return InitNestRec(r); }

private:
    // The base needs access to the private setters and creation helpers below, because the row
    // tables point at them.
    friend NestSpecUnit;
    int PriReport(Finding::Code code, std::initializer_list<const char*> texts, ErrRec* rec);
    int PriMachineType() const;
    uint32_t PriAllowance() const;
    int PriCreateNestData(int position, const char* name, int32_t data, ErrRec* rec);
    int PriCreateNestData_NoSpec(int position, const char* name, ErrRec* rec);
    int PriSetNestSetUpDt(int position, int32_t data, ErrRec* rec);
    // True means the socket is skipped. Example: with parity 0, socket 4 gives 4 % 2 == 0 and is
    // skipped, while socket 3 is kept; with parity -1 no socket is ever skipped.
    bool PriPassedOver(int socketIndex, int parity) const { return parity != -1 && socketIndex % 2 == parity; }
    // Applies visit to the nozzles of one position, using parity in the same way as PriPassedOver.
    template <class Visit>
    int PriWalkNozzles(int position, int parity, Visit visit) const;
    // Takes the same arguments as IsExistNzlSizeInNestSetup and IsNzlSizeWithTipInNestSetup, plus
    // tipVariant.
    int PriSizeWalk(int position, double min, double max, int requiredLength, int tipFlag, int parity,
                    int16_t headType, int toolTypeCode, bool tipVariant);

    // Setters with the common row-setter signature (record, row, text value, found flag, rec),
    // referenced as own hooks from the row tables.
    int PriSetHeaderWord(NestRec& r, const HeaderRow& row, const char* value, int found, ErrRec* rec);
    int PriSetBrush(NestRec& r, const HeaderRow& row, const char* value, int found, ErrRec* rec);
    int PriSetIdToolType(NestIdRec& r, const IdRow& row, const char* value, int found, ErrRec* rec);
    int PriSetSocketText(NestSocketRec& r, const SocketRow& row, const char* value, int found, ErrRec* rec);
    int PriSetClawMax(NestSocketRec& r, const SocketRow& row, const char* value, int found, ErrRec* rec);

    // Per-position state, zeroed at construction; entries stay 0 for positions that are never set.
    int16_t m_setupCount[kPositions] = {};
    int32_t m_brushX[kPositions] = {};
    int32_t m_brushY[kPositions] = {};
};
