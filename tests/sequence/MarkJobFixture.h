// The fixture of the mark and mark-group tests: a line of one module with
// one placement, its marks and mark groups, downloaded into unit index 0;
// the findings reported since the download.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "CCooCoreCreMachineConfig.h"
#include "CCooCoreCreSeqData.h"
#include "CDataCheckEngine.h"
#include "CUnitCoreMarkGroupSeq.h"
#include "CUnitCoreMarkSeq.h"
#include "DataUnits.h"
#include "SeqCreatorFixture.h"

namespace marktest {

using testjob::Record;
using seqtest::Reported;
using seqtest::Params;


// A mark as the mark unit holds it after the download (used).
inline MarkSeqRec MarkRec(const char* type, int16_t board, const char* ref, int32_t id, double x, double y,
                       int32_t used = 1)
{
    MarkSeqRec r;
    InitMarkSeqRec(&r);
    CopyItemText(r.Type, sizeof r.Type, type);
    CopyItemText(r.Ref, sizeof r.Ref, ref);
    r.BoardNum = board;
    r.SeqId = id;
    r.PosX = x;
    r.PosY = y;
    r.UseFlag = used;
    return r;
}

// The line: module items that differ from a plain module, the panel size.
struct Line {
    std::map<std::string, std::string> general;  // MODULES.1.GENERAL
    std::map<std::string, std::string> process;  // MODULES.1.PROCESS
    std::string rotation = "0";
    std::string panelX = "250.0", panelY = "200.0";
};

class MarkJobTest : public seqtest::SeqCreatorTest {
protected:
    void SetUp() override
    {
        SeqCreatorTest::SetUp();
        groups = CUnitCoreMarkGroupSeq::GetInstance(0);
        marks = CUnitCoreMarkSeq::GetInstance(0);
    }

    // One module with one placement on board 1 (so that the job area has sequences).
    static testjob::JobBuilder Job(const Line& line = {})
    {
        testjob::JobBuilder b;
        b.Section(15, "MODEL_LIST", "MODEL_LIST.MODEL_LIST", {{{"MODEL", "ZX"}, {"TYPE", "ZEP"}}});
        b.Section(17, "ZX", "MACHINECONFIG.GENERAL",
                  {{{"PanelFlow", "0"}, {"ModuleCount", "1"}, {"ConveyorMode", "0"}, {"TargetConveyor", "0"}}});
        b.Section(17, "ZX", "MACHINECONFIG.PROCESS",
                  {{{"AreaTolerance", "1.0"}, {"PitchTolerance", "1.0"}, {"PnlRotation", line.rotation},
                    {"PassMode", "0"}, {"SoftlandingSpeed", "1.0"}, {"PostSoftlandingAcceleration", "1.0"}}});
        Record general{{"ModuleType", "501"}, {"HeadType1", "5"}, {"StageType1", "1"}, {"Nest1", "N1"}};
        for (const auto& [k, v] : line.general) general[k] = v;
        Record process{{"PairedModuleProduction", "0"}, {"PanelStopPosOffsetForPair", "0"}};
        for (const auto& [k, v] : line.process) process[k] = v;
        b.Section(17, "ZX", "MACHINECONFIG.MODULES.1.GENERAL", {general});
        b.Section(17, "ZX", "MACHINECONFIG.MODULES.1.PROCESS", {process});
        b.NozzleAndNests(17, "ZX");
        b.Section(17, "ZX", "MACHINECONFIG.FEEDERSETUP",
                  {{{"SlotAvailable", "1"}, {"FeederId", "11001"}, {"PartNumber", "P1"}, {"FeederName", "F8MM"},
                    {"Skip", "0"}, {"RefList", "1"}}});
        b.Section(17, "ZX", "MACHINECONFIG.FEEDERAVAIL", {{{"FeederName", "F8MM"}}});
        b.CleanBoard();
        b.Section(8, "BOARD", "BOARD.PANEL", {{{"GPBCOX", line.panelX}, {"GPBCOY", line.panelY}, {"GPBCOTH", "1.6"}}});
        b.Section(9, "Coordinate", "COORDINATE.TOP.ZX.PLACEMENT",
                  {{{"ID", "1"}, {"InsertOrder1", "1"}, {"HOLDERNUMBER", "101"}}});
        b.Section(9, "Coordinate", "COORDINATE.TOP.PLACEMENT",
                  {{{"Id", "1"}, {"GSQBN", "1"}, {"GSQSC", "R1"}, {"GSQMMSTR", ""}, {"GSQX", "10.0"},
                    {"GSQY", "20.0"}, {"GSQQ", "0"}, {"GSQSS", "0"}, {"GSQCM", "0"}}});
        return b;
    }

    // The machine configuration and the sequence data of the job, then the
    // marks given to the mark unit as they stand after a download.
    void Download(const testjob::JobBuilder& job, const std::vector<MarkSeqRec>& markRecs)
    {
        ASSERT_EQ(StepAnswer::Done, SeqCreatorTest::Download(job));
        marks->SetRecordsForTest(markRecs);
        found.clear();
        rec = {};
    }

    CUnitCoreMarkGroupSeq* groups = nullptr;
    CUnitCoreMarkSeq* marks = nullptr;
};

}  // namespace marktest
