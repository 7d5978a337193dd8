// The pair position code of the module under check (through the engine and
// through GetPairShiftPos), the mixed-line finding, and the fiducial marks of
// the checks between modules, read through the mark unit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CDataCheckEngine.h"
#include "CUnitCoreBoardData.h"
#include "CUnitCoreModuleData.h"
#include "CUnitMarkSeq.h"
#include "DeviceFixture.h"
#include "FixedAnswers.h"

namespace {

using testjob::Record;

class PairPositionTest : public DeviceUnitTest {
protected:
    void SetUp() override
    {
        DeviceUnitTest::SetUp();
        CheckModuleOne();
        testhost::Clear();
    }
    // Module 1 of job area 0: module type code as written (revision x 100 +
    // type), flow and pairing; a panel of 300 x 200.
    void Build(const std::string& moduleType, const std::string& flow, const std::string& paired,
               const std::string& stop = "0")
    {
        engine->SetPairStateForTest(1, 0, 0, 0);  // module 1 is read
        testjob::JobBuilder b;
        b.Section(15, "MODEL_LIST", "MODEL_LIST.MODEL_LIST", {{{"MODEL", "ZX"}, {"TYPE", "ZEP"}}});
        b.Section(17, "ZX", "MACHINECONFIG.GENERAL",
                  {{{"PanelFlow", flow}, {"ModuleCount", "2"}, {"ConveyorMode", "0"}, {"TargetConveyor", "0"}}});
        b.Section(17, "ZX", "MACHINECONFIG.PROCESS",
                  {{{"AreaTolerance", "1.0"}, {"PitchTolerance", "1.0"}, {"PnlRotation", "0"}, {"PassMode", "0"},
                    {"SoftlandingSpeed", "1.0"}, {"PostSoftlandingAcceleration", "1.0"}}});
        b.Section(17, "ZX", "MACHINECONFIG.MODULES.1.GENERAL",
                  {{{"ModuleType", moduleType}, {"HeadType1", "1"}, {"StageType1", "1"}, {"Nest1", "N"}}});
        b.Section(17, "ZX", "MACHINECONFIG.MODULES.1.PROCESS",
                  {{{"PairedModuleProduction", paired}, {"PanelStopPosOffsetForPair", stop}}});
        b.Section(8, "BOARD", "BOARD.PANEL", {{{"GPBCOX", "300"}, {"GPBCOY", "200"}, {"GPBCOTH", "1.6"}}});
        b.Section(8, "BOARD", "BOARD.BOARD", {{{"NO", "1"}, {"X", "1"}, {"Y", "1"}, {"Q", "0"}}});
        std::string error;
        ASSERT_TRUE(b.LoadInto(store, &error)) << error;
        ErrRec e;
        CUnitCoreModuleData* module = nullptr;
        ASSERT_NO_FATAL_FAILURE(ReadLineAndModule(&module));
        CUnitCoreBoardData* board = CUnitCoreBoardData::GetInstance(0);
        board->Init();
        board->ClearInsideData();
        ASSERT_EQ(1, board->CreateBoardData(0, Data(8, "BOARD", "BOARD"), &e));
        ASSERT_NE(nullptr, module->Record());
        ASSERT_EQ(std::stoi(moduleType) % 100, module->Record()->ModuleType);
        ASSERT_EQ(paired == "1" ? 1 : 0, module->Record()->PairedModuleProduction);
        testhost::Clear();
    }
    int Code(int moduleNo, int pairPosition = 0, int kind1 = 0, int kind2 = 0)
    {
        engine->SetPairStateForTest(moduleNo, pairPosition, kind1, kind2);
        testhost::Clear();
        int code = -1;
        EXPECT_EQ(1, GetPairShiftPos(0, &code));
        return code;
    }
};

TEST_F(PairPositionTest, TypeTwoPairedModulesTakeOneOrThreeByParityAndFlow)
{
    Build("102", "0", "1");
    EXPECT_EQ(1, Code(1));
    EXPECT_EQ(3, Code(2));
    Build("102", "1", "1");
    EXPECT_EQ(3, Code(1));
    EXPECT_EQ(1, Code(2));
    Build("102", "0", "0");
    EXPECT_EQ(1, Code(2));
    EXPECT_EQ(7, Code(2, 7));  // an explicit module list's position wins
}

TEST_F(PairPositionTest, OtherModulesCountAfterTheTypeTwoModules)
{
    Build("101", "0", "0");
    EXPECT_EQ(1, Code(1));
    EXPECT_EQ(0, Code(2));
    EXPECT_EQ(0, Code(1, 0, 0, 1));
    Build("101", "1", "0");
    EXPECT_EQ(0, Code(1));
    EXPECT_EQ(1, Code(1, 0, 0, 1));
}

// Module type 12 (a conveyor module, which the download passes through) is
// not type 2: it takes the parity of the other modules, and is no mixed line
// after a type-1 module.
TEST_F(PairPositionTest, TypeTwelveTakesTheParityRule)
{
    Build("102", "0", "1");
    CUnitCoreModuleData::GetInstance(0)->RecordForTest()->ModuleType = 12;
    EXPECT_EQ(1, Code(1));
    EXPECT_EQ(0, Code(2));
    EXPECT_EQ(1, Code(2, 0, 1, 1));
    EXPECT_TRUE(testhost::Texts().empty());
}

// The answer leaves the code as it was and prints nothing; the module's own
// record for the checks between modules prints the two lines, counted.
TEST_F(PairPositionTest, PairedTypeTwoAfterATypeOneModuleIsAMixedLine)
{
    Build("102", "0", "1");
    const int errors = engine->RunErrorCount();
    EXPECT_EQ(-1, Code(2, 0, 1, 0));
    EXPECT_EQ(-1, Code(2, 0, 1, 0));
    EXPECT_TRUE(testhost::Texts().empty());
    EXPECT_EQ(errors, engine->RunErrorCount());
    engine->ModuleListForTest(0).Clear();
    ErrRec e;
    ASSERT_EQ(1, engine->PriGetDataForInterMdlChk(2, 0, &e));
    EXPECT_EQ((std::vector<std::string>{"E:Error : 881310000", "L:K7Paired Line Mixed K4 Module"}), testhost::Texts());
    EXPECT_EQ(errors + 1, engine->RunErrorCount());
}

MarkSeqRec MarkRec(const char* ref, double x, int32_t seqId = 10, const char* type = "F")
{
    MarkSeqRec m;
    InitMarkSeqRec(&m);
    std::snprintf(m.Type, sizeof m.Type, "%s", type);
    std::snprintf(m.Ref, sizeof m.Ref, "%s", ref);
    m.BoardNum = 0;
    m.PosX = x;
    m.SeqId = seqId;
    return m;
}

TEST_F(PairPositionTest, MarkUnitStandsInWithoutRecords)
{
    CUnitMarkSeq* front = CUnitMarkSeq::GetInstance(0);
    ASSERT_NE(nullptr, front);
    ErrRec e;
    int16_t count = -1;
    EXPECT_EQ(1, front->GetProgTotalMarkSeq(&count, &e));
    EXPECT_EQ(0, count);
    int16_t board = 0;
    EXPECT_EQ(0, front->GetProgBoardNum(0, &board, &e));
    EXPECT_EQ(0x5E02u, e.ErrCode);
    EXPECT_EQ(0, front->GetMarkCntSum());

    CUnitCoreMarkSeq* unit = CUnitCoreMarkSeq::GetInstance(0);
    unit->SetRecordsForTest({MarkRec("FM1", 10.0)});
    unit->SetHeightMarkCountsForTest(1, 2);
    e = {};
    EXPECT_EQ(0, front->GetProgBoardNum(1, &board, &e));
    EXPECT_EQ(0x5E03u, e.ErrCode);
    e = {};
    EXPECT_EQ(0, front->GetProgBoardNum(-1, &board, &e));
    EXPECT_EQ(0x5E03u, e.ErrCode);
    int16_t r[4];
    e = {};
    EXPECT_EQ(0, unit->GetProgRefMarkIndex(1, &r[0], &r[1], &r[2], &r[3], &e));  // never read past the records
    EXPECT_EQ(0x5E03u, e.ErrCode);
    char ref[32] = {};
    EXPECT_EQ(1, front->GetProgRef(0, ref, &e));
    EXPECT_STREQ("FM1", ref);
    EXPECT_EQ(3, front->GetMarkCntSum());
}

// Module 1 (type 1: pair side 1 with flow 0 and an odd number) refers to a
// mark beyond the half it reads; module 2 does not read it.
TEST_F(PairPositionTest, MarkReferencedByTheWrongModuleIsReported)
{
    Build("101", "0", "1");
    CUnitCoreMarkSeq::GetInstance(0)->SetRecordsForTest(
        {MarkRec("FM1", 100.0), MarkRec("FM2", 250.0), MarkRec("NM", 260.0, 11, "N")});
    engine->SetPairStateForTest(1, 0, 0, 0);
    engine->ModuleListForTest(0).Clear();
    ErrRec e;
    ASSERT_EQ(1, engine->PriGetDataForInterMdlChk(1, 0, &e));
    const PairModuleRec* a = engine->ModuleList(0).At(0);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(1, a->pairSide);
    ASSERT_EQ(2, a->marks.Count());  // the "N" mark is not kept
    EXPECT_EQ(1, a->marks.At(0)->reader);  // 150 + 0 >= 100
    EXPECT_EQ(0, a->marks.At(1)->reader);

    PairModuleRec b = *a;
    b.module = 2;
    b.pairSide = 0;
    b.marks.Clear();
    testhost::Clear();
    EXPECT_EQ(1, engine->PriComparePairModules(*a, b, &e));
    EXPECT_EQ((std::vector<std::string>{
                  "E:Error : 7100011C", "L:    Fiducial mark reference mismatch", "L:        Mark sequence",
                  "L:            Board : 0    Ref : FM2", "L:        Module that references this mark : 1",
                  "L:        Module that should read this mark : 2",
                  "L:        Create a placing sequence that references this fiducial mark at the module that should "
                  "read this fiducial mark."}),
              testhost::Texts());

    // Module 2 reads the same mark (reference in other case): no finding.
    PairMarkRec same = *a->marks.At(1);
    std::snprintf(same.ref, sizeof same.ref, "fm2");
    same.reader = 0;
    b.marks.Append(same);
    testhost::Clear();
    EXPECT_EQ(1, engine->PriComparePairModules(*a, b, &e));
    EXPECT_EQ((std::vector<std::string>{"L:OK"}), testhost::Texts());
}

}  // namespace
