// The record store's cursors and the host function table that serves it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "HostFunctions.h"
#include "JobStore.h"
#include "Text.h"
#include "ZEPChk0480.h"

using namespace zep::host;

namespace {

// Parses the JSON under the fixed name "t.json". On failure it fails the calling test with the
// parser's error text, but still returns f as ParseJobText left it, so the test runs on.
JobFile Parse(const std::string& text)
{
    JobFile f;
    std::string error;
    EXPECT_TRUE(ParseJobText(text, "t.json", f, error)) << error;
    return f;
}

// Lane 1: a machine configuration; lane 2: the same block with other values,
// a section lane 1 lacks, and a part-number block.
const char* const kLane1 = R"({"job": {"name": "J1", "revision": "R", "model": "ZX"}, "blocks": [
  {"kind": 17, "name": "ZX-Line", "sections": {
     "MACHINECONFIG.GENERAL": [{"ModuleCount": "2", "PanelFlow": "0"}, {"ModuleCount": "9"}],
     "MACHINECONFIG.MODULES.1.GENERAL": [{"ModuleType": "501"}, {"ModuleType": "502", "HeadType1": "3"}],
     "MACHINECONFIG.FEEDERSETUP": []}}]})";
// The block name differs from lane 1's only in letter case. Block lookups fold case, so both lanes
// hold the same block, which the first-file-wins test relies on.
const char* const kLane2 = R"({"job": {"name": "J2", "revision": "R", "model": "ZX"}, "blocks": [
  {"kind": 17, "name": "ZX-LINE", "sections": {
     "MACHINECONFIG.GENERAL": [{"ModuleCount": "7"}],
     "MACHINECONFIG.PROCESS": [{"Speed": "1"}]}},
  {"kind": 4, "name": "PARTNO", "sections": {"PARTNO.LIST": [{"PartNumber": "R100"}]}}]})";

// Lane 1 is added before lane 2. Where both files hold a block, this order decides which file
// serves it.
class Store : public ::testing::Test {
protected:
    void SetUp() override
    {
        store_.Add(Parse(kLane1));
        store_.Add(Parse(kLane2));
    }
    JobStore store_;
};

}  // namespace

TEST_F(Store, OpenIsOnFirstRecordAndMovesWalkTheRecords)
{
    // Block and section are given in a case unlike the JSON's, so both names are matched with case
    // folded. A successful Open leaves the cursor on the first record.
    JobStore::Handle h = store_.Open(17, "zx-line", "machineconfig.modules.1.general");
    ASSERT_NE(h, 0);
    EXPECT_STREQ(store_.Value(h, "MODULETYPE"), "501");  // no move needed
    // Count is the section's record count, 2 here, whatever the cursor's position.
    EXPECT_EQ(store_.Count(h), 2);
    EXPECT_TRUE(store_.Next(h));
    EXPECT_STREQ(store_.Value(h, "moduletype"), "502");
    EXPECT_EQ(store_.Count(h), 2);  // counting does not move
    EXPECT_STREQ(store_.Value(h, "HeadType1"), "3");
    // Next answers false when it steps past the last record. The cursor then sits past the end,
    // where Value is null and further Next calls stay false.
    EXPECT_FALSE(store_.Next(h));
    EXPECT_EQ(store_.Value(h, "ModuleType"), nullptr);  // past the last record
    EXPECT_FALSE(store_.Next(h));
    // First rewinds to the first record and answers true only because the section has records.
    EXPECT_TRUE(store_.First(h));
    EXPECT_STREQ(store_.Value(h, "ModuleType"), "501");
    EXPECT_EQ(store_.Value(h, "HeadType1"), nullptr);  // absent from this record
    // Close succeeds once. Afterwards the handle is dead: Close and First answer false, Value
    // null, Count 0, and no open set is left.
    EXPECT_TRUE(store_.Close(h));
    EXPECT_FALSE(store_.Close(h));
    EXPECT_EQ(store_.Value(h, "ModuleType"), nullptr);
    EXPECT_FALSE(store_.First(h));
    EXPECT_EQ(store_.Count(h), 0);
    EXPECT_EQ(store_.OpenSetCount(), 0u);
}

TEST_F(Store, EmptySectionOpensWithoutRecords)
{
    // A section stored as an empty array still opens with a nonzero handle, so "no records"
    // differs from "no section".
    JobStore::Handle h = store_.Open(17, "ZX-LINE", "MACHINECONFIG.FEEDERSETUP");
    ASSERT_NE(h, 0);
    EXPECT_EQ(store_.Count(h), 0);
    EXPECT_EQ(store_.Value(h, "PartNumber"), nullptr);
    // Like Value, Record answers null whenever there is no current record.
    EXPECT_EQ(store_.Record(h), nullptr);
    EXPECT_FALSE(store_.First(h));
    EXPECT_FALSE(store_.Next(h));
    EXPECT_TRUE(store_.Close(h));
}

TEST_F(Store, AbsentBlockOrSectionDoesNotOpen)
{
    // Each case changes one argument of an otherwise openable triple. Section names match whole,
    // so neither a prefix nor a trailing dot opens one.
    const struct {
        int kind;
        const char* block;
        const char* section;
    } cases[] = {
        {18, "ZX-LINE", "MACHINECONFIG.GENERAL"},  // other kind
        {17, "ZX", "MACHINECONFIG.GENERAL"},       // other block
        {17, "ZX-LINE", "MACHINECONFIG.NESTSETUP"},
        {17, "ZX-LINE", "MACHINECONFIG"},           // a prefix is not a section
        {17, "ZX-LINE", "MACHINECONFIG.GENERAL."},
        {17, nullptr, "MACHINECONFIG.GENERAL"},
        {17, "ZX-LINE", nullptr},
    };
    // Every case must answer 0. The streamed text names the failing case and prints "null" for
    // null pointers, since streaming a null char* is undefined.
    for (const auto& c : cases) {
        EXPECT_EQ(store_.Open(c.kind, c.block, c.section), 0)
            << c.kind << " " << (c.block ? c.block : "null") << " " << (c.section ? c.section : "null");
    }
    // Failed opens leave no cursor behind.
    EXPECT_EQ(store_.OpenSetCount(), 0u);
}

TEST_F(Store, CursorsAreIndependentAndHandlesAreNotReused)
{
    // Two handles on the same section each keep their own position.
    JobStore::Handle a = store_.Open(17, "ZX-LINE", "MACHINECONFIG.GENERAL");
    JobStore::Handle b = store_.Open(17, "ZX-LINE", "MACHINECONFIG.GENERAL");
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    EXPECT_NE(a, b);
    // Moving a to the second record leaves b on the first, so b still reads "2" while a reads "9".
    EXPECT_TRUE(store_.Next(a));
    EXPECT_STREQ(store_.Value(a, "ModuleCount"), "9");
    EXPECT_STREQ(store_.Value(b, "ModuleCount"), "2");
    EXPECT_TRUE(store_.Close(a));
    // The new handle equals neither the closed handle nor the live one, so a stale handle cannot
    // reach a later cursor.
    JobStore::Handle c = store_.Open(17, "ZX-LINE", "MACHINECONFIG.GENERAL");
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
}

TEST_F(Store, FirstFileHoldingTheBlockServesIt)
{
    // Lane 1's machine configuration hides lane 2's, section by section too.
    JobStore::Handle h = store_.Open(17, "ZX-LINE", "MACHINECONFIG.GENERAL");
    // Lane 1 serves the block, so ModuleCount is lane 1's "2", not lane 2's "7".
    EXPECT_STREQ(store_.Value(h, "ModuleCount"), "2");
    // Lane 1 holds the block but lacks PROCESS, and the section is not looked up in lane 2.
    EXPECT_EQ(store_.Open(17, "ZX-LINE", "MACHINECONFIG.PROCESS"), 0);
    // A block only lane 2 holds comes from lane 2.
    EXPECT_STREQ(store_.ReadSimpleItem(4, "partno", "PARTNO.LIST.PartNumber"), "R100");
}

TEST_F(Store, ReadSimpleItemReadsTheFirstRecordOfTheSection)
{
    // The part after the last dot of the path is the item and the rest is the section; the item is
    // read from the section's first record. "MACHINECONFIG.GENERAL.ModuleCount" gives section
    // "MACHINECONFIG.GENERAL", item "ModuleCount", value "2".
    EXPECT_STREQ(store_.ReadSimpleItem(17, "ZX-LINE", "MACHINECONFIG.GENERAL.ModuleCount"), "2");
    // The section name itself holds dots, and every part is matched with case folded.
    EXPECT_STREQ(store_.ReadSimpleItem(17, "zx-line", "machineconfig.modules.1.general.moduletype"), "501");
    const char* absent[] = {
        "MACHINECONFIG.GENERAL.HeadType1",   // item absent
        "MACHINECONFIG.MODULES.1.HeadType1", // section absent
        "MACHINECONFIG.FEEDERSETUP.Skip",    // no records
        "MACHINECONFIG.GENERAL.",            // empty item name
        "ModuleCount",                       // no section
    };
    // Each failing path answers null, not an empty string.
    for (const char* path : absent) EXPECT_EQ(store_.ReadSimpleItem(17, "ZX-LINE", path), nullptr) << path;
    // A wrong kind, a null block or a null path also answers null.
    EXPECT_EQ(store_.ReadSimpleItem(18, "ZX-LINE", "MACHINECONFIG.GENERAL.ModuleCount"), nullptr);
    EXPECT_EQ(store_.ReadSimpleItem(17, nullptr, "MACHINECONFIG.GENERAL.ModuleCount"), nullptr);
    EXPECT_EQ(store_.ReadSimpleItem(17, "ZX-LINE", nullptr), nullptr);
}

TEST_F(Store, RecordTextListsTheCurrentRecord)
{
    JobStore::Handle h = store_.Open(17, "ZX-LINE", "MACHINECONFIG.GENERAL");
    // Record joins the current record's name=value pairs with tabs, in the JSON's order: the first
    // record gives "ModuleCount=2\tPanelFlow=0".
    EXPECT_STREQ(store_.Record(h), "ModuleCount=2\tPanelFlow=0");
    EXPECT_TRUE(store_.Next(h));
    EXPECT_STREQ(store_.Record(h), "ModuleCount=9");
    EXPECT_FALSE(store_.Next(h));
    EXPECT_EQ(store_.Record(h), nullptr);
}

// Names are compared eight bytes at a time: every byte value, at every place
// of a word and in a tail, folds as the byte-wise ASCII rule does.
TEST(StoreNames, WordFoldingMatchesByteFolding)
{
    // The lengths cover less than one eight-byte word (1, 7), exactly one (8), one word and a tail
    // (9), two words (16), and two words with a five-byte tail (21).
    for (size_t length : {1u, 7u, 8u, 9u, 16u, 21u}) {
        for (size_t at = 0; at < length; ++at) {
            for (int c = 0; c < 256; ++c) {
                std::string name(length, 'k');
                // Only the byte at position at varies; every other byte stays 'k'.
                name[at] = static_cast<char>(c);
                const std::string upper = Upper(name);
                // Only 'a' to 'z' drop by 32 ('q', 113, becomes 'Q', 81). Other bytes, those of
                // 128 and above included, stay as they are.
                EXPECT_EQ(upper[at], c >= 'a' && c <= 'z' ? c - 32 : static_cast<char>(c));
                EXPECT_TRUE(EqualNoCase(name, upper)) << length << " " << at << " " << c;
                // The hash must agree on case variants, or a lookup keyed with NoCaseHash would
                // miss names that EqualNoCase accepts.
                EXPECT_EQ(NoCaseHash{}(name), NoCaseHash{}(upper)) << length << " " << at << " " << c;
                std::string other = upper;
                // The replacement is 'K', or 'L' when c is itself a 'k' or 'K'. The inequality is
                // checked only where the folded bytes differ.
                other[at] = static_cast<char>(c == 'K' || c == 'k' ? 'L' : 'K');
                if (FoldUpper(static_cast<char>(c)) != FoldUpper(other[at])) {
                    EXPECT_FALSE(EqualNoCase(name, other)) << length << " " << at << " " << c;
                }
            }
        }
    }
    // Unequal lengths make names unequal even when one is a prefix of the other.
    EXPECT_FALSE(EqualNoCase("ab", "abc"));
}

// ---- The host function table over the store ----------------------------------

class HostTable : public Store {
protected:
    // Store::SetUp runs first so store_ holds both lanes before ServeStore hands it to the host
    // table. Messages are collected in lines_, and the cancel flag starts cleared.
    void SetUp() override
    {
        Store::SetUp();
        ServeStore(&store_);
        SetMessageSink([this](MessageKind k, const char* t) { lines_.emplace_back(k, t); });
        ResetCancel();
    }
    void TearDown() override
    {
        // These settings are global, so each is undone for the next test: no store served, no
        // sink, no cancel request.
        ServeStore(nullptr);
        SetMessageSink(nullptr);
        ResetCancel();
    }
    template <typename Fn>
    Fn Get(const char* name)
    {
        // The resolved pointer is untyped. Fn must match the function's real signature, or calling
        // it is undefined.
        return reinterpret_cast<Fn>(ResolveHostFunction(name));
    }
    std::vector<std::pair<MessageKind, std::string>> lines_;
};

TEST_F(HostTable, ResolvesTheFourteenNamesExactly)
{
    const char* names[] = {"UxKncReadSimpleItem", "UxKncMOpen",         "UxKncMClose",
                           "UxKncMFirst",         "UxKncMLast",         "UxKncMNext",
                           "UxKncMGetRecord",     "UxKncMGetValue",     "UxKncMsgError",
                           "UxKncMsgWarning",     "UxKncMsgInformation", "UxKncMsgLogInformation",
                           "UxKncNotifyTermination", "UxKncIsCancel"};
    for (const char* n : names) EXPECT_NE(ResolveHostFunction(n), nullptr) << n;
    // Names match exactly: another case, a trailing space, an empty name and null all resolve to
    // null.
    EXPECT_EQ(ResolveHostFunction("uxkncmopen"), nullptr);
    EXPECT_EQ(ResolveHostFunction("UxKncMOpen "), nullptr);
    EXPECT_EQ(ResolveHostFunction(""), nullptr);
    EXPECT_EQ(ResolveHostFunction(nullptr), nullptr);
}

TEST_F(HostTable, RecordFunctionsServeTheStore)
{
    auto open = Get<UxKncMOpenFn>("UxKncMOpen");
    auto next = Get<UxKncMNextFn>("UxKncMNext");
    auto last = Get<UxKncMLastFn>("UxKncMLast");
    auto value = Get<UxKncMGetValueFn>("UxKncMGetValue");
    auto close = Get<UxKncMCloseFn>("UxKncMClose");
    auto simple = Get<UxKncReadSimpleItemFn>("UxKncReadSimpleItem");

    UxKncHandle h = open(17, "ZX-LINE", "MACHINECONFIG.GENERAL", 0, "ZX");
    ASSERT_NE(h, 0);
    // last answers 2, the section's record count. next answers 1 when it moves and 0 past the end,
    // and close answers nonzero only the first time.
    EXPECT_EQ(last(h), 2);
    EXPECT_STREQ(value(h, "ModuleCount"), "2");
    EXPECT_EQ(next(h), 1);
    EXPECT_EQ(next(h), 0);
    EXPECT_NE(close(h), 0);
    EXPECT_EQ(close(h), 0);
    EXPECT_STREQ(simple(17, "ZX-LINE", "MACHINECONFIG.GENERAL.PanelFlow"), "0");

    ServeStore(nullptr);  // nothing served: every answer is "none"
    // With no store served, open answers 0 and ReadSimpleItem null.
    EXPECT_EQ(open(17, "ZX-LINE", "MACHINECONFIG.GENERAL", 0, "ZX"), 0);
    EXPECT_EQ(simple(17, "ZX-LINE", "MACHINECONFIG.GENERAL.PanelFlow"), nullptr);
}

// The benchmark's measure of how often a checker asks: every call of a record
// function counts once under its own name, served or not; messages do not.
TEST_F(HostTable, RecordCallsCountEachFunctionUnderItsName)
{
    // The counters are global, so they are cleared before counting.
    ResetRecordCalls();
    UxKncHandle h = Get<UxKncMOpenFn>("UxKncMOpen")(17, "ZX-LINE", "MACHINECONFIG.GENERAL", 0, "ZX");
    Get<UxKncMLastFn>("UxKncMLast")(h);
    Get<UxKncMFirstFn>("UxKncMFirst")(h);
    Get<UxKncMGetValueFn>("UxKncMGetValue")(h, "ModuleCount");
    Get<UxKncMGetValueFn>("UxKncMGetValue")(h, "Absent");
    Get<UxKncMNextFn>("UxKncMNext")(h);
    Get<UxKncMGetRecordFn>("UxKncMGetRecord")(h);
    Get<UxKncMCloseFn>("UxKncMClose")(h);
    Get<UxKncMsgFn>("UxKncMsgLogInformation")(nullptr, "line");
    // ReadSimpleItem counts even with no store served and a path that names nothing.
    ServeStore(nullptr);
    for (int i = 0; i < 3; ++i) Get<UxKncReadSimpleItemFn>("UxKncReadSimpleItem")(17, "ZX-LINE", "A.B");
    const RecordCalls c = RecordCallCounts();
    EXPECT_EQ(c.readSimpleItem, 3u);
    EXPECT_EQ(c.open, 1u);
    EXPECT_EQ(c.close, 1u);
    EXPECT_EQ(c.first, 1u);
    EXPECT_EQ(c.last, 1u);
    EXPECT_EQ(c.next, 1u);
    EXPECT_EQ(c.getRecord, 1u);
    // Both GetValue calls count, the found item and the absent one.
    EXPECT_EQ(c.getValue, 2u);
    // 3 + 1 + 1 + 1 + 1 + 1 + 1 + 2 = 11; the message call adds nothing.
    EXPECT_EQ(c.Total(), 11u);
    ResetRecordCalls();
    EXPECT_EQ(RecordCallCounts().Total(), 0u);
}

TEST_F(HostTable, MessagesGoToTheSinkAsGiven)
{
    // The sink gets each text unchanged: "%s" is not expanded, and a null text arrives as an empty
    // string.
    Get<UxKncMsgFn>("UxKncMsgError")(nullptr, "Error : 80005408");
    Get<UxKncMsgFn>("UxKncMsgWarning")(nullptr, "Warning : 80005401");
    Get<UxKncMsgFn>("UxKncMsgInformation")(nullptr, "info");
    Get<UxKncMsgFn>("UxKncMsgLogInformation")(nullptr, "    Text %s");
    Get<UxKncMsgFn>("UxKncMsgLogInformation")(nullptr, nullptr);
    EXPECT_EQ(lines_, (std::vector<std::pair<MessageKind, std::string>>{
                          {MessageKind::Error, "Error : 80005408"},
                          {MessageKind::Warning, "Warning : 80005401"},
                          {MessageKind::Information, "info"},
                          {MessageKind::Log, "    Text %s"},
                          {MessageKind::Log, ""}}));
}

TEST_F(HostTable, CancelPollAnswersOneOnceRequested)
{
    // Once requested, the poll keeps answering 1 until ResetCancel; polling does not clear it.
    auto isCancel = Get<UxKncIsCancelFn>("UxKncIsCancel");
    EXPECT_EQ(isCancel(), 0);
    RequestCancel();
    EXPECT_EQ(isCancel(), 1);
    EXPECT_EQ(isCancel(), 1);
    ResetCancel();
    EXPECT_EQ(isCancel(), 0);
}

// The checker's units open the board block as "BoardLocation", the engine's
// skip count as "BOARD": a file's "BOARD" block answers both.
TEST(StoreBoard, BoardBlockAnswersBothNames)
{
    JobStore store;
    store.Add(Parse(R"({"job": {"name": "J", "revision": "R", "model": "ZX"}, "blocks": [
      {"kind": 8, "name": "BOARD", "sections": {"BOARD.BOARD": [{"NO": "1"}]}}]})"));
    for (const char* name : {"BOARD", "BoardLocation"}) {
        // "BoardLocation" reaches the file's "BOARD" block only under kind 8; kind 9 and the bare
        // "Location" do not open.
        const JobStore::Handle h = store.Open(8, name, "BOARD.BOARD");
        EXPECT_NE(h, 0) << name;
    }
    EXPECT_EQ(store.Open(9, "BoardLocation", "BOARD.BOARD"), 0);
    EXPECT_EQ(store.Open(8, "Location", "BOARD.BOARD"), 0);
    // The alias is also matched with case folded in ReadSimpleItem, and item "No" finds "NO".
    for (const char* name : {"BOARD", "boardlocation"}) EXPECT_STREQ(store.ReadSimpleItem(8, name, "BOARD.BOARD.No"), "1");
    EXPECT_EQ(store.ReadSimpleItem(9, "BoardLocation", "BOARD.BOARD.NO"), nullptr);
}
