// Every registered report family checked as data: rows parse, texts exist,
// codes are unique and inside their family's range, aliases lead to rows.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FindingList.h"
#include "Findings.h"
#include "ReportFamily.h"
#include "StringTable.h"

namespace {

// Formats a code as uppercase hex with a 0x prefix, for example 0x5f01 as 0x5F01. The failure
// messages use this form, and the tests search for it.
std::string Hex(unsigned code)
{
    std::ostringstream s;
    s << std::hex << std::uppercase << "0x" << code;
    return s.str();
}

// What ErrSet takes: a finding by name, a uint32_t code that is no finding,
// never an int.
template <class C>
concept Settable = requires(ErrRec* r, C c) { ErrSet(r, c); };
// Pins the ErrSet overloads: a Finding::Code or a uint32_t compiles, while an int or a uint16_t
// does not.
static_assert(Settable<Finding::Code> && Settable<uint32_t> && !Settable<int> && !Settable<uint16_t>);

// A text id counts as known if the string table has it or declares it absent, as 549 is in the
// broken-table test.
bool TextKnown(unsigned id) { return zep::TextLookup(id) || zep::TextDeclaredAbsent(id); }

// The faults of a set of families, one message each; none when all is well.
std::vector<std::string> Problems(std::span<const ReportFamily* const> families)
{
    std::vector<std::string> out;
    std::map<unsigned, std::string> seen;  // family code -> where
    std::set<unsigned> rowCodes;
    // Records one use of a code by a row, writer or alias. It reports a code outside the family
    // range and a repeat of a code. All three kinds share one map, so a writer reusing a row's
    // code clashes too.
    auto claim = [&](const ReportFamily& f, unsigned code, const std::string& what) {
        const std::string where = std::string(f.name) + " " + what + " " + Hex(code);
        if (code < f.first || code > f.last) out.push_back(where + ": outside " + Hex(f.first) + "-" + Hex(f.last));
        // Prefix families key on the high 16 bits: keep them apart from the others.
        const unsigned key = f.prefixes.empty() ? code : 0x10000u + code;
        // emplace keeps the first claimant, so a repeat names both. The second 0x5F01 row gives
        // "test row of broken 0x5F01: also test row of broken 0x5F01".
        auto [it, fresh] = seen.emplace(key, where);
        if (!fresh) out.push_back(where + ": also " + it->second);
    };
    for (const ReportFamily* f : families) {
        // A family whose first code is above its last holds no code; its entries then also fail
        // the range check.
        if (f->first > f->last) out.push_back(std::string(f->name) + ": empty range");
        for (const ReportTable& t : f->tables) {
            for (const ReportRow& row : t.rows) {
                claim(*f, row.code, std::string("row of ") + t.name);
                // Every row code goes into rowCodes, duplicate or out of range, so aliases are
                // checked against every row of every family.
                rowCodes.insert(row.code);
                std::vector<ReportLine> lines;
                std::string error;
                // A row that fails to parse is reported with the parser's message and skipped,
                // since its texts cannot be walked.
                if (!ParseReportLines(row.lines, lines, &error)) {
                    out.push_back(std::string(f->name) + " row " + Hex(row.code) + " does not parse: " + error);
                    continue;
                }
                for (const ReportLine& l : lines) {
                    if (l.kind == ReportLine::Text && !TextKnown(l.text))
                        out.push_back(std::string(f->name) + " row " + Hex(row.code) + " text " +
                                      std::to_string(l.text) + " is neither in the table nor declared absent");
                    // A null text of 0 means none and is not checked; any other value must be
                    // known.
                    for (const ReportValue& v : l.values)
                        if (v.nullText && !TextKnown(v.nullText))
                            out.push_back(std::string(f->name) + " row " + Hex(row.code) + " null text " +
                                          std::to_string(v.nullText) + " is neither in the table nor declared absent");
                }
            }
        }
        for (const ReportWriter& w : f->writers) {
            claim(*f, w.code, "writer");
            // A writer needs a function and at least one declared text, each of which must be
            // known.
            if (!w.write) out.push_back(std::string(f->name) + " writer " + Hex(w.code) + " has no function");
            if (w.texts.empty()) out.push_back(std::string(f->name) + " writer " + Hex(w.code) + " declares no texts");
            for (uint16_t id : w.texts)
                if (!TextKnown(id))
                    out.push_back(std::string(f->name) + " writer " + Hex(w.code) + " text " + std::to_string(id) +
                                  " is neither in the table nor declared absent");
        }
        for (const ReportAlias& a : f->aliases) claim(*f, a.code, "alias");
    }
    // Aliases are checked only after every family has been walked, so an alias may lead to a row
    // in any family, listed before or after its own.
    for (const ReportFamily* f : families)
        for (const ReportAlias& a : f->aliases)
            if (!rowCodes.count(a.rowOf))
                out.push_back(std::string(f->name) + " alias " + Hex(a.code) + " leads to " + Hex(a.rowOf) +
                              ", which has no row");
    return out;
}

// The faults of a findings list against the families: a code twice, a row of
// a table without its line in the list, a line whose form its family does
// not print it by.
std::vector<std::string> ListProblems(std::span<const FindingEntry> list,
                                      std::span<const ReportFamily* const> families)
{
    std::vector<std::string> out;
    std::map<uint32_t, const FindingEntry*> byKey;  // ErrCode that reaches the finding -> its line
    // A code whose top 12 bits, code >> 4, equal a prefix of any family is moved into the high 16
    // bits. A prefix p therefore covers codes p*16 to p*16+15, and all other codes keep their
    // value.
    auto keyOf = [&](uint16_t code) -> uint32_t {
        for (const ReportFamily* f : families)
            for (uint16_t prefix : f->prefixes)
                if ((code >> 4) == prefix) return uint32_t{code} << 16;
        return code;
    };
    for (const FindingEntry& e : list) {
        // Two list lines with the same key are reported, and the first one keeps the map entry.
        auto [it, fresh] = byKey.emplace(keyOf(e.code), &e);
        if (!fresh) out.push_back(std::string(e.name) + " " + Hex(e.code) + ": also " + it->second->name);
    }
    auto formOf = [&](const ReportFamily& f, uint16_t code) -> const FindingEntry* {
        // The lookup key depends on this family's own prefixes: for a family with prefixes the
        // code is shifted into the high half, and for one without it is used as is.
        const uint32_t key = f.prefixes.empty() ? code : uint32_t{code} << 16;
        auto it = byKey.find(key);
        return it == byKey.end() ? nullptr : it->second;
    };
    // Every row, writer and alias needs a list line, and that line must carry the matching form.
    auto expect = [&](const ReportFamily& f, uint16_t code, FindingForm form, const char* what) {
        const FindingEntry* e = formOf(f, code);
        if (!e) out.push_back(std::string(f.name) + " " + what + " " + Hex(code) + " has no line in the list");
        else if (e->form != form)
            out.push_back(std::string(e->name) + " " + Hex(code) + " is a " + what + " of " + f.name +
                          " but not listed as one");
    };
    for (const ReportFamily* f : families) {
        for (const ReportTable& t : f->tables)
            for (const ReportRow& row : t.rows) expect(*f, row.code, FindingForm::Row, "row");
        for (const ReportWriter& w : f->writers) expect(*f, w.code, FindingForm::Writer, "writer");
        for (const ReportAlias& a : f->aliases) expect(*f, a.code, FindingForm::Alias, "alias");
    }
    // Checks the other direction: each listed key is mapped back to a family and code, then tested
    // for whether anything prints it.
    for (const auto& [key, e] : byKey) {
        const ReportFamily* f = FindReportFamily(key);
        // A key with no family gets code 0 and counts as not printed.
        const uint16_t code = f ? FamilyCode(*f, key) : 0;
        bool printed = false;
        if (f) {
            for (const ReportWriter& w : f->writers) printed |= w.code == code;
            for (const ReportAlias& a : f->aliases) printed |= a.code == code;
            for (const ReportTable& t : f->tables) printed |= FindReportRow(t.rows.data(), t.rows.size(), code) != nullptr;
        }
        // A line marked NoLine must print nothing, and every other line must print something.
        if (e->form == FindingForm::NoLine && printed)
            out.push_back(std::string(e->name) + " " + Hex(e->code) + " is listed without a line but prints one");
        if (e->form != FindingForm::NoLine && !printed)
            out.push_back(std::string(e->name) + " " + Hex(e->code) + " is listed with a line but prints none");
    }
    return out;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string s;
    // Each message ends with a newline, so a failure shows one problem per line.
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

}  // namespace

TEST(ReportFamilies, EveryRegisteredTableIsSound)
{
    // An empty registry would pass the check without testing anything, so it fails first.
    ASSERT_FALSE(ReportFamilies().empty());
    const std::vector<std::string> problems = Problems(ReportFamilies());
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

TEST(ReportFamilies, EachFamilyIsReachedByItsCodes)
{
    std::set<unsigned> bytes;
    for (const ReportFamily* f : ReportFamilies()) {
        if (f->prefixes.empty()) {
            // A family without prefixes must keep first and last in one high byte, and no other
            // family may use that byte. Lookup must find it both by its first code and by its last
            // code with bit 31 set.
            EXPECT_EQ(f->first >> 8, f->last >> 8) << f->name << ": one family byte";
            EXPECT_TRUE(bytes.insert(f->first >> 8).second) << f->name << ": family byte taken twice";
            EXPECT_EQ(f, FindReportFamily(f->first)) << f->name;
            EXPECT_EQ(f, FindReportFamily(0x80000000u | f->last)) << f->name;
        } else {
            // A family with prefixes must be found from each prefix shifted into the top 12 bits
            // of a 32-bit code.
            for (uint16_t prefix : f->prefixes) EXPECT_EQ(f, FindReportFamily(uint32_t{prefix} << 20)) << f->name;
        }
    }
}

// The checks above fail on each kind of broken table.
TEST(ReportFamilies, BrokenTablesAreFound)
{
    // Each row after the first breaks one rule; the first row is sound, and only its repeat is a
    // fault.
    static const ReportRow rows[] = {
        {0x5F01, ReportKind::Error, "450 / sub"},
        {0x5F02, ReportKind::Error, "450 <- q1"},        // does not parse
        {0x5F03, ReportKind::Error, "450 / 549 / 7300"},  // 549 declared absent, 7300 unknown
        {0x5F04, ReportKind::Error, "450 <- p1 (Null 7302)"},  // unknown null text
        {0x5F01, ReportKind::Error, "450"},              // twice
        {0x6001, ReportKind::Error, "450"},              // outside the range
    };
    static const ReportTable tables[] = {{"broken", rows}};
    // The alias names 0x5F11, which no row has.
    static const ReportAlias aliases[] = {{0x5F10, 0x5F11}};  // no such row
    static const uint16_t texts[] = {7301};
    // The writer has a function but declares only the unknown text 7301.
    static const ReportWriter writers[] = {{0x5F12, [](ReportSink&, const ErrRec&, const ReportParams&) {}, texts}};
    static const ReportFamily broken = {
        .name = "test", .first = 0x5F00, .last = 0x5FFF, .tables = tables, .aliases = aliases, .writers = writers};
    const ReportFamily* const families[] = {&broken};
    const std::string problems = Joined(Problems(families));
    for (const char* expected :
         {"row 0x5F02 does not parse", "row 0x5F03 text 7300", "also test row of broken 0x5F01",
          "0x6001: outside", "alias 0x5F10 leads to 0x5F11", "row 0x5F04 null text 7302", "writer 0x5F12 text 7301"})
        EXPECT_NE(std::string::npos, problems.find(expected)) << expected << " in\n" << problems;
    // 549 is declared absent, so no message may name it.
    EXPECT_EQ(std::string::npos, problems.find("text 549")) << problems;
}

TEST(ReportFamilies, TheFindingListNamesEveryRowOnce)
{
    // Pins the two finding values used here; 0x5406 is edited in BrokenListsAreFound below.
    static_assert(Finding::ModuleNoGeneralSection == 0x5406 && Finding::LanesPanelHeightSensor == 0x8132);
    ASSERT_FALSE(FindingList().empty());
    const std::vector<std::string> problems = ListProblems(FindingList(), ReportFamilies());
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

// The list check fails on each kind of broken line.
TEST(ReportFamilies, BrokenListsAreFound)
{
    // Works on a copy of the list, so the registered list stays as it is.
    std::vector<FindingEntry> list(FindingList().begin(), FindingList().end());
    for (FindingEntry& e : list)
        if (e.code == 0x5406) e.form = FindingForm::NoLine;  // a row listed as silent
    // Removing these two leaves a row and a writer with no line in the list.
    std::erase_if(list, [](const FindingEntry& e) { return e.code == 0x5407 || e.code == 0x560A; });
    // 0x5408 is already listed as ModuleNoModuleSection, so this line repeats its key.
    list.push_back({"Twice", 0x5408, FindingForm::Row});
    // 0x5413 is claimed as a row, but no family prints it.
    list.push_back({"NowhereRow", 0x5413, FindingForm::Row});
    const std::string problems = Joined(ListProblems(list, ReportFamilies()));
    for (const char* expected : {"ModuleNoGeneralSection 0x5406 is a row", "row 0x5407 has no line",
                                 "writer 0x560A has no line", "Twice 0x5408: also ModuleNoModuleSection",
                                 "NowhereRow 0x5413 is listed with a line but prints none"})
        EXPECT_NE(std::string::npos, problems.find(expected)) << expected << " in\n" << problems;
}
