// The generic item-table reader: items handed to their setters in table
// order, missing items, failed reads, setter answers, record walks, the
// common item rules and the text conversions.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "CUnitControlDataCheck.h"
#include "CheckerFixture.h"
#include "ChkTrace.h"
#include "DRamTestSupport.h"
#include "ItemRow.h"
#include "ItemTableReader.h"
#include "JobAccess.h"
#include "JobBuilder.h"
#include "JobStore.h"
#include "KncJobApi.h"
#include "FakeJobServer.h"
#include "FindingRecorder.h"
#include "Findings.h"
#include "UnitCore.h"
#include "win/Win.h"

namespace {

// Any finding that counts as an error.
constexpr Finding::Code kSampleCode = Finding::ModuleShareW56Nozzles;

// One recorded setter call: the item id, the value text handed over, and the found flag. The
// defaulted == lets whole vectors of calls be compared.
struct Call {
    int32_t id;
    std::string value;
    int found;
    bool operator==(const Call&) const = default;
};

// The target record for the ItemRow tests, with one field per field type the rows use. t holds 7
// characters plus its terminator.
struct Sample {
    int16_t a = 0;
    int32_t b = 0;
    double c = 0;
    int32_t d[2] = {};
    char t[8] = {};
};

// A unit reading through the reader; its failed job accesses are reported
// under the module unit's local code, whose report prints the sub code.
class CUnitCoreReaderSample : public UnitCore<CUnitCoreReaderSample> {
public:
    // The 0x5404 here reappears in the first report line expected by
    // FailedReadIsReportedAndEndsTheTable, "E:Error : 80005404".
    static constexpr UnitClassInfo kInfo{"CUnitCoreReaderSample", 0x5404, 154};
    explicit CUnitCoreReaderSample(int unitIndex) : UnitCore(unitIndex) {}
    int Init() override { return 1; }
    // The own setter of row 2 writes 42 into b so the test can see it ran. Its answer is passed
    // back unchanged by DispatchItemRow, where the test expects 5.
    int SetOwn(Sample& s, const ItemRow<Sample, CUnitCoreReaderSample>&, const char*, int, ErrRec*)
    {
        s.b = 42;
        return ITEM_SKIP_MODULE;
    }
    // The texts of a finding: "S" and the value; row 9 reports "not existing" whatever its finding.
    void Params(const ItemRow<Sample, CUnitCoreReaderSample>& row, Sample&, ItemFinding, const char* value,
                ItemParams& out, ErrRec*)
    {
        // Add returns out, so the calls chain. The texts come out as {"S", value}, as the
        // with-params cases expect.
        out.Add("S").Add(value);
        // Only id 9 is flagged, which makes an out-of-range "4" on that row appear as "Not Exist
        // Essential Data".
        out.notExisting = row.id == 9;
    }
};

// S.ONE holds Alpha and Gamma but no Beta, so in every Read Beta is the missing item.
constexpr ItemTableEntry kItems[] = {{1, "Alpha"}, {2, "Beta"}, {3, "Gamma"}};

class ItemTableReaderTest : public testhost::CheckerTest {
protected:
    void SetUp() override
    {
        // Order matters here: the error-box count and trace sink are set before trace mode goes
        // on, so TraceHas and ErrorBoxes see only this test's output.
        CheckerTest::SetUp();
        dramtest::ErrorBoxes() = 0;
        win::SetTraceSink(&dramtest::CountBox);
        SetChkTraceMode(CHKTRACE_MODE_ON, 1);
        JobAccessReset();
        unit = CUnitCoreReaderSample::GetInstance(0);
        ASSERT_NE(nullptr, unit);
        // S.ONE has one record whose Gamma is 16 characters long. S.MANY has three records by Id,
        // S.NONE has none, S.SHORT has only a short Gamma, and S.NOGAMMA has only Alpha.
        Load(R"("S.ONE": [{"Alpha": "1", "Gamma": "a long text here"}],
                "S.MANY": [{"Id": "1"}, {"Id": "2"}, {"Id": "3"}], "S.NONE": [],
                "S.SHORT": [{"Gamma": "ab"}], "S.NOGAMMA": [{"Alpha": "2"}])");
        // Resetting the fake server state clears any failItem, failNext or failClose left by an
        // earlier test before the store is attached.
        fakejob::S() = {};
        fakejob::S().store = &store;
        SetKncJobApi(fakejob::Api());
        SetJobSource(0, JOB_SOURCE_SERVER);
        // The engine's error count is recorded as a baseline so that Reports counts only what this
        // test produces.
        errors = engine->RunErrorCount();
        testhost::Clear();
    }
    void TearDown() override
    {
        SetKncJobApi({});
        JobAccessReset();
        // ItemRowsStoreOrReport changes this global, so it is restored here even if that test
        // stops early.
        IgnoreRangeCheck = 0;
        win::SetTraceSink(nullptr);
        CheckerTest::TearDown();
    }
    void Load(const std::string& sections)
    {
        std::string error;
        // The given sections are wrapped into one job document; on failure the loader's message is
        // printed.
        ASSERT_TRUE(testjob::LoadBlocks(store, R"({"kind": 17, "name": "ZX", "sections": {)" + sections + "}}", &error))
            << error;
    }
    int32_t Open(const char* path)
    {
        int32_t section = 0;
        ErrRec e;
        // OpenSection must answer 1; if it fails the EXPECT records it and the handle returned is
        // whatever the call left, starting from 0.
        EXPECT_EQ(1, ItemTableReader::OpenSection(kData, path, JOBIF_ACCESS_RECORDS, &section, &e));
        return section;
    }
    // Reads kItems of section S.ONE, recording the setter calls.
    int Read(ItemReadOptions o, std::vector<Call>& calls, int answer = 1, const ItemTableReader::SkipItem& skip = {})
    {
        // S.ONE is opened again for each Read, so every read starts from its first record. The
        // setter lambda records each call and gives the same answer for every item.
        const int32_t section = Open("S.ONE");
        ItemTableReader reader(*unit, kData, section, o);
        return reader.ReadTable(kItems, &rec, [&](const ItemTableEntry& e, const char* v, int found, ErrRec*) {
            calls.push_back({e.id, v, found});
            return answer;
        }, skip);
    }
    // The number of engine errors counted since the baseline taken in SetUp, or since a test
    // resets errors itself.
    int Reports() const { return engine->RunErrorCount() - errors; }

    static constexpr int32_t kData = fakejob::kUnitData;
    zep::host::JobStore store;
    CUnitCoreReaderSample* unit = nullptr;
    ErrRec rec;
    int errors = 0;
};

ItemReadOptions Options(const char* name = "R")
{
    ItemReadOptions o;
    // The reader name prefixes its trace lines, for example "R PrgOK" and "R PrgNG2".
    o.readerName = name;
    o.accessKind = JOBIF_ACCESS_RECORDS;
    return o;
}

}  // namespace

// Under the default missing rule, absent Beta still reaches its setter, with "" and found 0.
// Nothing is reported and a clean read traces "R PrgOK".
TEST_F(ItemTableReaderTest, HandsEveryItemToItsSetterInTableOrder)
{
    std::vector<Call> calls;
    EXPECT_EQ(1, Read(Options(), calls));
    const std::vector<Call> expected = {{1, "1", 1}, {2, "", 0}, {3, "a long text here", 1}};
    EXPECT_EQ(expected, calls);
    EXPECT_EQ(0, Reports());
    EXPECT_EQ(0u, rec.ErrCode);
    EXPECT_TRUE(dramtest::TraceHas("R PrgOK"));
}

TEST_F(ItemTableReaderTest, MissingItemsCanBeSkipped)
{
    ItemReadOptions o = Options();
    // With Skip, Beta never reaches the setter and only the trace line "No Dat Beta" marks it.
    o.missing = MissingItemRule::Skip;
    std::vector<Call> calls;
    EXPECT_EQ(1, Read(o, calls));
    EXPECT_EQ((std::vector<Call>{{1, "1", 1}, {3, "a long text here", 1}}), calls);
    EXPECT_TRUE(dramtest::TraceHas("No Dat Beta"));
}

// A large buffer whose owner keeps how much of it may be non-zero ends each
// read as a cleared one would: the text, then zeros to its end.
TEST_F(ItemTableReaderTest, ALargeBufferClearedOnlyWhereItWasWrittenEndsAsIfClearedWhole)
{
    // Gamma (id 3) goes into the owner's buffer, and used holds the text length plus 1, or 0 when
    // nothing was stored. Example: S.ONE stores 16 characters with used 17; S.SHORT then stores
    // "ab" with used 3, and bytes 2 through 16 must be zeroed again to match the all-zero
    // expectation.
    std::vector<char> large(64, '\0');
    uint32_t used = 0;
    ItemReadOptions o = Options();
    o.largeItemId = 3;
    o.largeBuffer = large.data();
    o.largeBufferSize = static_cast<uint32_t>(large.size());
    o.largeBufferUsed = &used;
    struct Step {
        const char* section;
        std::string text;
    } const steps[] = {{"S.ONE", "a long text here"}, {"S.SHORT", "ab"}, {"S.NOGAMMA", ""}, {"S.ONE", "a long text here"}};
    for (const Step& step : steps) {
        ItemTableReader reader(*unit, kData, Open(step.section), o);
        std::string seen = "unset";
        EXPECT_EQ(1, reader.ReadTable(kItems, &rec, [&](const ItemTableEntry& e, const char* v, int, ErrRec*) {
            if (e.id == 3) seen = v;
            return 1;
        }));
        EXPECT_EQ(step.text, seen) << step.section;
        std::vector<char> expected(large.size(), '\0');
        std::copy(step.text.begin(), step.text.end(), expected.begin());
        EXPECT_EQ(expected, large) << step.section;
        // For example, 16 characters give 17, "ab" gives 3, and an empty Gamma gives 0.
        EXPECT_EQ(step.text.empty() ? 0u : step.text.size() + 1, used) << step.section;
    }
}

// The buffer size goes to the job server: a value that fills the buffer
// with its end is read, a longer one fails its read (0xD4) and is reported.
TEST_F(ItemTableReaderTest, ValueLongerThanTheBufferFailsItsRead)
{
    ItemReadOptions o = Options();
    // 17 bytes hold the 16-character Gamma plus its terminator; at 16 the server read of Gamma
    // fails.
    o.bufferSize = 17;
    std::vector<Call> calls;
    EXPECT_EQ(1, Read(o, calls));
    EXPECT_EQ("a long text here", calls.at(2).value);
    EXPECT_EQ(0, Reports());
    o.bufferSize = 16;
    calls.clear();
    EXPECT_EQ(1, Read(o, calls));
    // Gamma is the third item, so its failed read leaves only the Alpha and Beta calls, and the
    // table ends there.
    EXPECT_EQ(2u, calls.size());
    EXPECT_EQ(1, Reports());
    const std::vector<std::string> lines = testhost::Texts();
    ASSERT_GE(lines.size(), 3u);
    // The third report line holds the sub error, ending in the 0xD4 named above.
    EXPECT_EQ("L:    SubError : 00006ED4", lines[2]);
}

TEST_F(ItemTableReaderTest, FailedReadIsReportedAndEndsTheTable)
{
    // readFailAnswer decides what ReadTable returns after a failed read, so both 1 and 0 are
    // tried. The rest of the outcome is the same either way: only Alpha reached its setter, there
    // is one report, and ErrCode stays 0.
    for (int answer : {1, 0}) {
        fakejob::S().failItem = "Beta";
        ItemReadOptions o = Options();
        o.readFailAnswer = answer;
        std::vector<Call> calls;
        // The baseline and captured texts are reset each pass, or the second pass would also count
        // the first pass's report.
        errors = engine->RunErrorCount();
        testhost::Clear();
        EXPECT_EQ(answer, Read(o, calls));
        EXPECT_EQ((std::vector<Call>{{1, "1", 1}}), calls);
        EXPECT_EQ(1, Reports());
        const std::vector<std::string> lines = testhost::Texts();
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ("E:Error : 80005404", lines[0]);
        EXPECT_EQ("L:    SubError : 00006E91", lines[2]);
        EXPECT_EQ(0u, rec.ErrCode);
    }
}

TEST_F(ItemTableReaderTest, SetterAnswers)
{
    struct Case {
        int setter;
        int answer;
        const char* trace;  // null: no failure trace
    } cases[] = {{0, 0, "R PrgNG2"}, {-1, -1, "R PrgNG2"}, {5, 5, nullptr}, {2, 2, nullptr}};
    for (const Case& c : cases) {
        // Clearing the trace per case keeps one case's "R PrgNG2" from satisfying the next case's
        // check.
        ChkTraceReset();
        SetChkTraceMode(CHKTRACE_MODE_ON, 1);
        std::vector<Call> calls;
        EXPECT_EQ(c.answer, Read(Options(), calls, c.setter)) << c.setter;
        EXPECT_EQ(1u, calls.size()) << c.setter;  // the first answer ends the table
        EXPECT_EQ(c.trace != nullptr, c.trace && dramtest::TraceHas(c.trace)) << c.setter;
        EXPECT_FALSE(dramtest::TraceHas("R PrgOK")) << c.setter;
    }
}

// A setter answering kNoSetter is treated as a program fault: ErrCode takes noSetterCode, one
// error box is counted through the trace sink, 0 is returned, and no finding is reported.
TEST_F(ItemTableReaderTest, IdWithoutSetterIsAProgramFault)
{
    ItemReadOptions o = Options();
    o.noSetterCode = 0x5401;
    std::vector<Call> calls;
    EXPECT_EQ(0, Read(o, calls, ItemTableReader::kNoSetter));
    EXPECT_EQ(0x5401u, rec.ErrCode);
    EXPECT_EQ(1, dramtest::ErrorBoxes());
    EXPECT_EQ(0, Reports());
}

TEST_F(ItemTableReaderTest, SkippedEntriesAreNotRead)
{
    // Failing Beta on the server proves the skipped entry is never read; only Alpha and Gamma
    // reach the setter.
    fakejob::S().failItem = "Beta";  // would fail if it were read
    std::vector<Call> calls;
    EXPECT_EQ(1, Read(Options(), calls, 1, [](const ItemTableEntry& e) { return e.id == 2; }));
    EXPECT_EQ(2u, calls.size());
    EXPECT_EQ(0, Reports());
}

TEST_F(ItemTableReaderTest, NoDataOrNoSectionReadsNothing)
{
    // data 0 with section 5, then data 7 with section 0: a zero in either handle reads nothing,
    // answers 1 and traces "R PrgOK0".
    for (int32_t data : {0, 7}) {
        ItemTableReader reader(*unit, data, data ? 0 : 5, Options());
        int calls = 0;
        EXPECT_EQ(1, reader.ReadTable(kItems, &rec, [&](const ItemTableEntry&, const char*, int, ErrRec*) {
            ++calls;
            return 1;
        }));
        EXPECT_EQ(0, calls);
    }
    EXPECT_TRUE(dramtest::TraceHas("R PrgOK0"));
}

TEST_F(ItemTableReaderTest, EssentialItemMissing)
{
    const int32_t section = Open("S.ONE");
    ItemTableReader reader(*unit, kData, section, Options());
    char value[32];
    int found = 1;
    // With the essential flag 1, missing Beta returns 0, sets found to 0, clears the value to ""
    // and reports once, without a program fault.
    EXPECT_EQ(0, reader.ReadItem("Beta", value, &found, &rec, 1, Finding::ModuleNoNeedleId));
    EXPECT_EQ(0, found);
    EXPECT_STREQ("", value);
    EXPECT_EQ(1, Reports());
    EXPECT_EQ(0u, rec.ErrCode);
}

TEST_F(ItemTableReaderTest, WalksTheRecords)
{
    const int32_t section = Open("S.MANY");
    ItemTableReader reader(*unit, kData, section, Options());
    std::vector<std::string> ids;
    // Each visit reads Id from the current record. The callback answers `answer` once stopAt
    // records have been seen, and kWalkOn otherwise. Since ids.size() is at least 1, a stopAt of 0
    // never matches and the whole section is walked.
    auto visit = [&](int stopAt, int answer) {
        ids.clear();
        return ItemTableReader::WalkRecords(*unit, "W", kData, section, JOBIF_ACCESS_RECORDS, 0, Finding::NoCode, &rec, [&](ErrRec* r) {
            char v[32];
            int found = 0;
            reader.ReadItem("Id", v, &found, r);
            ids.push_back(v);
            return ids.size() == static_cast<size_t>(stopAt) ? answer : ItemTableReader::kWalkOn;
        });
    };
    // Walked to the end gives 1 and all three ids. kWalkEnd stops with 1 after two records;
    // kWalkFail stops with 0 after one.
    EXPECT_EQ(1, visit(0, 0));
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), ids);
    EXPECT_EQ(0u, rec.ErrCode);
    EXPECT_EQ(1, visit(2, ItemTableReader::kWalkEnd));
    EXPECT_EQ(2u, ids.size());
    EXPECT_EQ(0, visit(1, ItemTableReader::kWalkFail));
    EXPECT_EQ(1u, ids.size());
    EXPECT_EQ(0, Reports());

    // The next server move fails, so the walk ends after the first record yet still answers 1,
    // with the failure reported once.
    fakejob::S().failNext = 0x91;
    EXPECT_EQ(1, visit(0, 0));
    EXPECT_EQ(1u, ids.size());
    EXPECT_EQ(1, Reports());  // the failed move, as a job access
    EXPECT_EQ(0u, rec.ErrCode);
}

TEST_F(ItemTableReaderTest, SectionWithoutRecords)
{
    const int32_t section = Open("S.NONE");
    int visits = 0;
    auto count = [&](ErrRec*) {
        ++visits;
        return ItemTableReader::kWalkOn;
    };
    // With no records and the flag after the access kind at 0, the walk only traces "W NoDt". With
    // 1 and a finding code, it reports once.
    EXPECT_EQ(1, ItemTableReader::WalkRecords(*unit, "W", kData, section, JOBIF_ACCESS_RECORDS, 0, Finding::NoCode, &rec, count));
    EXPECT_EQ(0, Reports());
    EXPECT_TRUE(dramtest::TraceHas("W NoDt"));
    EXPECT_EQ(1, ItemTableReader::WalkRecords(*unit, "W", kData, section, JOBIF_ACCESS_RECORDS, 1, Finding::JobNoPaintSection, &rec, count));
    EXPECT_EQ(1, Reports());
    EXPECT_EQ(0, visits);
    // No handle: the layer's moves would always answer 1; nothing is visited.
    EXPECT_EQ(1, ItemTableReader::WalkRecords(*unit, "W", 0, section, JOBIF_ACCESS_RECORDS, 0, Finding::NoCode, &rec, count));
    // A zero section handle, like a zero data handle, visits nothing and answers 1.
    EXPECT_EQ(1, ItemTableReader::WalkRecords(*unit, "W", kData, 0, JOBIF_ACCESS_RECORDS, 0, Finding::NoCode, &rec, count));
    EXPECT_EQ(0, visits);
}

TEST_F(ItemTableReaderTest, CloseFailure)
{
    fakejob::S().failClose = true;
    bool failed = false;
    // A failed close still answers 1, sets failed and reports once because rec held no pending
    // code.
    EXPECT_EQ(1, ItemTableReader::CloseSection(*unit, "C", kData, Open("S.ONE"), JOBIF_ACCESS_RECORDS, &rec, &failed));
    EXPECT_TRUE(failed);
    EXPECT_EQ(1, Reports());  // nothing was pending: the close is reported
    // With a code already pending in rec, the same failure answers 0 and traces "C PrgNG".
    rec = {0x1234, 0};
    EXPECT_EQ(0, ItemTableReader::CloseSection(*unit, "C", kData, Open("S.ONE"), JOBIF_ACCESS_RECORDS, &rec, &failed));
    EXPECT_TRUE(dramtest::TraceHas("C PrgNG"));
    fakejob::S().failClose = false;
    rec = {};
    // With failClose off, failed must come back false, so the flag is written on success too.
    EXPECT_EQ(1, ItemTableReader::CloseSection(*unit, "C", kData, Open("S.ONE"), JOBIF_ACCESS_RECORDS, &rec, &failed));
    EXPECT_FALSE(failed);
}

TEST_F(ItemTableReaderTest, ItemRowsStoreOrReport)
{
    using Row = ItemRow<Sample, CUnitCoreReaderSample>;
    constexpr auto kKeep = EmptyItem::Keep;
    constexpr auto kMissing = EmptyItem::Missing;
    constexpr auto kStore = EmptyItem::Store;
    static constexpr int16_t kList[] = {2, 5, 9};
    struct Case {
        Row row;
        const char* value;
        bool ignoreRange;
        double expected;  // of the row's field; fields start at 7
        int reports;
    };
    // Each case's field starts at 7. Keep leaves it silently, Missing leaves it and reports, Store
    // writes emptyValue. "4" against 0..3 is reported and not stored unless IgnoreRangeCheck is
    // set. "70000" gives 70000 - 65536 = 4464, and "65540" becomes 4 before the gate. "x" converts
    // to 0, which is inside 0..1.
    const Case cases[] = {
        {{.id = 1, .field = &Sample::a, .empty = kKeep, .gate = ItemRange(0, 3), .code = kSampleCode}, "", false, 7, 0},
        {{.id = 1, .field = &Sample::a, .empty = kMissing, .gate = ItemRange(0, 3), .code = kSampleCode}, "", false, 7, 1},
        {{.id = 1, .field = &Sample::a, .empty = kStore, .emptyValue = 2, .gate = ItemRange(0, 3), .code = kSampleCode}, "", false, 2, 0},
        {{.id = 1, .field = &Sample::a, .gate = ItemRange(0, 3), .code = kSampleCode}, "3", false, 3, 0},
        {{.id = 1, .field = &Sample::a, .gate = ItemRange(0, 3), .code = kSampleCode}, "4", false, 7, 1},
        {{.id = 1, .field = &Sample::a, .gate = ItemRange(0, 3), .code = kSampleCode}, "4", true, 4, 0},
        {{.id = 1, .field = &Sample::a, .gate = ItemRange(0, 3), .code = kSampleCode}, "-1", false, 7, 1},
        {{.id = 1, .field = &Sample::a}, "70000", false, 4464, 0},                                 // low 16 bits
        {{.id = 1, .field = &Sample::a, .gate = ItemRange(0, 3), .code = kSampleCode}, "65540", false, 7, 1},  // gated as 16 bits: 4
        {{.id = 1, .field = &Sample::b, .gate = ItemRange(0, 100000), .code = kSampleCode}, "65537", false, 65537, 0},
        {{.id = 1, .field = &Sample::b, .gate = ItemRange(0, 1), .code = kSampleCode}, "x", false, 0, 0},
        {{.id = 1, .field = &Sample::c, .gate = ItemRange(0, 10.0), .code = kSampleCode}, "10.000009", false, 10.000009, 0},
        {{.id = 1, .field = &Sample::c, .gate = ItemRange(0, 10.0), .code = kSampleCode}, "10.00002", false, 7, 1},
        {{.id = 1, .field = &Sample::c, .empty = kStore, .emptyValue = -0.3}, "", false, -0.3, 0},
        {{.id = 1, .field = &Sample::a, .gate = ItemOneOf(kList), .code = kSampleCode}, "5", false, 5, 0},
        {{.id = 1, .field = &Sample::a, .gate = ItemOneOf(kList), .code = kSampleCode}, "4", false, 7, 1},
        {{.id = 1, .field = ItemElement<&Sample::d, 1>(), .gate = ItemRange(0, 5), .code = kSampleCode}, "5", false, 5, 0},
    };
    for (const Case& c : cases) {
        IgnoreRangeCheck = c.ignoreRange ? 1 : 0;
        Sample s{7, 7, 7, {7, 7}, "old"};
        errors = engine->RunErrorCount();
        rec = {};
        const Row rows[] = {c.row};
        const ItemTable<Sample, CUnitCoreReaderSample> table{"S", rows, Finding::ModuleNullData};
        // A reported finding still answers ITEM_GO_ON, so the table would carry on with its next
        // row.
        EXPECT_EQ(ITEM_GO_ON, DispatchItemRow(*unit, table, 1, &s, c.value, 1, &rec)) << c.value;
        using T = ItemField<Sample>::Type;
        // The field is chosen by the row's type; any type other than I16, I32 or F64 here is the
        // d[1] element.
        const double got = c.row.field.type == T::I16 ? s.a : c.row.field.type == T::I32 ? s.b
                         : c.row.field.type == T::F64 ? s.c : s.d[1];
        EXPECT_DOUBLE_EQ(c.expected, got) << c.value;
        EXPECT_EQ(c.reports, Reports()) << c.value;
        // Findings are reported, never recorded as a program fault in rec.
        EXPECT_EQ(0u, rec.ErrCode) << c.value;
    }
    IgnoreRangeCheck = 0;
}

// Texts are gated by their length and cut to the field; a row's own setter
// gets the guarded record; no record fails with the table's null code; an id
// without a row is no setter.
TEST_F(ItemTableReaderTest, ItemRowTextsOwnSettersAndTheRecordGuard)
{
    using Row = ItemRow<Sample, CUnitCoreReaderSample>;
    const Row rows[] = {
        {.id = 1, .name = "Text", .setter = "PriSetText", .field = ItemText<&Sample::t>(), .gate = ItemLength(1, 10),
         .code = kSampleCode},
        {.id = 2, .name = "Own", .setter = "PriSetOwn", .own = &CUnitCoreReaderSample::SetOwn},
    };
    const ItemTable<Sample, CUnitCoreReaderSample> table{"S", rows, Finding::ModuleNullData};
    Sample s{};
    // 10 characters pass the 1..10 gate, but the 8-byte field keeps 7 of them plus the terminator.
    EXPECT_EQ(1, DispatchItemRow(*unit, table, 1, &s, "abcdefghij", 1, &rec));
    EXPECT_STREQ("abcdefg", s.t);  // cut to the field
    EXPECT_EQ(0, Reports());
    // 11 characters fail the gate and are reported, and the field keeps its previous text.
    EXPECT_EQ(1, DispatchItemRow(*unit, table, 1, &s, "abcdefghijk", 1, &rec));
    EXPECT_EQ(1, Reports());
    EXPECT_STREQ("abcdefg", s.t);
    EXPECT_EQ(5, DispatchItemRow(*unit, table, 2, &s, "x", 1, &rec));
    EXPECT_EQ(42, s.b);
    rec = {};
    // A null record fails with ErrCode 0x5401 instead of being written.
    EXPECT_EQ(ITEM_FAILED, DispatchItemRow<Sample>(*unit, table, 1, nullptr, "a", 1, &rec));
    EXPECT_EQ(0x5401u, rec.ErrCode);
    // Id 3 has no row, so the dispatch answers ITEM_NO_SETTER.
    EXPECT_EQ(ITEM_NO_SETTER, DispatchItemRow(*unit, table, 3, &s, "a", 1, &rec));
    Sample d{};
    const Row defaults[] = {{.id = 1, .field = &Sample::c, .init = 2.5}, {.id = 2, .field = &Sample::a, .init = -1}};
    // Each row's init value is written into its field; this table is built without a finding code.
    InitFromRows(ItemTable<Sample, CUnitCoreReaderSample>{"S", defaults}, d);
    EXPECT_DOUBLE_EQ(2.5, d.c);
    EXPECT_EQ(-1, d.a);
}

TEST(ItemText, Conversions)
{
    // Leading digits are read and trailing text ignored. No digits, an empty text or null gives 0,
    // leading spaces and a sign are accepted, and overflow clamps to INT32_MAX or INT32_MIN.
    EXPECT_EQ(12, ItemTextToInt("12abc"));
    EXPECT_EQ(0, ItemTextToInt("abc"));
    EXPECT_EQ(0, ItemTextToInt(""));
    EXPECT_EQ(0, ItemTextToInt(nullptr));
    EXPECT_EQ(-7, ItemTextToInt("  -7"));
    EXPECT_EQ(INT32_MAX, ItemTextToInt("99999999999"));
    EXPECT_EQ(INT32_MIN, ItemTextToInt("-99999999999"));
    EXPECT_DOUBLE_EQ(1.5, ItemTextToDouble("1.5mm"));
    EXPECT_DOUBLE_EQ(0.0, ItemTextToDouble("mm"));
    char field[4] = "xyz";
    // A 4-byte field keeps 3 characters plus the terminator; a null source leaves an empty string.
    CopyItemText(field, sizeof field, "abcdef");
    EXPECT_STREQ("abc", field);
    CopyItemText(field, sizeof field, nullptr);
    EXPECT_STREQ("", field);
}

// The row interpreter reports a missing value as not existing and a gated one
// as out of range, with the texts the table's unit gives (none given: the
// value alone); a unit may have a row reported as not existing whatever its
// finding.
TEST_F(ItemTableReaderTest, RowFindingsAreReportedWithTheUnitsTexts)
{
    using Row = ItemRow<Sample, CUnitCoreReaderSample>;
    constexpr const char* kNotExist = "Not Exist Essential Data";
    constexpr const char* kRange = "Value Range Error";
    struct Case {
        int32_t id;
        bool params;
        const char* value;
        const char* kind;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {1, false, "", kNotExist, {""}},
        {1, false, "4", kRange, {"4"}},
        {1, true, "", kNotExist, {"S", ""}},
        {1, true, "4", kRange, {"S", "4"}},
        {9, true, "4", kNotExist, {"S", "4"}},
    };
    // Counts the trace bodies that equal line exactly. Taking the count before and after each
    // dispatch makes earlier lines irrelevant.
    auto count = [](const char* line) {
        const auto lines = dramtest::TraceBodies();
        return std::count(lines.begin(), lines.end(), std::string(line));
    };
    // Rows use the Missing empty rule and a 0..3 range. Without Params the finding's only text is
    // the value. With Params it is "S" then the value, and id 9 turns the range failure of "4"
    // into "Not Exist".
    for (const Case& c : cases) {
        const Row rows[] = {{.id = c.id, .setter = "PriSetA", .field = &Sample::a, .empty = EmptyItem::Missing,
                             .gate = ItemRange(0, 3), .code = kSampleCode}};
        const ItemTable<Sample, CUnitCoreReaderSample> table{"S", rows, Finding::ModuleNullData,
                                                             c.params ? &CUnitCoreReaderSample::Params : nullptr};
        const auto notExist = count(kNotExist), range = count(kRange);
        std::vector<testhost::Reported> found;
        testhost::RecordFindings(found);
        Sample s{};
        rec = {};
        DispatchItemRow(*unit, table, c.id, &s, c.value, 1, &rec);
        testhost::StopRecordingFindings();
        // c.kind is compared by pointer, which works because every case uses one of the two
        // constants above.
        EXPECT_EQ(notExist + (c.kind == kNotExist ? 1 : 0), count(kNotExist)) << c.id << c.params << c.value;
        EXPECT_EQ(range + (c.kind == kRange ? 1 : 0), count(kRange)) << c.id << c.params << c.value;
        ASSERT_EQ(1u, found.size());
        EXPECT_EQ(kSampleCode, found[0].errCode);
        EXPECT_EQ(c.texts, found[0].params);
    }
}
