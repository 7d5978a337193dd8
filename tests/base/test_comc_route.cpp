// The routing decision of communication control and the data of the control
// commands, without tasks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ComcRoute.h"
#include "ComcTables.h"
#include "zep/ByteOrder.h"

namespace {

// The routing base's address, set as source host on forwards to other bases and PCs.
constexpr uint32_t kOwn = 0x7F000009;
constexpr uint32_t kBase = 0x7F000020;  // a connected base: words 5 and 9
constexpr uint32_t kOtherBase = 0x7F000021;  // a base not connected
// The one PC host View knows; connection 0xC001 leads to it.
constexpr uint32_t kPc = 0x7F000005;

ComcRouteView View()
{
    ComcRouteView v;
    v.ownAddress = kOwn;
    v.findBase = [](uint32_t h, uint32_t* w1, uint32_t* w2) {
        if (h != kBase) return false;
        *w1 = 5;
        *w2 = 9;
        return true;
    };
    v.hasPcHost = [](uint32_t h) { return h == kPc; };
    v.findPc = [](uint32_t c, uint32_t* h, uint32_t* p) {
        if (c != 0xC001) return false;
        *h = kPc;
        *p = 40000;
        return true;
    };
    // Module 2's next is module 3 here; module 5's next is module 1 of kBase,
    // module 6's next module 1 of kOtherBase; nobody has a previous one.
    v.next = [](uint32_t s, uint32_t* n, uint32_t* h) {
        if (s == 2) *n = 3, *h = 0;
        else if (s == 5) *n = 1, *h = kBase;
        else if (s == 6) *n = 1, *h = kOtherBase;
        else return false;
        return true;
    };
    return v;
}

// moduleOrError is the module number for Module actions, the error code for Error and 0 otherwise.
struct RouteCase {
    const char* name;
    ComcSource source;
    uint8_t kind;
    uint8_t mask;
    uint32_t host;
    uint8_t sourceMask;
    uint32_t code;
    ComcAction action;
    uint32_t moduleOrError;
};

// RewritesOfForwards takes entries 17, 20 and 23 by index, so reordering breaks it. A mask names a
// module by one bit, bit n being module n + 1: 0x04 is module 3 and 0x80 module 8, while 0x05 or 0
// is refused with 0x61C1.
const RouteCase kCases[] = {
    {"PC to module 3", ComcSource::Comp, 0x00, 0x04, 0, 0, 0x1, ComcAction::Module, 3},
    {"PC mask 0x05", ComcSource::Comp, 0x00, 0x05, 0, 0, 0x1, ComcAction::Error, 0x61C1},
    {"PC mask 0", ComcSource::Comp, 0x00, 0x00, 0, 0, 0x1, ComcAction::Error, 0x61C1},
    {"PC control 0x63", ComcSource::Comp, 0x80, 0, 0, 0, 0x00000063, ComcAction::Control, 0},
    {"PC control 0x61", ComcSource::Comp, 0x80, 0, 0, 0, 0x02000061, ComcAction::Control, 0},
    {"PC 0x64 to COMAPI", ComcSource::Comp, 0x80, 0, 0, 0, 0x00000064, ComcAction::Comapi, 0},
    {"PC 0x62 of any group", ComcSource::Comp, 0x80, 0, 0, 0, 0x12340062, ComcAction::Control, 0},
    {"module to 10.0.0.7", ComcSource::Module, 0x00, 0x01, 0x0A000007, 1, 0x1, ComcAction::Error, 0x61C2},
    {"module 0x64 to MOI", ComcSource::Module, 0x80, 0, 0, 1, 0x00000064, ComcAction::Moi, 0},
    {"module 0x63 to control", ComcSource::Module, 0x80, 0, 0, 1, 0x02000063, ComcAction::Control, 0},
    {"module to COMAPI", ComcSource::Module, 0x80, 0, 0, 1, 0x00002022, ComcAction::Comapi, 0},
    {"pair of 4 is 3", ComcSource::Module, 0x10, 0, 0, 0x08, 0x1, ComcAction::Module, 3},
    {"pair of 3 is 4", ComcSource::Module, 0x10, 0, 0, 0x04, 0x1, ComcAction::Module, 4},
    {"pair without source", ComcSource::Module, 0x10, 0, 0, 0x03, 0x1, ComcAction::Error, 0x61C3},
    {"kind 0x08", ComcSource::Module, 0x08, 0, 0, 1, 0x1, ComcAction::Error, 0x61C3},
    {"mixed kind", ComcSource::Module, 0x30, 0, 0, 2, 0x1, ComcAction::Error, 0x61C3},
    {"next on this base", ComcSource::Module, 0x20, 0, 0, 0x02, 0x1, ComcAction::Module, 3},
    {"next on a base", ComcSource::Module, 0x20, 0, 0, 0x10, 0x1, ComcAction::CompPlain, 0},
    {"next on a base not connected", ComcSource::Module, 0x20, 0, 0, 0x20, 0x1, ComcAction::Error, 0x61C2},
    {"no previous", ComcSource::Module, 0x40, 0, 0, 0x02, 0x1, ComcAction::Error, 0x61C3},
    {"module to a PC connection", ComcSource::Module, 0x04, 0, 0, 1, 0x1, ComcAction::CompMarked, 0},
    {"module to module 8", ComcSource::Module, 0x00, 0x80, 0, 1, 0x1, ComcAction::Module, 8},
    {"module mask 0x03", ComcSource::Module, 0x00, 0x03, 0, 1, 0x1, ComcAction::Error, 0x61C1},
    {"module to a connected base", ComcSource::Module, 0x80, 0, kBase, 1, 0x1, ComcAction::CompPlain, 0},
    {"module to a PC host", ComcSource::Module, 0x80, 0, kPc, 1, 0x1, ComcAction::CompMarked, 0},
    {"app to module 2", ComcSource::App, 0x00, 0x02, 0, 0, 0x2022, ComcAction::Module, 2},
    {"app to its own base", ComcSource::App, 0x80, 0, 0, 0, 0x2022, ComcAction::Error, 0x61C1},
    {"app to 10.0.0.7", ComcSource::App, 0x80, 0, 0x0A000007, 0, 0x2022, ComcAction::Error, 0x61C2},
    {"app to a PC connection", ComcSource::App, 0x04, 0, 0, 0, 0x2022, ComcAction::CompMarked, 0},
};

// Source kind 0 for modules and 0x80 for PC and application alike; the source connection 0xC001 is
// the one findPc knows.
ComapiHeader Header(const RouteCase& c)
{
    ComapiHeader h;
    h.requestType = COMAPI_COMMAND;
    h.destination.kind = c.kind;
    h.destination.moduleMask = c.mask;
    h.destination.host = c.host;
    h.source.kind = c.source == ComcSource::Module ? 0 : 0x80;
    h.source.moduleMask = c.sourceMask;
    h.source.connection = 0xC001;
    h.commandCode = c.code;
    return h;
}

}  // namespace

TEST(ComcRoute, DecisionTable)
{
    for (const RouteCase& c : kCases) {
        SCOPED_TRACE(c.name);
        ComapiHeader h = Header(c);
        const ComapiHeader before = h;
        // ComcRoute may rewrite h, so before keeps the header as it came.
        const ComcDecision d = ComcRoute(c.source, h, View());
        EXPECT_EQ(static_cast<int>(c.action), static_cast<int>(d.action));
        if (c.action == ComcAction::Error) {
            EXPECT_EQ(c.moduleOrError, d.code);
            uint8_t a[60], b[60];
            // Both headers are encoded to their 60 bytes so every field is compared.
            EncodeComapiHeader(before, a);
            EncodeComapiHeader(h, b);
            EXPECT_EQ(0, std::memcmp(a, b, 60)) << "a refused message is left as it came";
        } else if (c.action == ComcAction::Module) {
            EXPECT_EQ(c.moduleOrError, d.module);
            // The header's destination has to name the same module as the decision.
            EXPECT_EQ(c.moduleOrError, ComcModuleOf(h.destination));
        }
    }
}

TEST(ComcRoute, RewritesOfForwards)
{
    // To a connected base: words 5 and 9 and this base's address.
    ComapiHeader h = Header(kCases[23]);
    ASSERT_EQ(ComcAction::CompPlain, ComcRoute(ComcSource::Module, h, View()).action);
    // findBase's words 5 and 9 go into the destination and source connections.
    EXPECT_EQ(5u, h.destination.connection);
    EXPECT_EQ(9u, h.source.connection);
    EXPECT_EQ(kOwn, h.source.host);
    // Relative next on another base: its host, mask of module 1, kind 0.
    h = Header(kCases[17]);
    // Source mask 0x10 is module 5, whose next is module 1 of kBase.
    ASSERT_EQ(ComcAction::CompPlain, ComcRoute(ComcSource::Module, h, View()).action);
    EXPECT_EQ(kBase, h.destination.host);
    EXPECT_EQ(1u, h.destination.moduleMask);
    EXPECT_EQ(0u, h.destination.kind);
    EXPECT_EQ(5u, h.destination.connection);
    // A PC connection: its host and port, kind 0.
    h = Header(kCases[20]);
    // Kind 0x04 with source connection 0xC001, which findPc maps to kPc port 40000.
    ASSERT_EQ(ComcAction::CompMarked, ComcRoute(ComcSource::Module, h, View()).action);
    EXPECT_EQ(kPc, h.destination.host);
    EXPECT_EQ(40000u, h.destination.connection);
    EXPECT_EQ(kOwn, h.source.host);
    EXPECT_EQ(0u, h.destination.kind);
}

TEST(ComcRoute, MaskWordNamesOneModule)
{
    ComapiAddress a;
    a.moduleMask = 0x80;
    // 0x80 alone names module 8.
    EXPECT_EQ(8u, ComcModuleOf(a));
    a.reserved[5] = 1;  // word 0x180
    // reserved[5] counts as part of the mask word; with two bits set no single module is named, so
    // 0 is returned.
    EXPECT_EQ(0u, ComcModuleOf(a));
}

TEST(ComcTexts, RowsInTheirOrder)
{
    auto rows = ComcTexts();
    ASSERT_EQ(static_cast<size_t>(ComcText::Count), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        // The row at position i carries id i, so a text is found by indexing.
        EXPECT_EQ(i, static_cast<size_t>(rows[i].id));
        EXPECT_TRUE(rows[i].module == 6 || rows[i].module == 7);
        EXPECT_EQ('\n', std::string(rows[i].text).back());
    }
}

namespace {

// Little-endian words, local to this file.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> b;
    for (uint32_t w : words)
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(w >> (8 * i)));
    return b;
}

bool Known(uint32_t id, std::span<const uint32_t> list)
{
    for (uint32_t x : list)
        if (x == id) return true;
    return false;
}

// 13 and 20 are the limits: RegistrationChecks refuses 14 events with 0x61C8 and 21 items with
// 0x61CB.
const ComcRegistrationCheck kKnown{[](uint32_t id) { return Known(id, ComcKnownEvents()); },
                                   [](uint32_t id) { return Known(id, ComcKnownItems()); }, 13, 20};

}  // namespace

TEST(ComcTables, TableTextAndDefaultList)
{
    const std::string text = ComcTableText();
    // 194 characters, opening with "20" and ending with "1013\r\n".
    EXPECT_EQ(194u, text.size());
    EXPECT_EQ(0u, text.find("20\r\n01\t1\r\n02\t1\r\n"));
    EXPECT_NE(std::string::npos, text.find("10\t4\r\n"));
    EXPECT_NE(std::string::npos, text.find("29\t1\r\n13\r\n1001\t1002\t"));
    EXPECT_EQ("1013\r\n", text.substr(text.size() - 6));
    uint8_t list[600];
    // The default list takes 472 of the 600 bytes.
    ASSERT_EQ(472u, ComcWriteDefaultRegistration(list, sizeof list));
    // Count 13, then event 1001 with its eight items 1, 2, 3, 7, 8, 9, 10 and 14, then event 1002.
    const auto head = Words({13, 1001, 8, 1, 2, 3, 7, 8, 9, 10, 14, 1002});
    EXPECT_EQ(0, std::memcmp(head.data(), list, head.size()));
    // The default list passes the check with 0.
    EXPECT_EQ(0u, ComcCheckRegistration(list, 472, kKnown));
}

TEST(ComcTables, RegistrationChecks)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        uint32_t code;
    } cases[] = {
        {"one item added", Words({1, 1001, 1, 5}), 0},
        {"count 0", Words({0}), 0},
        {"too many events", Words({14}), 0x61C8},
        {"unknown event", Words({1, 1014, 0}), 0x61C9},
        {"event twice", Words({2, 1001, 0, 1001, 0}), 0x61CA},
        {"too many items", Words({1, 1001, 21}), 0x61CB},
        {"unknown item", Words({1, 1001, 1, 18}), 0x61CC},
        {"item twice", Words({1, 1001, 2, 5, 5}), 0x61CD},
        {"items past the end", Words({1, 1001, 3, 5}), 0x61CE},
        {"event past the end", Words({2, 1001, 0}), 0x61CE},
        {"bytes left over", Words({1, 1001, 0, 7}), 0x61CE},
        {"no count", {1, 0}, 0x61CE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A list is a count word, then for each event its id, an item count and the items: {1,
        // 1001, 1, 5} is event 1001 with item 5. "no count" is two bytes, too short for the first
        // word.
        EXPECT_EQ(c.code, ComcCheckRegistration(c.data.data(), static_cast<uint32_t>(c.data.size()), kKnown));
    }
}

TEST(ComcTables, MergeAddsItemsAndNeverRemoves)
{
    uint8_t stored[600], out[2000];
    const uint32_t n = ComcWriteDefaultRegistration(stored, sizeof stored);
    const auto change = Words({1, 1001, 1, 5});
    const uint32_t m = ComcMergeRegistration(stored, n, change.data(), static_cast<uint32_t>(change.size()), out,
                                             sizeof out);
    // One word more: 472 + 4 = 476.
    ASSERT_EQ(476u, m);
    // Event 1001 goes from 8 to 9 items, with 5 after the stored 14.
    const auto head = Words({13, 1001, 9, 1, 2, 3, 7, 8, 9, 10, 14, 5, 1002, 9});
    EXPECT_EQ(0, std::memcmp(head.data(), out, head.size()));
    // 44 bytes are the count, the id, the item count and eight items, four bytes each; from there
    // out runs four bytes behind.
    EXPECT_EQ(0, std::memcmp(stored + 44, out + 48, 472 - 44)) << "the other events stay";
    // Merging the same change again changes nothing.
    uint8_t again[2000];
    // Item 5 is already there, so a second merge gives the same 476 bytes.
    EXPECT_EQ(476u, ComcMergeRegistration(out, m, change.data(), static_cast<uint32_t>(change.size()), again,
                                          sizeof again));
    EXPECT_EQ(0, std::memcmp(out, again, 476));
}
