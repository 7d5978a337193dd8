// The machine-configuration check across job areas: when the last job area
// of a dual or triple lane run has been downloaded, the lanes' programs are
// compared (modules, heads, stages, nozzle changers, feeders and what they
// carry, units, production modes) and every difference is reported with a
// lane code in the high 16 bits of ErrCode.
//
// Most comparisons are one pattern, LaneValueRow: read a value per
// downloaded job area, the first one is the reference, the first later one
// that differs is reported once with the converted values of every lane.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DRamInstance.h"
#include "LaneData.h"
#include "zep/ErrRec.h"
#include "Findings.h"

class CMachineConfigChecker;

// Lane codes and the internal read-failure code.

// One lane-value comparison.
struct LaneValueRow {
    const char* name;
    int (*get)(LaneData& lane, int32_t* out, ErrRec* rec);
    void (*text)(int value, char* out);
    Finding::Code code;
    uint32_t readFailure;       // Finding::LanesReadFailed sub code of a failed read; 0: not recorded
    bool zeroNotTaken = false;  // a reference of 0 counts as not yet taken
    bool keepUnit = false;      // the code goes in beside the unit's own code
    bool dualOnly = false;      // n = 2 even with job area 2 downloaded
    // A difference this answers 1 to is tolerated and the walk goes on.
    int (*tolerated)(CMachineConfigChecker& checker, ErrRec* rec) = nullptr;
};

class CMachineConfigChecker {
public:
    static constexpr int kAreas = 3;

    // The checker, made in the DRAM area on first use; null when it cannot be.
    static CMachineConfigChecker* GetInstance();
    // Tests: the lanes the checker binds in place of the fronts (null: the fronts).
    static void SetLanesForTest(LaneData* a, LaneData* b, LaneData* c);

    int InstructMachineConfigCheck(int16_t callerTrace, int jobArea, int reserved, int* done, int* ok, ErrRec* err,
                                   int mode);

    // ---- Preconditions ----
    int CheckLaneJobAria(int jobArea, ErrRec* err);
    int PriChkNonXSAxisPaired(int jobArea, ErrRec* err);
    int PriIsMultiLaneCheckDue(int jobArea, int* run, ErrRec* err);

    // ---- The pattern ----
    // values (optional) receives each lane's value; mismatch the first lane
    // that differed (-1 none).
    int PriCompareLaneValues(const LaneValueRow& row, int* ok, ErrRec* err, int32_t* values = nullptr,
                             int* mismatch = nullptr);
    static const LaneValueRow kLaneValueRows[];
    static const int kLaneValueRowCount;
    static const LaneValueRow* Row(const char* name);

    // ---- Module configuration ----
    int PriCheckPanelWidthSum(int jobArea, int* ok, ErrRec* err);
    int PriCheckModuleConfig(int* ok, ErrRec* err);
    int PriCheckModuleCount(int* ok, ErrRec* err);
    int PriCheckModuleType(int* ok, ErrRec* err);
    int PriCheckPairedProduction(int* ok, ErrRec* err);
    int PriCheckHeadType(int* ok, ErrRec* err);
    int PriCheckStageType(int* ok, int16_t* stageType, ErrRec* err);
    int PriCheckNozzleChanger(int* ok, ErrRec* err);
    int PriCheckCameraType(int* ok, ErrRec* err);
    int PriCheckVAdvance(int* ok, ErrRec* err);
    int PriCheckTrayFeederAdapter(int* ok, ErrRec* err);
    int PriCheckFamilyName(int* ok, ErrRec* err);
    int PriCheckGroupDeviceMode(int* ok, ErrRec* err);
    int PriCheckSeparatedRejectBoxes(int* ok, ErrRec* err);
    int PriCheckNozzleChangerSetup(int* ok, ErrRec* err);
    static int PriCompareNestName(const char* a, const char* b);
    int PriIsCameraNoneCompatible(ErrRec* err);

    // ---- Units, options and production modes ----
    int PriCheckBackupPinCount(int* ok, ErrRec* err);
    int CheckFluxUnit(int* ok, ErrRec* err);
    int CheckLCRPart(int* ok, ErrRec* err);
    int CheckLCRUnit(int* ok, ErrRec* err);
    int PriCheckSqueegeeHeightRange(int* ok, ErrRec* err);
    int PriCheckPartHeight(int* ok, ErrRec* err);
    int PriCheckPanelHeightSensor(int* ok, ErrRec* err);
    int PriCheckRejectTray(int* ok, ErrRec* err);
    int PriCheckRejectTrayMode(int* ok, ErrRec* err);
    int CheckGlueCheckUnit(int* ok, ErrRec* err);
    int PriCheckShareHeadNozzles(int* ok, ErrRec* err);
    int PriCheckHighProductivityMode(int* ok, ErrRec* err);
    int PriIsLCRPartUsed(int jobArea, int* used, ErrRec* err);

    // ---- Feeder set-up ----
    int PriCheckStageFeederSetup(int* ok, ErrRec* err);
    int CheckStageTypeNone(ErrRec* err);
    int PriCheckFeederSetup(int* ok, ErrRec* err);
    int PriCheckTrayFeederSetup(int* ok, ErrRec* err);
    int PriCheckTrayFeederSetup2(int* ok, ErrRec* err);
    int PriGetSegmentSlot(int jobArea, int slotIndex, int16_t* position, int16_t* sub);

    // ---- State ----
    LaneData* Lane(int area) const { return m_lanes[area]; }
    bool IsDown(int area) const { return area >= 0 && area < kAreas && m_down[area]; }
    bool Triple() const { return m_down[2]; }
    int FirstDown() const;
    int16_t StageType() const { return m_stageType; }
    void SetStageTypeForTest(int16_t type) { m_stageType = type; }
    // Binds the lanes of job areas 0 to 2 for a call.
    void PriBindLaneUnits(int jobArea);

    // SetScenarioError (or KeepUnit) of code with sub, composes the report
    // with the texts, clears the record.
    void Report(Finding::Code code, uint32_t sub, const std::vector<std::string>& texts, ErrRec* err,
                bool keepUnit = false);

    // Per-lane tables of one tray or stage walk (slot index 0..66).
    struct SlotTables {
        char part[kAreas][kLaneSlots][kLaneNameSize];
        char avl[kAreas][kLaneSlots][kLaneNameSize];
        uint8_t inUse[kAreas][kLaneSlots];
        void Clear();
    };

private:
    template <class, int> friend class DRamInstanceTable;
    CMachineConfigChecker();

    struct TrayRange {
        int first, last, kind;
    };
    int PriWalkTrays(const TrayRange* ranges, int rangeCount, bool secondTable, int* ok, ErrRec* err);
    int PriCheckAVLData(const LaneFeederKey* keys, const char* name, int* ok, ErrRec* err);
    int PriCheckFeederLayout(const TrayRange* ranges, int rangeCount, int gapFrom, int gapTo, bool slots,
                             const SlotTables& t, ErrRec* err);
    int PriSlotIndexOf(int position, int kind, bool slots) const;
    int PriUnitSlot(int area, const LaneUnitInfo& unit, int16_t* stage, ErrRec* err);

    int16_t m_traceHandle = 0;
    LaneData* m_lanes[kAreas] = {};
    bool m_down[kAreas] = {};
    int16_t m_stageType = 0;
    std::unique_ptr<SlotTables> m_slots;
};
