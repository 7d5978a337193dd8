// Nests: NESTCONFIG and NESTSPEC read into the six positions, the paired
// nests, NESTSETUP, the getters and the nozzle queries; tool stations read
// the same sections by their own rules.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "CUnitCoreModuleData.h"
#include "CUnitCoreNestData.h"
#include "CUnitCoreNozzleSpecData.h"
#include "CUnitCoreToolStationSpecData.h"
#include "CUnitToolStationSpecData.h"
#include "NozzleFixture.h"

namespace {

// A spec with sockets: HEADER, MARK, NOZZLEID and NEST sections.
std::string Spec(const std::string& spec, const std::string& header, const std::string& sockets,
                 const std::string& marks = R"({"NESMKN": "1", "NESMKX": "0", "NESMKY": "12.5"},
                                               {"NESMKN": "2", "NESMKX": "0", "NESMKY": "-160"})")
{
    // Builds four NESTSPEC sections under one spec name. The default marks stand at Y 12.5 and
    // -160, and the single NOZZLEID record carries tool type J6, which later tests see in
    // findings.
    const std::string base = "\"MACHINECONFIG.NESTSPEC." + spec + ".";
    return base + "HEADER\": [" + header + "], " + base + "MARK\": [" + marks + "], " + base +
           R"(NOZZLEID": [{"NESNZIDN": "1", "NESNZIDX": "0", "NESNZIDY": "0", "NESATT": "J6"}], )" + base +
           "NEST\": [" + sockets + "]";
}

// A four-socket header. PositionIsReadFromConfigAndSpec reads it as head type 2, module type 2,
// stage type 1 and brush flag 1; the lower-case "wc59" is accepted.
const char* const kHeader4 =
    R"({"NESTSN": "4", "NESUNITID": "VQ98A", "NESUSEHEAD": "wc59", "NESUSEMODULE": "K4", "NESUSESTAGE": "Tray",
        "NESCLNPOSX": "1.5"})";

// Socket records numbered first..n, each at X 1 and Y 12.5; for example Sockets(3) gives NESN 1, 2
// and 3. With first set to 2 the caller supplies socket 1 itself.
std::string Sockets(int n, const char* type = "Standard", const char* claw = "0", int first = 1)
{
    std::string out;
    for (int i = first; i <= n; ++i) {
        out += (i > first ? ", " : "") + std::string(R"({"NESN": ")") + std::to_string(i) +
               R"(", "NESX": "1", "NESY": "12.5", "NESH": "0", "NESQ": "0", "NESST": ")" + type +
               R"(", "NESCLXMA": ")" + claw + "\"}";
    }
    return out;
}

// Nest cases run with the engine on module 2 and a freshly initialised nest unit.
class NestTest : public NozzleUnitTest {
protected:
    void SetUp() override
    {
        NozzleUnitTest::SetUp();
        SetModuleNo(2);
        unit = CUnitCoreNestData::GetInstance(0);
        ASSERT_NE(nullptr, unit);
        unit->Init();
    }
    // Copies the names into six 36-byte fields, each at most 35 characters so the zeroed last byte
    // stays a terminator. Positions without a name stay empty.
    int Create(const std::string& sections, std::initializer_list<const char*> names, ErrRec* rec)
    {
        LoadSections(sections);
        char n[6][36] = {};
        int i = 0;
        for (const char* name : names) std::strncpy(n[i++], name, 35);
        return unit->CreateNestData(0, n, Data(), rec);
    }
    CUnitCoreNestData* unit = nullptr;
};

// Three nicknames sharing SPEC-A; VM78U and VM75X are the pair that
// PairedNestFillsPositionTwoPlaces relies on.
const char* const kConfig =
    R"("MACHINECONFIG.NESTCONFIG": [{"NECNICK": "NS-A1", "NECNAME": "SPEC-A"}, {"NECNICK": "VM78U", "NECNAME": "SPEC-A"},
                                   {"NECNICK": "VM75X", "NECNAME": "SPEC-A"}])";

TEST_F(NestTest, PositionIsReadFromConfigAndSpec)
{
    ErrRec rec;
    // "ns-a1" at position 0 still finds NS-A1, and the stored nickname takes the configuration's
    // spelling. The NESTSETUP ids follow the module/position/socket pattern: 21003 is module 2,
    // position 0, socket index 2.
    ASSERT_EQ(1, Create(std::string(kConfig) + ", " + Spec("SPEC-A", kHeader4, Sockets(4)) +
                            R"(, "MACHINECONFIG.NESTSETUP": [{"NestId": "21003", "NCFNAME": "N1"},
                                 {"NestId": "22001", "NCFNAME": "OTHER-POSITION"}, {"NestId": "31001", "NCFNAME": "X"},
                                 {"NestId": "21004", "NCFNAME": "EMPTY"}])",
                        {"ns-a1", "NS-A1"}, &rec));
    EXPECT_EQ(Findings{}, seen);
    const NestRec* r = unit->GetNest(0);
    ASSERT_NE(nullptr, r);
    EXPECT_STREQ("NS-A1", r->Nickname);
    EXPECT_STREQ("SPEC-A", r->SpecName);
    EXPECT_EQ(4, r->SocketTotal);
    EXPECT_EQ(2, r->HeadType);
    EXPECT_EQ(2, r->ModuleType);
    EXPECT_EQ(1, r->StageType);
    EXPECT_EQ(1, unit->GetBrushFlags(0));
    EXPECT_EQ(2, unit->GetMarkCount(0));
    EXPECT_EQ(1, unit->GetIdCount(0));
    char nozzle[16] = {};
    // Socket index 2 carries N1 from 21003, while index 3, filled by the "EMPTY" record, gives
    // 0x5505.
    EXPECT_EQ(1, unit->GetProgNzlNickname(0, 2, nozzle, &rec));
    EXPECT_STREQ("N1", nozzle);
    EXPECT_EQ(0, unit->GetProgNzlNickname(0, 3, nozzle, &rec));
    EXPECT_EQ(0x5505u, rec.ErrCode);
    // Position 0 counts one set-up: the "EMPTY" record is not counted and the module-3 record is
    // skipped.
    EXPECT_EQ(1, unit->GetSetupCount(0));
    EXPECT_EQ(1, unit->GetSetupCount(1));  // "OTHER-POSITION" went to position 1

    // Y of odd positions is handed out negated.
    double y = 0;
    // The socket's Y of 12.5 reads as -12.5 at odd position 1.
    EXPECT_EQ(1, unit->GetProgSocketPosY(1, 0, &y, &rec));
    EXPECT_DOUBLE_EQ(-12.5, y);
    EXPECT_EQ(1, unit->GetProgSocketPosY(0, 0, &y, &rec));
    EXPECT_DOUBLE_EQ(12.5, y);
    int out = -1;
    // The answer follows the mark Ys after the odd-position negation, so positions 0 and 1
    // disagree.
    EXPECT_EQ(1, unit->IsLongNozzleStation(0, &out, &rec));
    EXPECT_EQ(1, out);
    EXPECT_EQ(1, unit->IsLongNozzleStation(1, &out, &rec));
    EXPECT_EQ(0, out);  // -160 at an odd position is +160

    // Getter guards.
    EXPECT_EQ(0, unit->GetProgSocketPosY(6, 0, &y, &rec));
    // Positions outside 0..5 give 0x5504, a socket index of 4 on four sockets gives 0x5503, and
    // mark index 2 of two marks gives 0x5528.
    EXPECT_EQ(0x5504u, rec.ErrCode);
    EXPECT_EQ(0, unit->GetProgSocketPosY(-1, 0, &y, &rec));
    EXPECT_EQ(0x5504u, rec.ErrCode);
    EXPECT_EQ(0, unit->GetProgSocketPosY(0, 4, &y, &rec));
    EXPECT_EQ(0x5503u, rec.ErrCode);
    EXPECT_EQ(0, unit->GetProgMarkPositionY(0, 2, &y, &rec));
    EXPECT_EQ(0x5528u, rec.ErrCode);
    // An empty position is a successful answer of 0, yet the query still leaves 0x5502 in the
    // record.
    EXPECT_EQ(1, unit->IsNestExist(3, &out, &rec));
    EXPECT_EQ(0, out);
    EXPECT_EQ(0x5502u, rec.ErrCode);
    EXPECT_EQ(1, unit->IsNestExist(0, &out, &rec));
    EXPECT_EQ(1, out);

    EXPECT_EQ(1, unit->IsEvenSocketOfSeriesNest(0, 2));
    EXPECT_EQ(0, unit->IsEvenSocketOfSeriesNest(0, 1));
    // The nickname match ignores case. A parity of -1 accepts any socket.
    EXPECT_EQ(1, unit->IsExistNzlNameInNestSetup(0, "n1", -1));
    EXPECT_EQ(0, unit->IsExistNzlNameInNestSetup(0, "n1", 0));  // parity 0 passes over socket index 2
}

// VM78U at position 0 brings VM75X into position 2 by itself, looked up in NESTCONFIG like any
// named nest.
TEST_F(NestTest, PairedNestFillsPositionTwoPlaces)
{
    ErrRec rec;
    ASSERT_EQ(1, Create(std::string(kConfig) + ", " + Spec("SPEC-A", kHeader4, Sockets(4)), {"VM78U"}, &rec));
    ASSERT_NE(nullptr, unit->GetNest(2));
    EXPECT_STREQ("VM75X", unit->GetNest(2)->Nickname);

    // Without VM75X in NESTCONFIG position 2 ends cleared and no error is left.
    ErrRec rec2;
    // This configuration lacks VM75X, so the partner cannot be found; creation still succeeds,
    // cleanly.
    ASSERT_EQ(1, Create(R"("MACHINECONFIG.NESTCONFIG": [{"NECNICK": "VM78U", "NECNAME": "SPEC-A"}], )" +
                            Spec("SPEC-A", kHeader4, Sockets(4)),
                        {"VM78U"}, &rec2));
    EXPECT_EQ(nullptr, unit->GetNest(2));
    EXPECT_EQ(0u, rec2.ErrCode);
    EXPECT_EQ(Findings{}, seen);
}

TEST_F(NestTest, NameMissingFromConfigAtTheFirstPositionsFails)
{
    ErrRec rec;
    // NS-ZZ at position 1 is missing from NESTCONFIG, so creation fails with one 0x550D finding.
    EXPECT_EQ(0, Create(std::string(kConfig) + ", " + Spec("SPEC-A", kHeader4, Sockets(4)), {"NS-A1", "NS-ZZ"}, &rec));
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(0x550Du, seen[0].code);

    // At position 4 nothing is reported and the nickname stays empty.
    ErrRec rec2;
    // Here "None" at position 2 leaves it empty, and the unknown name at position 4 is neither
    // reported nor kept, so IsNestExist(4) returns 0.
    EXPECT_EQ(1, Create(std::string(kConfig) + ", " + Spec("SPEC-A", kHeader4, Sockets(4)),
                        {"NS-A1", "", "None", "", "NS-ZZ"}, &rec2));
    EXPECT_EQ(Findings{}, seen);
    int out = -1;
    EXPECT_EQ(0, unit->IsNestExist(4, &out, &rec2));
    EXPECT_EQ(nullptr, unit->GetNest(2));
}

TEST_F(NestTest, SocketFindings)
{
    // Each case gives the findings one job must produce. A claw limit on a Claw socket is reported
    // per socket, and a standard one is not. Three sockets under a total of 4 gives 0x5517, while
    // five gives nothing. A socket without NESX gives 0x5513 with an empty value, and socket
    // number 9 gives 0x5512. An unknown unit id gives 0x551A, and "WC59 " with its trailing space
    // gives 0x551B.
    struct Case {
        std::string sockets;
        std::string header;
        Findings findings;
    } const cases[] = {
        {Sockets(4, "Standard", "250"), kHeader4, {}},
        {Sockets(4, "Claw", "250"),
         kHeader4,
         {{0x552D, 0, {"NS-A1", "1", "250"}}, {0x552D, 0, {"NS-A1", "2", "250"}}, {0x552D, 0, {"NS-A1", "3", "250"}},
          {0x552D, 0, {"NS-A1", "4", "250"}}}},
        {Sockets(3), kHeader4, {{0x5517, 0, {"SPEC-A", "SPEC-A"}}}},
        {Sockets(5), kHeader4, {}},
        {R"({"NESN": "1", "NESY": "0", "NESH": "0", "NESQ": "0"}, )" + Sockets(4, "Standard", "0", 2),
         kHeader4,
         {{0x5513, 0, {"NS-A1", "1", ""}}}},
        {R"({"NESN": "9", "NESX": "1"}, )" + Sockets(4), kHeader4, {{0x5512, 0, {"NS-A1", "9"}}}},
        {Sockets(4), R"({"NESTSN": "4", "NESUNITID": "ABCDEF", "NESUSEHEAD": "WC59 "})",
         {{0x551A, 0, {"SPEC-A", "ABCDEF"}}, {0x551B, 0, {"SPEC-A", "WC59 "}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sockets);
        ErrRec rec;
        // LoadSections empties seen, so each case compares only its own findings.
        ASSERT_EQ(1, Create(std::string(kConfig) + ", " + Spec("SPEC-A", c.header, c.sockets), {"NS-A1"}, &rec));
        EXPECT_EQ(c.findings, seen);
    }
    // The claw limit of a standard socket is stored unchecked.
    ErrRec rec;
    ASSERT_EQ(1, Create(std::string(kConfig) + ", " + Spec("SPEC-A", kHeader4, Sockets(4, "Standard", "250")), {"NS-A1"},
                        &rec));
    EXPECT_DOUBLE_EQ(250.0, unit->GetSocket(0, 0)->ClawMaxX);
}

// Under IgnoreRangeCheck every gate passes: a socket number beyond the
// sockets passes over its record, a socket total outside 1..255 gives none.
TEST_F(NestTest, NumbersBeyondTheArraysAreNeverWritten)
{
    // IgnoreRangeCheck lets the out-of-range numbers through the checks. The writers still keep
    // them out of the arrays: socket 9 is traced and skipped, and a total of 300 leaves the nest
    // with 0 sockets and no socket 0.
    IgnoreRangeCheck = 1;
    ErrRec rec;
    ASSERT_EQ(1, Create(std::string(kConfig) + ", " + Spec("SPEC-A", kHeader4, R"({"NESN": "9", "NESX": "1"}, )" + Sockets(4)),
                        {"NS-A1"}, &rec));
    EXPECT_EQ(1, Traced("PriSet1NestRec Pass over NESN:[9]"));
    ErrRec rec2;
    ASSERT_EQ(1, Create(std::string(kConfig) + ", " + Spec("SPEC-A", R"({"NESTSN": "300", "NESUNITID": "A"})", Sockets(4)),
                        {"NS-A1"}, &rec2));
    EXPECT_EQ(0, unit->GetNest(0)->SocketTotal);
    EXPECT_EQ(nullptr, unit->GetSocket(0, 0));
}

TEST_F(NestTest, BuiltInNest)
{
    ErrRec rec;
    // QWVYX is neither in NESTCONFIG nor given a spec, yet it yields a nest of its own with no
    // finding. That nest has head type 101 and one Standard socket.
    ASSERT_EQ(1, Create(kConfig, {"QWVYX"}, &rec));
    EXPECT_EQ(Findings{}, seen);
    const NestRec* r = unit->GetNest(0);
    ASSERT_NE(nullptr, r);
    EXPECT_STREQ("QWVYX", r->UnitID);
    EXPECT_EQ(101, r->HeadType);
    EXPECT_EQ(1, r->SocketTotal);
    EXPECT_STREQ("Standard", unit->GetSocket(0, 0)->SocketType);
}

TEST(NestQueries, ChuckPartHeightLimit)
{
    // Each case gives head type, nozzle length and depth in one integer unit. For example a depth
    // of 12000 on a 10000 nozzle gives the same limits as 10000 on 25000.
    struct Case {
        int16_t head;
        uint32_t nozzle, depth, limit, shortLimit;
    } const cases[] = {
        {8, 41000, 21000, 23800, 0},
        {8, 25000, 10000, 25400, 15490},
        {8, 10000, 12000, 25400, 15490},  // the depth above the nozzle length exposes nothing
        {17, 90000, 0, 0, 0},             // the limit stops at 0
        {4, 41000, 0, 25400, 0},
    };
    for (const Case& c : cases) {
        // Both outputs start at 1, so an output the call leaves unwritten fails the check.
        uint32_t limit = 1, shortLimit = 1;
        CUnitCoreNestData::GetChuckPartHeightLimit(c.head, c.nozzle, c.depth, &limit, &shortLimit);
        EXPECT_EQ(c.limit, limit) << c.nozzle << "/" << c.depth;
        EXPECT_EQ(c.shortLimit, shortLimit) << c.nozzle << "/" << c.depth;
    }
    // Tool type codes ignore case: "j73" is 3. An unknown type such as J7 is 0.
    EXPECT_EQ(3, CUnitCoreNestData::GetAutoToolTypeCode("j73"));
    EXPECT_EQ(0, CUnitCoreNestData::GetAutoToolTypeCode("J7"));
}

TEST_F(NestTest, SizeQueriesAskTheNozzleSpecification)
{
    CUnitCoreNozzleSpecData* spec = CUnitCoreNozzleSpecData::GetInstance(0);
    spec->Init();
    const std::string nozzles = R"("MACHINECONFIG.NOZZLEAVAIL": [
        {"NozzleAvailable": "Yes", "NCFNAME": "N1", "NSPNAME": "S1", "NSPNSIZD": "0", "NSPNSIZX": "3", "NSPNSIZY": "5",
         "NSPBSIZD": "1", "NCFNBL": "0", "NSPHTYPE": "WC59", "NSPNLENG": "20", "NCFNLT": "0", "NSPSOCK": "Standard",
         "NSPSPP": "NO", "NSPTIPPOS": "1"}])";
    // The nozzle specification is read first, from a job holding only NOZZLEAVAIL.
    LoadSections(nozzles);
    ErrRec rec;
    ASSERT_EQ(1, spec->CreNozzleSpecData(0, Data(), &rec));
    // The nest job repeats the NOZZLEAVAIL section, so the second spec reading below finds the
    // same N1. NestId 21002 puts N1 at socket index 1.
    ASSERT_EQ(1, Create(nozzles + ", " + std::string(kConfig) + ", " + Spec("SPEC-A", kHeader4, Sockets(4)) +
                            R"(, "MACHINECONFIG.NESTSETUP": [{"NestId": "21002", "NCFNAME": "N1"}])",
                        {"NS-A1"}, &rec));
    ASSERT_EQ(1, spec->CreNozzleSpecData(0, Data(), &rec));  // the nest reading shares the program area
    // N1's size Y of 5 falls within 4.9..5.1. Changing the fifth argument from 0 to 1 turns the
    // same call from a match to none.
    EXPECT_EQ(1, unit->IsExistNzlSizeInNestSetup(0, 4.9, 5.1, 0, 0, -1, 1, 0));
    EXPECT_EQ(0, unit->IsExistNzlSizeInNestSetup(0, 4.9, 5.1, 0, 1, -1, 1, 0));  // tip position 1
    EXPECT_EQ(0, unit->IsNzlSizeWithTipInNestSetup(0, 4.9, 5.1, 0, 1, -1, 1, 0));
    EXPECT_EQ(1, unit->IsNzlSizeWithTipInNestSetup(0, 8.0, 9.0, 0, 1, -1, 1, 0));  // no nozzle of the size
    // NSPNLENG "20" compares as 20000, so a length of 21000 finds no same nozzle.
    EXPECT_EQ(1, unit->IsExistSameNzlInNestSetup(0, 20000, "n1", -1));
    EXPECT_EQ(0, unit->IsExistSameNzlInNestSetup(0, 21000, "n1", -1));
}

// ---- Tool stations ------------------------------------------------------------------------

class ToolStationTest : public NozzleUnitTest {
protected:
    // Tool stations are read without setting a module number or initialising the unit.
    void SetUp() override
    {
        NozzleUnitTest::SetUp();
        unit = CUnitCoreToolStationSpecData::GetInstance(0);
        ASSERT_NE(nullptr, unit);
    }
    // One configured station, TS-1 of spec TSPEC with a single Tool socket, and up to two station
    // names.
    int Create(const std::string& header, std::initializer_list<const char*> names, ErrRec* rec)
    {
        LoadSections(R"("MACHINECONFIG.NESTCONFIG": [{"NECNICK": "TS-1", "NECNAME": "TSPEC"}], )" +
                     Spec("TSPEC", header,
                          R"({"NESN": "1", "NESX": "0", "NESY": "0", "NESH": "0", "NESQ": "0", "NESST": "Tool"})"));
        char n[2][36] = {};
        int i = 0;
        for (const char* name : names) std::strncpy(n[i++], name, 35);
        return unit->CreateToolStationSpecData(0, n, Data(), rec);
    }
    CUnitCoreToolStationSpecData* unit = nullptr;
};

TEST_F(ToolStationTest, SizesAndCalibration)
{
    ErrRec rec;
    // NESLENTOP 12.7 is kept as 12.0. NESLENBTM 700 is reported (0x553F) and kept as 0. An empty
    // NESTDSCPOSX gives 0x5550, and the J6 tool type of the NOZZLEID section gives 0x554B. "K4/K7"
    // reads as module type 1.
    ASSERT_EQ(1, Create(R"({"NESTSN": "1", "NESUNITID": "T1", "NESUSEMODULE": "K4/K7", "NESUSESTAGE": "Feeder/Tray",
                            "NESLENTOP": "12.7", "NESLENBTM": "700", "NESTDSCPOSX": "", "NESTDSCPOSY": "1"})",
                        {"TS-1"}, &rec));
    EXPECT_EQ((Findings{{0x553F, 0, {"TSPEC", "700"}}, {0x5550, 0, {"TSPEC", ""}}, {0x554B, 0, {"TSPEC", "J6"}}}),
              seen);
    const ToolStationRec* r = unit->GetStation(0);
    ASSERT_NE(nullptr, r);
    EXPECT_DOUBLE_EQ(12.0, r->SizeTop);
    EXPECT_DOUBLE_EQ(0.0, r->SizeBottom);
    EXPECT_EQ(1, r->SizeGiven);
    EXPECT_EQ(1, r->ModuleType);

    ErrRec rec2;
    ASSERT_EQ(1, Create(R"({"NESTSN": "1", "NESUNITID": "T1", "NESUSEMODULE": "K4", "NESUSESTAGE": "Feeder/Tray",
                            "NESLENTOP": "700", "NESTDSCPOSX": "1", "NESTDSCPOSY": "1"})",
                        {"TS-1"}, &rec2));
    // Only the first two findings are checked: the plain "K4" is refused with 0x551C, and a top
    // length of 700 gives 0x553E and stays 0.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ((Reported{0x551C, 0, {"TSPEC", "K4"}}), seen[0]);
    EXPECT_EQ((Reported{0x553E, 0, {"TSPEC", "700"}}), seen[1]);
    EXPECT_DOUBLE_EQ(0.0, unit->GetStation(0)->SizeTop);
}

TEST_F(ToolStationTest, StationNamedNoneHasNoSocketsAtTheFront)
{
    ErrRec rec;
    // A station named "None" is no error.
    ASSERT_EQ(1, Create(R"({"NESTSN": "1"})", {"None"}, &rec));
    EXPECT_EQ(Findings{}, seen);
    int16_t total = -1;
    // The core unit still counts the spec's one socket. The front unit answers 0 for the same
    // station.
    EXPECT_EQ(1, unit->GetProgSocketTotal(0, &total, &rec));
    EXPECT_EQ(1, total);
    CUnitToolStationSpecData* front = CUnitToolStationSpecData::GetInstance(0);
    ASSERT_NE(nullptr, front);
    EXPECT_EQ(1, front->GetProgSocketTotal(0, &total, &rec));
    EXPECT_EQ(0, total);
}

TEST_F(ToolStationTest, NameMissingFromConfigIsReportedForEitherStation)
{
    ErrRec rec;
    // The missing name at the second station is reported just as the first would be, with 0x554F,
    // and creation fails.
    EXPECT_EQ(0, Create(R"({"NESTSN": "1"})", {"", "TS-9"}, &rec));
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(0x554Fu, seen[0].code);
}

// Sockets with the given Y values, X 1.
std::string SocketsAtY(std::initializer_list<const char*> ys)
{
    // Sockets numbered from 1 in the order given; for example {"0", "-60"} gives socket 1 at Y 0
    // and socket 2 at Y -60.
    std::string out;
    int n = 0;
    for (const char* y : ys) {
        out += (n ? ", " : "") + std::string(R"({"NESN": ")") + std::to_string(n + 1) + R"(", "NESX": "1", "NESY": ")" +
               y + R"(", "NESH": "0", "NESQ": "0", "NESST": "Standard"})";
        ++n;
    }
    return out;
}

// A socket lies in the head's way (2) when another socket is more than the
// head's pitch below it; 4 marks the socket after such a one; socket 0 is 1.
// Pitches: 56 for heads 1, 7, 9, 12, 26, 70 for 15, 50.5 for 21. Heads 5, 10
// and 19 set every socket of nest 1 to 1, the others to 0. Nest 3 (position
// 2) follows the pitch rule when it exists.
TEST_F(NestTest, SocketInterferenceByHeadPitch)
{
    ErrRec rec;
    const char* header2 = R"({"NESTSN": "2", "NESUNITID": "VQ98B", "NESUSEHEAD": "wc59", "NESUSEMODULE": "K4",
                              "NESUSESTAGE": "Tray"})";
    // With nest 1 at Ys 0, -60, -5, 10 and pitch 56, socket 3 sees -60 70 below it, so it is 2.
    // Socket 2 sees -60 only 55 below, so it is 0. Under pitch 70 the 70 no longer exceeds it, so
    // socket 3 is 0. Under 50.5 socket 2 is 2, and socket 3 gets 2 plus 4 for following it, which
    // is 6. Nest 3 at -60, 0 gives 2 for its second socket under 56, but 0 under 70.
    ASSERT_EQ(1, Create(R"("MACHINECONFIG.NESTCONFIG": [{"NECNICK": "NS-A1", "NECNAME": "SPEC-A"},
                                                         {"NECNICK": "NS-B3", "NECNAME": "SPEC-B"}], )" +
                            Spec("SPEC-A", kHeader4, SocketsAtY({"0", "-60", "-5", "10"})) + ", " +
                            Spec("SPEC-B", header2, SocketsAtY({"-60", "0"})),
                        {"NS-A1", "", "NS-B3"}, &rec));
    // The module record is read after the nests and must be allocated before RecordForTest is
    // used.
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(0);
    module->Init();
    ASSERT_EQ(1, module->PriAllocateMono(&rec));
    using S = std::vector<int16_t>;
    struct Case {
        int16_t head;
        S nest1, nest3;  // -1: left untouched
    } const cases[] = {
        {1, {1, 0, 0, 2}, {1, 2}},   {7, {1, 0, 0, 2}, {1, 2}},    {9, {1, 0, 0, 2}, {1, 2}},
        {12, {1, 0, 0, 2}, {1, 2}},  {26, {1, 0, 0, 2}, {1, 2}},   {15, {1, 0, 0, 0}, {1, 0}},
        {21, {1, 0, 2, 6}, {1, 2}},  {5, {1, 1, 1, 1}, {-1, -1}},  {10, {1, 1, 1, 1}, {-1, -1}},
        {19, {1, 1, 1, 1}, {-1, -1}}, {0, {0, 0, 0, 0}, {-1, -1}}, {2, {0, 0, 0, 0}, {-1, -1}},
        {13, {0, 0, 0, 0}, {-1, -1}}, {101, {0, 0, 0, 0}, {-1, -1}},
    };
    auto statuses = [&](int position, int n) {
        S out;
        for (int k = 0; k < n; ++k) {
            int16_t v = -9;
            EXPECT_EQ(1, unit->GetProgSocketInterfereStatus(position, k, &v, &rec));
            out.push_back(v);
        }
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("head " + std::to_string(c.head));
        // Every status is set to -1 first, so sockets a head leaves alone read -1 instead of the
        // previous case's value.
        for (int k = 0; k < 4; ++k) ASSERT_EQ(1, unit->SetProgSocketInterfereStatus(0, k, -1, &rec));
        for (int k = 0; k < 2; ++k) ASSERT_EQ(1, unit->SetProgSocketInterfereStatus(2, k, -1, &rec));
        module->RecordForTest()->HeadType1 = c.head;
        seen.clear();
        ErrRec r;
        EXPECT_EQ(1, module->SetNestSocketInterfereStatus(&r));
        EXPECT_EQ(0u, r.ErrCode);
        EXPECT_EQ(c.nest1, statuses(0, 4));
        EXPECT_EQ(c.nest3, statuses(2, 2));
        EXPECT_EQ(Findings{}, seen);
    }
}

// Without a readable nest 1 (none, or one without sockets), or with nest 3
// named but not configured, the check stops with 0x5401 and reports nothing.
TEST_F(NestTest, SocketInterferenceFailsWithoutNestData)
{
    struct Case {
        const char* what;
        const char* names[3];
        int16_t head;
    } const cases[] = {
        {"no nest 1", {"", "", ""}, 1},
        {"no nest 1, all-1 head", {"", "NS-A1", ""}, 10},
        {"no nest 1, other head", {"", "", ""}, 2},
        {"nest 3 not configured", {"NS-A1", "", "NS-ZZ"}, 1},
        {"nest 1 without sockets", {"NS-S0", "", ""}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an initialised nest unit, so positions filled by an earlier case
        // cannot make nest 1 readable.
        unit->Init();
        ErrRec rec;
        // SPEC-0 declares a total of 0 and no socket records, which gives the nest without
        // sockets.
        ASSERT_EQ(1, Create(R"("MACHINECONFIG.NESTCONFIG": [{"NECNICK": "NS-A1", "NECNAME": "SPEC-A"},
                                                             {"NECNICK": "NS-S0", "NECNAME": "SPEC-0"}], )" +
                                Spec("SPEC-A", kHeader4, Sockets(4)) + ", " +
                                Spec("SPEC-0", R"({"NESTSN": "0", "NESUNITID": "S0"})", ""),
                            {c.names[0], c.names[1], c.names[2]}, &rec));
        CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(0);
        module->Init();
        ASSERT_EQ(1, module->PriAllocateMono(&rec));
        module->RecordForTest()->HeadType1 = c.head;
        seen.clear();
        ErrRec r;
        EXPECT_EQ(0, module->SetNestSocketInterfereStatus(&r));
        EXPECT_EQ(0x5401u, r.ErrCode);
        EXPECT_EQ(Findings{}, seen);
    }
}

// Which heads may use a nest: head 1 alone on the shared stages, or when the
// other head does not fit; both heads unless a nozzle-series nest stands at
// either position.
TEST_F(NestTest, NestUsableByOneOrBothHeads)
{
    ErrRec rec;
    const char* header = R"({"NESTSN": "2", "NESUNITID": "NS2", "NESUSEHEAD": "wc59", "NESUSEMODULE": "K4",
                             "NESUSESTAGE": "Tray"})";
    // N-A uses a two-socket spec at positions 0 and 1, and it is not a nozzle-series nest.
    ASSERT_EQ(1, Create(R"("MACHINECONFIG.NESTCONFIG": [{"NECNICK": "N-A", "NECNAME": "SPEC-B"}], )" +
                            Spec("SPEC-B", header, Sockets(2)),
                        {"N-A", "N-A"}, &rec));
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(0);
    module->Init();
    ASSERT_EQ(1, module->PriAllocateMono(&rec));
    ModuleRec& m = *module->RecordForTest();
    struct Case {
        int16_t head1, head2, stage1;
        int head1Only, both;  // for head index 0
    } const cases[] = {
        {2, 7, 4, 1, 1},  // shared heads on stage 4
        {2, 7, 1, 0, 1},  // another stage: head 1 has a nest of its own
        {0, 4, 1, 1, 1},  // no head 1; head 2 does not fit the nest
        {0, 2, 1, 0, 1},  // no head 1; head 2 fits it
        {4, 0, 1, 0, 0},  // head 4 fits neither nest
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.head1) + "/" + std::to_string(c.head2) + " stage " + std::to_string(c.stage1));
        // The comma operator sets all three module fields for the case.
        m.HeadType1 = c.head1, m.HeadType2 = c.head2, m.StageType1 = c.stage1;
        EXPECT_EQ(c.head1Only, module->IsNestUsableByHead1Only(0));
        EXPECT_EQ(c.both, module->IsNestUsableByBothHeads(0));
    }
    // There is no head index 2, so the answer is 0.
    EXPECT_EQ(0, module->IsNestUsableByHead1Only(2));  // no such head

    // A nozzle-series nest at position 0: never both heads.
    ASSERT_EQ(1, Create(std::string(kConfig) + ", " + Spec("SPEC-A", kHeader4, Sockets(4)), {"NS-A1", "NS-A1"}, &rec));
    // The same heads that gave "both" above now give 0, because SPEC-A's nest stands at position
    // 0.
    m.HeadType1 = 2, m.HeadType2 = 7;
    EXPECT_EQ(0, module->IsNestUsableByBothHeads(0));
}

}  // namespace
