// The data-unit base: instance accessors, fronts, error and report helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "CheckerFixture.h"
#include "DRamTestSupport.h"
#include "UnitCore.h"
#include "UnitFront.h"

namespace {

// A small unit of the kind the data units are.
class CUnitCoreSample : public UnitCore<CUnitCoreSample> {
public:
    // kInfo supplies the class name, local code and trace family that the accessors read back:
    // GetClassName gives "CUnitCoreSample", GetLocalCode 0x210E and GetTraceFamily 777.
    static constexpr UnitClassInfo kInfo{"CUnitCoreSample", 0x210E, 777};
    // These statics outlive each test, so UnitBaseTest::SetUp zeroes them. Tests then count how
    // many units GetInstance built and how many a delete or reset destroyed.
    static inline int made = 0;
    static inline int destroyed = 0;
    // Holds the Init result for each unit index. There are six entries because indexes 0 to 5 are
    // the valid ones and GetInstance(6) gives null. A test sets one entry to 0 to make that unit's
    // Init fail.
    static inline int initResult[6] = {1, 1, 1, 1, 1, 1};
    // Records unit indexes in the order Init ran them, so a test can check that a front's Init
    // reached both of its units in turn.
    static inline std::vector<int> initCalls;

    // made counts real constructions. When a unit cannot be made, made stays 0, so the constructor
    // never runs in that case.
    explicit CUnitCoreSample(int unitIndex) : UnitCore(unitIndex) { ++made; }
    ~CUnitCoreSample() override { ++destroyed; }

    // Records which unit ran Init, then answers that unit's entry in initResult.
    int Init() override
    {
        initCalls.push_back(m_eOwnJobArea);
        return initResult[m_eOwnJobArea];
    }
    // Answers 7 with the unit index, or fails with a unit error.
    int GetProgIndex(int* out, ErrRec* rec)
    {
        // m_fail is set from outside after the unit exists, so one unit can fail while the others
        // keep answering.
        if (m_fail) {
            // Sets the code for Finding::JobNoGlueSeq, which reads back as 0x2150, with sub-code
            // 3. The front passes this record to its caller as it is.
            ErrSet(rec, Finding::JobNoGlueSeq, 3);
            return 0;
        }
        *out = m_eOwnJobArea;
        // The unit answers 7 while its front answers 1, so a test can tell the front's answer
        // apart from the unit's.
        return 7;
    }
    // Reached from the front under the name GetProgHeadType. Adding 100 to the index shows which
    // unit answered, for example 103 for unit 3.
    int GetProgHeadType1(int* out, ErrRec*)
    {
        *out = 100 + m_eOwnJobArea;
        return 1;
    }
    // Public so a test can switch one unit to failing through a pointer from GetInstance.
    bool m_fail = false;
};

// A front of job area j on side s reaches unit 2*j+s. Job area 1 reaches unit 2 on side 0 and unit
// 3 on side 1; job area 2 runs units 4 and 5 on Init.
class CUnitSample : public UnitFront<CUnitSample, CUnitCoreSample> {
public:
    // The front's own class info. When the front cannot be made, its exception block names
    // "CUnitSample".
    static constexpr UnitClassInfo kInfo{"CUnitSample", 0, 777};
    explicit CUnitSample(int jobArea) : UnitFront(jobArea) {}
    // ZEP_FRONT_FORWARD gives the front a method that calls the same-named method on the unit of
    // its current side. The _AS form exposes the unit's GetProgHeadType1 under the name
    // GetProgHeadType.
    ZEP_FRONT_FORWARD(GetProgIndex)
    ZEP_FRONT_FORWARD_AS(GetProgHeadType, GetProgHeadType1)
};

// A second front class over the same units, to see SetSideOfFronts reach all.
class CUnitOtherSample : public UnitFront<CUnitOtherSample, CUnitCoreSample> {
public:
    // A second front type with its own instances. It still follows the side stored per job area by
    // SetSideOfFronts, even when it is created after that call.
    static constexpr UnitClassInfo kInfo{"CUnitOtherSample", 0, 0};
    explicit CUnitOtherSample(int jobArea) : UnitFront(jobArea) {}
    // Forwards GetProgIndex in the same way as CUnitSample, so the side test can tell which unit a
    // new front reaches.
    ZEP_FRONT_FORWARD(GetProgIndex)
};

class UnitBaseTest : public ::testing::Test {
protected:
    // Begin runs before the counters are reset. A test that needs units to be unmakeable calls
    // Begin(false) again itself.
    void SetUp() override
    {
        dramtest::Begin();
        // made and destroyed are static and shared across tests, so each test starts counting from
        // zero.
        CUnitCoreSample::made = CUnitCoreSample::destroyed = 0;
        CUnitCoreSample::initCalls.clear();
        // Every unit's Init succeeds unless a test changes its entry.
        for (int& r : CUnitCoreSample::initResult) r = 1;
    }
    void TearDown() override { dramtest::End(); }
};

}  // namespace

TEST_F(UnitBaseTest, UnitIsMadeOncePerIndexWithItsHead)
{
    // GetInstance(i) and GetInstance(jobArea, side) name the same unit when i = 2*jobArea+side.
    // Here (1,1) is unit 3 and (1,0) is unit 2.
    CUnitCoreSample* unit = CUnitCoreSample::GetInstance(3);
    ASSERT_NE(nullptr, unit);
    EXPECT_EQ(unit, CUnitCoreSample::GetInstance(3));
    EXPECT_EQ(unit, CUnitCoreSample::GetInstance(1, 1));
    EXPECT_NE(unit, CUnitCoreSample::GetInstance(1, 0));
    // Only units 3 and 2 were built; each repeated call returned the unit already made.
    EXPECT_EQ(2, CUnitCoreSample::made);

    EXPECT_STREQ("CUnitCoreSample", unit->GetClassName());
    EXPECT_EQ(0x210Eu, unit->GetLocalCode());
    EXPECT_EQ(3, unit->GetOwnJobArea());
    EXPECT_EQ(0x2731, unit->GetTraceComponent());
    EXPECT_EQ(777, unit->GetTraceFamily());
    EXPECT_EQ(0, unit->GetTraceHandle());
    // Each unit's program area is the CPrgAlloc instance of the same index.
    EXPECT_EQ(CPrgAlloc::GetInstance(3), unit->GetPrgArea());

    // Indexes outside 0 to 5 give null without opening an error box, since ErrorBoxes stays 0.
    EXPECT_EQ(nullptr, CUnitCoreSample::GetInstance(6));
    EXPECT_EQ(nullptr, CUnitCoreSample::GetInstance(-1));
    EXPECT_EQ(0, dramtest::ErrorBoxes());
}

TEST_F(UnitBaseTest, UnitThatCannotBeMadeGivesNullAndTheExceptionBlock)
{
    // After Begin(false), neither a unit nor a front can be made. Each failing GetInstance writes
    // its own exception block.
    dramtest::Begin(false);
    EXPECT_EQ(nullptr, CUnitCoreSample::GetInstance(0));
    EXPECT_EQ(nullptr, CUnitSample::GetInstance(0));
    const auto lines = dramtest::TraceBodies();
    // There are two blocks of seven trace lines: a header, the class, the method, then code and
    // sub-code lines. The second block's class name therefore sits at index 8.
    ASSERT_GE(lines.size(), 14u);
    EXPECT_EQ("****** Exception Error ******", lines[0]);
    EXPECT_EQ("CUnitCoreSample", lines[1]);
    EXPECT_EQ("GetInstance", lines[2]);
    EXPECT_EQ("   ERRCODE :   EB000B", lines[4]);
    EXPECT_EQ("   SUBERR  :        0", lines[5]);
    EXPECT_EQ("CUnitSample", lines[8]);
    // One error box opens for each failed GetInstance.
    EXPECT_EQ(2, dramtest::ErrorBoxes());
    // The unit's constructor never ran.
    EXPECT_EQ(0, CUnitCoreSample::made);
}

TEST_F(UnitBaseTest, FrontForwardsToTheUnitOfItsCurrentSide)
{
    CUnitSample* front = CUnitSample::GetInstance(1);
    ASSERT_NE(nullptr, front);
    EXPECT_EQ(front, CUnitSample::GetInstance(1));
    // Front job area 3 would need units 6 and 7, which lie past the last index, so no front is
    // made.
    EXPECT_EQ(nullptr, CUnitSample::GetInstance(3));
    EXPECT_EQ(1, front->GetJobArea());
    // A new front starts on side 0.
    EXPECT_EQ(0, front->GetSide());

    int out = -1;
    ErrRec rec;
    EXPECT_EQ(1, front->GetProgIndex(&out, &rec));  // the unit's 7 becomes 1
    // Side 0 of job area 1 is unit 2*1+0 = 2.
    EXPECT_EQ(2, out);
    front->SetSide(1);
    EXPECT_EQ(1, front->GetProgIndex(&out, &rec));
    // After SetSide(1), the same front reaches unit 3.
    EXPECT_EQ(3, out);
    EXPECT_EQ(1, front->GetProgHeadType(&out, &rec));
    // The call goes to unit 3's GetProgHeadType1: 100 + 3 = 103.
    EXPECT_EQ(103, out);

    CUnitCoreSample::GetInstance(3)->m_fail = true;
    // The failing unit answers 0, and the front answers 0 as well.
    EXPECT_EQ(0, front->GetProgIndex(&out, &rec));
    EXPECT_EQ(0x2150u, rec.ErrCode);  // the unit's record, unchanged
    EXPECT_EQ(3u, rec.SubErrCode);
}

TEST_F(UnitBaseTest, SideOfAllFrontsOfAJobAreaAtOnce)
{
    CUnitSample* a1 = CUnitSample::GetInstance(1);
    CUnitSample* a2 = CUnitSample::GetInstance(2);
    ASSERT_TRUE(a1 && a2);
    // Only fronts of job area 1 change side. a2 belongs to job area 2 and stays on side 0.
    SetSideOfFronts(1, 1);
    EXPECT_EQ(1, a1->GetSide());
    EXPECT_EQ(0, a2->GetSide());

    // A front first used after the call reads the same side.
    CUnitOtherSample* other = CUnitOtherSample::GetInstance(1);
    ASSERT_NE(nullptr, other);
    int out = -1;
    ErrRec rec;
    // The new front of job area 1 reads side 1 and reaches unit 3.
    EXPECT_EQ(1, other->GetProgIndex(&out, &rec));
    EXPECT_EQ(3, out);

    // Setting side 0 reaches fronts of both classes in job area 1.
    SetSideOfFronts(1, 0);
    EXPECT_EQ(0, a1->GetSide());
    EXPECT_EQ(0, other->GetSide());
    SetSideOfFronts(7, 1);  // no such job area: nothing
    // A job area with no stored side reads as 0.
    EXPECT_EQ(0, GetSideOfFronts(7));
}

TEST_F(UnitBaseTest, FrontInitRunsBothSidesAndAnswersTheSecond)
{
    // top and bottom are the Init results of units 4 and 5, the two sides of job area 2. answer is
    // what the front's Init must return.
    struct {
        int top, bottom, answer;
    } const cases[] = {{1, 1, 1}, {0, 1, 1}, {1, 0, 0}};
    for (const auto& c : cases) {
        CUnitCoreSample::initCalls.clear();
        CUnitCoreSample::initResult[4] = c.top;
        CUnitCoreSample::initResult[5] = c.bottom;
        CUnitSample* front = CUnitSample::GetInstance(2);
        ASSERT_NE(nullptr, front);
        EXPECT_EQ(c.answer, front->Init());
        // Both units run, in order 4 then 5, whatever the first one returned.
        EXPECT_EQ((std::vector<int>{4, 5}), CUnitCoreSample::initCalls);
    }
}

TEST_F(UnitBaseTest, FrontWithoutItsUnitAnswersZeroWithTheSingletonCode)
{
    CUnitSample* front = CUnitSample::GetInstance(0);
    ASSERT_NE(nullptr, front);
    ErrRec rec;
    CDRamAlloc* dram = CDRamAlloc::GetInstance();
    // The front exists before the pool is deleted, so its first forwarded call has to make unit 0
    // and fails.
    ASSERT_EQ(1, dram->DeletePool(&rec));  // units can no longer be made
    int out = -1;
    EXPECT_EQ(0, front->GetProgIndex(&out, &rec));
    // The front answers with the code GetInstance uses when a unit cannot be made, the same EB000B
    // as the exception block, and out stays untouched.
    EXPECT_EQ(0xEB000Bu, rec.ErrCode);
    EXPECT_EQ(-1, out);
    // Init also answers 0 when its unit cannot be made.
    EXPECT_EQ(0, front->Init());
    // Recreates the pool so that TearDown and later tests find it.
    ASSERT_EQ(1, dram->CreatePool(&rec));
}

TEST_F(UnitBaseTest, ResetAndDeleteInstanceDestroyUnitsAndFronts)
{
    for (int i = 0; i < 6; ++i) ASSERT_NE(nullptr, CUnitCoreSample::GetInstance(i));
    ASSERT_NE(nullptr, CUnitSample::GetInstance(0));
    // After DeleteInstance, Existing reports null for that front.
    CUnitSample::DeleteInstance(0);
    EXPECT_EQ(nullptr, CUnitSample::Existing(0));
    CUnitCoreSample::DeleteInstance(5);
    // Deleting one unit destroys exactly that one.
    EXPECT_EQ(1, CUnitCoreSample::destroyed);
    SetSideOfFronts(0, 1);  // the deleted front is no longer reached

    // ZepCheckerReset destroys every remaining unit: five are left, bringing destroyed to 6.
    ZepCheckerReset();
    EXPECT_EQ(6, CUnitCoreSample::destroyed);
    EXPECT_EQ(nullptr, CUnitCoreSample::Existing(0));

    dramtest::Begin();
    // Begin runs again before units are made after the reset.
    CUnitSample* front = CUnitSample::GetInstance(0);
    ASSERT_NE(nullptr, front);
    EXPECT_EQ(0, front->GetSide());  // the sides are forgotten too
    int out = -1;
    ErrRec rec;
    EXPECT_EQ(1, front->GetProgIndex(&out, &rec));
    EXPECT_EQ(0, out);
    // Six units came from the loop, plus one new unit 0 after the reset, giving 7.
    EXPECT_EQ(7, CUnitCoreSample::made);  // a new unit
}

// ---- Error and report helpers -------------------------------------------------------

namespace {

class UnitHelperTest : public testhost::CheckerTest {
protected:
    void SetUp() override
    {
        CheckerTest::SetUp();
        // Trace output goes to dramtest::CountBox so error boxes are counted. TearDown unhooks it
        // before the base fixture tears down.
        win::SetTraceSink(&dramtest::CountBox);
        // Tracing must be on for SetError's lines to reach TraceBodies.
        SetChkTraceMode(CHKTRACE_MODE_ON, 1);
        ErrRec rec;
        // The pool has to exist before GetInstance can make unit 0.
        ASSERT_EQ(1, CDRamAlloc::GetInstance()->CreatePool(&rec));
        unit = CUnitCoreSample::GetInstance(0);
        ASSERT_NE(nullptr, unit);
        // Clears the host texts so that anything sent during setup never shows up in Headers.
        testhost::Clear();
    }
    void TearDown() override
    {
        win::SetTraceSink(nullptr);
        CheckerTest::TearDown();
    }
    // Error header lines sent to the host since the last Clear.
    std::vector<std::string> Headers()
    {
        std::vector<std::string> out;
        for (const std::string& t : testhost::Texts())
            if (t.rfind("E:", 0) == 0) out.push_back(t);
        return out;
    }
    std::vector<std::string> TraceSince(size_t from)
    {
        auto lines = dramtest::TraceBodies();
        // from is a count taken earlier from TraceBodies, so it must not exceed the current number
        // of lines.
        return std::vector<std::string>(lines.begin() + static_cast<long>(from), lines.end());
    }
    // Unit 0, shared by all helper tests.
    CUnitCoreSample* unit = nullptr;
};

}  // namespace

TEST_F(UnitHelperTest, SetErrorTracesWhyAndSetsTheCode)
{
    // kind picks an extra trace line that names the cause; kind 0 adds none.
    struct {
        int kind;
        const char* kindLine;  // null: none
    } const cases[] = {{1, "Null Data Object"}, {2, "Not Exist Essential Data"}, {3, "Value Range Error"},
                       {0, nullptr}};
    for (const auto& c : cases) {
        // Sub-code 0x22 is set beforehand to show that SetError replaces only ErrCode.
        ErrRec rec{0x1111, 0x22};
        const size_t from = dramtest::TraceBodies().size();
        // The trace first shows "!!!!! " and the setter name cut to 24 characters, then the class
        // with the line number in brackets. Then comes the kind line, then both codes as eight hex
        // digits.
        unit->SetError("PriSetAVeryLongItemSetterNameForTesting", 1234, Finding::JobNoGlueSeq, c.kind, &rec);
        std::vector<std::string> want = {"!!!!! PriSetAVeryLongItemSette", "CUnitCoreSample [1234]"};
        if (c.kindLine) want.push_back(c.kindLine);
        want.push_back("  ErrCode   = 00002150");
        want.push_back("  SubErrCode= 00000022");
        EXPECT_EQ(want, TraceSince(from)) << c.kind;
        EXPECT_EQ(0x2150u, rec.ErrCode);
        EXPECT_EQ(0x22u, rec.SubErrCode);
    }

    ErrRec rec{0x2102, 0};
    const size_t from = dramtest::TraceBodies().size();
    // Finding::NoCode leaves ErrCode as it was. The free text is cut to 30 characters and is the
    // third trace line.
    unit->SetErrorText("F", 9, Finding::NoCode, "impossible value and then some more words", &rec);
    EXPECT_EQ(0x2102u, rec.ErrCode);  // code 0 keeps it
    EXPECT_EQ("impossible value and then some", TraceSince(from)[2]);
    EXPECT_TRUE(testhost::Texts().empty());  // setting reports nothing
}

TEST_F(UnitHelperTest, ReportErrorComposesCountsAndClears)
{
    // The count is read first, so each report can be checked as an increase of one.
    const int16_t before = engine->RunErrorCount();
    ErrRec rec{0x2150, 0};
    const char* args[] = {"a", "b"};
    // Sends one header, "E:Error : 8000" followed by ErrCode in hex, and raises the run's error
    // count. Both codes are cleared, and the operation name is traced cut to 24 characters,
    // followed by PrgNG.
    EXPECT_EQ(1, unit->ReportErrorNG("AnOperationNameLongerThan24", 2, args, &rec));
    EXPECT_EQ((std::vector<std::string>{"E:Error : 80002150"}), Headers());
    EXPECT_EQ(before + 1, engine->RunErrorCount());
    EXPECT_EQ(0u, rec.ErrCode);
    EXPECT_EQ(0u, rec.SubErrCode);
    EXPECT_EQ("AnOperationNameLongerTha PrgNG", dramtest::TraceBodies().back());

    // More than 16 texts are not read past the block.
    const char* many[20] = {};
    rec = {0x2150, 0};
    // The twenty null texts still give a single report and one more error count.
    EXPECT_EQ(1, unit->ReportError(20, many, &rec));
    EXPECT_EQ(before + 2, engine->RunErrorCount());
}

TEST_F(UnitHelperTest, OpenSectionAndMoveRecordFailures)
{
    struct Case {
        bool move;
        uint32_t status;
        int essential;
        const char* header;  // null: no report
        // Two cases differ by call: for an open section, status 0xD2 sends the caller's finding
        // code when essential and nothing otherwise. For a move record, 0xCE behaves that way. The
        // other statuses tested are reported under the unit's local code 0x210E.
        uint32_t traced;     // low byte of the detail passed as SubErrCode (job-access failure)
    } const cases[] = {
        {false, 0xD2, 1, "E:Error : 80002150", 0},
        {false, 0xD2, 0, nullptr, 0},
        {false, 0xC1, 1, "E:Error : 8000210E", 0xC1},
        {false, 0xCE, 0, "E:Error : 8000210E", 0xCE},
        {true, 0xCE, 1, "E:Error : 80002150", 0},
        {true, 0xCE, 0, nullptr, 0},
        {true, 0xD2, 0, "E:Error : 8000210E", 0xD2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.move << " " << std::hex << c.status << " " << c.essential);
        testhost::Clear();
        const int16_t before = engine->RunErrorCount();
        // ErrCode is 0x6E00 with the status in its low byte, for example 0x6ED2. Sub-code 0x55
        // shows that both codes are cleared afterward.
        ErrRec rec{0x6E00 | c.status, 0x55};
        const size_t from = dramtest::TraceBodies().size();
        int answer = c.move ? unit->HandleMoveRecordNoData(c.essential, "PriCreateSample", 40, Finding::JobNoGlueSeq, 0, nullptr, &rec)
                            : unit->HandleOpenSectionError(c.essential, "PriCreateSample", 40, Finding::JobNoGlueSeq, 0, nullptr, &rec);
        // Every case answers 1 and clears the record, whether or not it reported.
        EXPECT_EQ(1, answer);
        EXPECT_EQ(0u, rec.ErrCode);
        EXPECT_EQ(0u, rec.SubErrCode);
        if (c.header) {
            EXPECT_EQ(std::vector<std::string>{c.header}, Headers());
            EXPECT_EQ(before + 1, engine->RunErrorCount());
        } else {
            EXPECT_TRUE(testhost::Texts().empty());
            EXPECT_EQ(before, engine->RunErrorCount());
            // With no report, the helper only traces the operation name followed by NoDt.
            EXPECT_EQ("PriCreateSample NoDt", dramtest::TraceBodies().back());
        }
        if (c.traced) {
            const auto lines = TraceSince(from);
            char want[32];
            // The traced ErrCode is the full status code, for example 0x6EC1 for status 0xC1.
            std::snprintf(want, sizeof want, "  ErrCode   = %08x", 0x6E00u | c.traced);
            EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), want));
        }
    }
}

TEST_F(UnitHelperTest, AccessFailureBecomesTheLocalCodeWithTheStatusAsDetail)
{
    ErrRec rec{0x6EC1, 7};
    // With no api record, the failing code moves to SubErrCode and ErrCode becomes the unit's
    // local code.
    unit->SetJobApiError("KncJobLocalOpenSection", 5, &rec, nullptr);
    EXPECT_EQ(0x210Eu, rec.ErrCode);
    EXPECT_EQ(0x6EC1u, rec.SubErrCode);

    ErrRec api{0xCD, 0};
    rec = {};
    // With an api record, that record's ErrCode, 0xCD, becomes the sub-code instead.
    unit->SetJobApiError("KncJobLocalMoveRecord", 5, &rec, &api);
    EXPECT_EQ(0x210Eu, rec.ErrCode);
    EXPECT_EQ(0xCDu, rec.SubErrCode);
}

TEST_F(UnitHelperTest, GetItemFailures)
{
    struct Case {
        uint32_t status;
        int essential;
        int failed;
        // Status 0x61 or 0xCE on a non-essential item reports nothing and does not set failed.
        // 0x61 on an essential item reports the finding code, while 0x91 reports the local code
        // either way; both set failed to 1.
        const char* header;
    } const cases[] = {
        {0x61, 0, 0, nullptr},
        {0xCE, 0, 0, nullptr},
        {0x61, 1, 1, "E:Error : 80002150"},
        {0x91, 0, 1, "E:Error : 8000210E"},
        {0x91, 1, 1, "E:Error : 8000210E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.status << " " << c.essential);
        testhost::Clear();
        // value starts as "old" so the check can see it emptied when nothing is reported.
        char value[8] = "old";
        int failed = -1;
        ErrRec rec{c.status, 0};
        EXPECT_EQ(1, unit->HandleGetItemError("PriSetItems", 77, "ItemName", Finding::JobNoGlueSeq, value, &failed, &rec,
                                              c.essential));
        EXPECT_EQ(c.failed, failed);
        EXPECT_EQ(0u, rec.ErrCode);
        if (c.header) {
            EXPECT_EQ(std::vector<std::string>{c.header}, Headers());
        } else {
            EXPECT_TRUE(testhost::Texts().empty());
            // A non-reported item leaves its value empty.
            EXPECT_STREQ("", value);
        }
    }
    // The item name is traced with a two-space indent.
    EXPECT_TRUE(dramtest::TraceHas("  ItemName"));
}

TEST_F(UnitHelperTest, CloseSectionFailure)
{
    ErrRec pending{0x2150, 0};
    ErrRec close{0x6ED0, 0};
    // A close failure while an error is pending answers 0, reports nothing and leaves the pending
    // error for the caller.
    EXPECT_EQ(0, unit->HandleCloseSectionError("PriCreateSample", 3, &pending, &close));
    EXPECT_EQ(0x2150u, pending.ErrCode);  // the caller fails with its own error
    EXPECT_TRUE(testhost::Texts().empty());

    ErrRec rec;
    // With nothing pending, the close failure is reported under the local code and the call
    // answers 1.
    EXPECT_EQ(1, unit->HandleCloseSectionError("PriCreateSample", 3, &rec, &close));
    EXPECT_EQ((std::vector<std::string>{"E:Error : 8000210E"}), Headers());
    EXPECT_EQ(0u, rec.ErrCode);
}

TEST_F(UnitHelperTest, CurrentModuleNumberComesFromTheEngine)
{
    int expected = -1;
    engine->GetCurrentModuleNo(&expected);
    int out = -5;
    // The four-argument form answers 1 and writes the engine's current module number.
    EXPECT_EQ(1, unit->GetCurModuleNum(0, 0, &out, 0));
    EXPECT_EQ(expected, out);
    // The form taking a single pointer also answers 1 when that pointer is null.
    EXPECT_EQ(1, unit->GetCurModuleNum(nullptr));
}
