// The packages of one unit index: one record per package the part numbers
// name (its PACKAGE block). The package type (FeederType) decides which items
// a record carries: an item of another type is neither stored nor judged.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

#include "ItemRow.h"
#include "PackageRec.h"
#include "PrgRecords.h"
#include "UnitCore.h"
#include "Findings.h"

// Package types, one bit each (the order of the accepted FeederType texts).
enum PackageKind : uint32_t {
    PKG_PAPER = 1u << 0,
    PKG_ADHESIVE = 1u << 1,
    PKG_EMBOSS = 1u << 2,
    PKG_BULK = 1u << 3,
    PKG_STICK = 1u << 4,
    PKG_VIBRATORY = 1u << 5,
    PKG_TRAY = 1u << 6,
    PKG_VORN = 1u << 7,
    PKG_DUAL_TAPE = 1u << 8,
    PKG_FLIP_CHIP = 1u << 9,
    PKG_WAFER = 1u << 10,
    PKG_RADIAL = 1u << 11,
};

// A feeder of the job area looked at as a tray feeder of a package.
struct UsedTrayFeeder {
    int used = 0;
    int32_t feederId = 0;
    int16_t partNum = -1;
    int16_t adapterPosition = 5;  // 0 MA .. 4 LB; 5 not used
    int32_t adapterType = 6;      // 0..5; 6 not used
    int32_t positionCode = 0;     // stage x 65536 + (position + 1) x 256 + slot
};

// The allowed dump area of a tray.
struct TrayDumpArea {
    double xMin, xMax, yMin, yMax;
};

class CUnitCorePartPackage : public UnitCore<CUnitCorePartPackage> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitCorePartPackage", Finding::PackageLocalError, 171};
    using Row = ItemRow<PackageRec, CUnitCorePartPackage>;
    static constexpr uint32_t kTrayInfoBuffer = 5120;

    explicit CUnitCorePartPackage(int unitIndex) : UnitCore(unitIndex) {}

    int Init() override;
    // Forgets the records; 0.
    int ClearInsideData(int16_t traceHandle = 0);

    // ---- Reading and maintenance (the part-data creator, block updates) ----
    int AllocatePartPackage(int16_t traceId, int count, ErrRec* rec);
    int SetPartPackName(int16_t traceId, const char* name, int16_t* index, ErrRec* rec);
    int SetPartPackDt(int16_t traceId, int32_t data, int p, ErrRec* rec);
    int PartPackageNameOverwrite(int p, const char* name, ErrRec* rec);
    int ExchangePartPackageData(int a, int b, ErrRec* rec);
    int ClearPartPackageData(int p, ErrRec* rec);
    // The first record named name in its first 64 characters, case kept; 0 when none.
    int FindPartPackageIdx(const char* name, int16_t* out) const;
    // Rows of a TrayInfo text for record p (tray types 6, 7); findings reported.
    int SetTrayInfoText(int p, const char* text, ErrRec* rec);
    // Whether feeder record i is a used tray feeder of package p; 1, or 0 when
    // a value it needs cannot be read.
    int PriGetUsedTrayFeeder(int16_t i, int p, UsedTrayFeeder* out, ErrRec* rec);

    // ---- Getters (guard: Finding::PackageNoData no records, Finding::PackageBadIndex index) ----
    int GetProgPackageName(int p, char* out, ErrRec* rec);
    int GetProgPackType(int p, char* out, ErrRec* rec);
    int GetProgTapeWidth(int p, int16_t* out, ErrRec* rec);
    int GetProgFeedPitch(int p, int16_t* out, ErrRec* rec);
    int GetProgTrayStackPartQty(int p, int16_t* out, ErrRec* rec);
    int GetProgTrayLength(int p, double* out, ErrRec* rec);
    int GetProgTrayWidth(int p, double* out, ErrRec* rec);
    int GetProgTrayColumnPitch(int p, double* out, ErrRec* rec);
    int GetProgTrayRowPitch(int p, double* out, ErrRec* rec);
    int GetProgTrayThickness(int p, double* out, ErrRec* rec);
    int GetProgTray1stPickupPosX(int p, double* out, ErrRec* rec);
    int GetProgTray1stPickupPosY(int p, double* out, ErrRec* rec);
    int GetProgPkgBulkCaseType(int p, char* out, ErrRec* rec);
    int GetProgUseWaferMap(int p, int32_t* out, ErrRec* rec);
    int GetProgTrayType(int p, int16_t* out, ErrRec* rec);
    int GetProgDoPairParts(int p, int32_t* out, ErrRec* rec);
    int GetProgAssignFeederIndexingSettings(int p, int32_t* out, ErrRec* rec);
    int GetProgNumberOfSlotsOccupied(int p, int16_t* out, ErrRec* rec);
    int GetProgDoTrayCollisionCheck(int p, int32_t* out, ErrRec* rec);
    int GetProgTrayInfo(int p, TrayInfoMap* out, ErrRec* rec);
    // Adjusted for strip-tape adapters.
    int GetProgTrayColumnQty(int p, int16_t* out, ErrRec* rec);
    int GetProgTrayRowQty(int p, int16_t* out, ErrRec* rec);

    // ---- Checks: findings reported, 1; 0 when a value cannot be read ----
    int PriCheckTraySizeForTrayFeeder(int p, ErrRec* rec);
    int PriCheckFeederWidthPitchForTapeFeeder(int p, ErrRec* rec);
    int CheckDumpTraySize(ErrRec* rec);
    // Silent while the range check is off.
    int IsOkTrayColumnRowQty(ErrRec* rec);
    // Writes the default dump position into a package that has none.
    int CheckTrayDumpPickupPosXY(ErrRec* rec);
    int CheckAllTraySizeForTrayUnit(ErrRec* rec);
    int PriCheckTraySizeForDBQ(int p, ErrRec* rec);
    // 1 within the limit (or no limit), else 0 with the limit.
    static int PriCheckTrayThicknessByHead(int16_t stageType, int16_t head, int toolKind, double t, double* limit);
    int PriCheckDBQRBSetTraySize(int16_t stageType, int32_t unitPos, int16_t feeder, double across, double along);
    static int PriCheckDumpTrayLengthWidth(double l, double w);
    // Direction q (0..3; any other gives zeros), parity 1 odd / 2 even FeederID.
    static TrayDumpArea PriGetTrayDumpArea(int16_t q, int parity, int16_t stageType, double l, double w,
                                           int headOffset);

    // ---- Inspection ----
    int16_t RecordCount() const { return m_records.Data() ? m_count : 0; }
    const PackageRec* GetRecord(int p) const { return p < RecordCount() ? m_records.At(p) : nullptr; }
    // The record of a test that sets values the job does not give.
    PackageRec* MutableRecord(int p) { return p < RecordCount() ? m_records.At(p) : nullptr; }
    // The kinds of a record's package type (0 for a text of no type).
    uint32_t ItemKindMask(const PackageRec& r) const;
    static uint32_t PackageKindOf(const char* type);

    static const ItemTable<PackageRec, CUnitCorePartPackage>& InformationItems();
    static const ItemTable<PackageRec, CUnitCorePartPackage>& ProcessItems();

private:
    int PriSetSection(const ItemTable<PackageRec, CUnitCorePartPackage>& table, const char* step,
                      const char* reader, Finding::Code missingCode, int p, int32_t data, ErrRec* rec);
    int PriSetTrayinfData(int p, int32_t data, ErrRec* rec);
    void PriItemParams(const Row& row, PackageRec& r, ItemFinding finding, const char* value, ItemParams& out, ErrRec* rec);
    int PriSetTrayDumpPosZ(PackageRec& r, const Row& row, const char* value, int found, ErrRec* rec);
    int PriSetTrayType(PackageRec& r, const Row& row, const char* value, int found, ErrRec* rec);
    int PriSetBlankCavityOfPairParts(PackageRec& r, const Row& row, const char* value, int found, ErrRec* rec);
    PackageRec* PriGuard(const char* getter, int p, const void* out, ErrRec* rec);
    // Whether some used feeder of package p sits on a strip-tape adapter;
    // false with *failed when a feeder could not be looked at.
    bool PriOnStripTape(int p, const char* getter, bool* failed, ErrRec* rec);

    int PriReport(Finding::Code code, uint32_t sub, std::initializer_list<std::string> params, ErrRec* rec);
    int PriRangeReport(const char* funcName, Finding::Code code, uint32_t sub, std::initializer_list<std::string> params,
                       ErrRec* rec);
    int PriTrayPickOffsetZ(int16_t partNum, double* z, ErrRec* rec);
    int PriIsOkTrayColumnQty(ErrRec* rec);
    int PriIsOkTrayRowQty(ErrRec* rec);
    static bool PriIsTrayUnitSlot(int32_t feederId, int32_t unitPos);

    PrgRecords<PackageRec> m_records;
    int16_t m_count = 0;
};
