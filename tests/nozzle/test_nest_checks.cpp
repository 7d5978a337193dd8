// The nest checks: the module's holders and nests against the available
// nozzles, and a part against the nozzles (length, chuck range).
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "CUnitCoreFeederData.h"
#include "CUnitCoreHolderSetUpData.h"
#include "CUnitCoreLineConfigData.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCoreNestData.h"
#include "CUnitControlDataCheck.h"
#include "CUnitCoreNozzleSpecData.h"
#include "CUnitCoreToolSetUpData.h"
#include "CUnitCoreToolStationSpecData.h"
#include "NozzleFixture.h"
#include "PartDataFill.h"
#include "PartDataUnits.h"

namespace {

using testjob::Record;
using Params = std::vector<std::string>;

// Builds one NOZZLEAVAIL record that passes the nozzle checks with default items: spec name
// "SPEC-" plus the nickname, head type WC59, length 20, and a standard type and socket.
Record Nozzle(const std::string& name, Record over = {})
{
    Record r{{"NozzleAvailable", "Yes"}, {"NCFNAME", name},     {"NSPNAME", "SPEC-" + name}, {"NSPNSIZD", "1.0"},
             {"NSPNSIZX", "0"},          {"NSPNSIZY", "0"},     {"NSPTYPE", "Standard"},     {"NSPBSIZD", "2"},
             {"NCFNBL", "0.1"},          {"NSPHTYPE", "WC59"},  {"NSPNLENG", "20"},          {"NCFNLT", "0.1"},
             {"NSPSOCK", "Standard"},    {"NSPSPP", "NO"}};
    // Each entry of over replaces the default of that key or adds a new key, so a test names only
    // the items it varies.
    for (const auto& [k, v] : over) r[k] = v;
    return r;
}

class NestChecks : public NozzleUnitTest {
protected:
    // Module 1 is selected after the base set-up, since Build and BuildTool write their only
    // module as MACHINECONFIG.MODULES.1.
    void SetUp() override
    {
        NozzleUnitTest::SetUp();
        SetModuleNo(1);
    }
    // The part numbers and shapes installed by OnePart are emptied here so they cannot carry over
    // into the next test.
    void TearDown() override
    {
        partfill::SetPartNums({});
        partfill::SetShapes({});
        NozzleUnitTest::TearDown();
    }
    // Module 1 with head type head1 and two nests of two sockets (nozzles
    // named by sockets, "" for none), the nozzles and the holders.
    void Build(const std::string& head1, const std::vector<Record>& nozzles, const std::vector<Record>& holders,
               const std::vector<std::string>& sockets = {}, const std::vector<Record>& feeders = {})
    {
        // The job is written section by section and loaded into store. The data units are then
        // created from it in a fixed order: line and module, nozzle specs, holders, nest, and
        // feeders last.
        testjob::JobBuilder b;
        b.Section(15, "MODEL_LIST", "MODEL_LIST.MODEL_LIST", {{{"MODEL", "ZX"}, {"TYPE", "ZEP"}}});
        b.Section(17, "ZX", "MACHINECONFIG.GENERAL",
                  {{{"PanelFlow", "0"}, {"ModuleCount", "1"}, {"ConveyorMode", "0"}, {"TargetConveyor", "0"}}});
        b.Section(17, "ZX", "MACHINECONFIG.PROCESS",
                  {{{"AreaTolerance", "1.0"}, {"PitchTolerance", "1.0"}, {"PnlRotation", "0"}, {"PassMode", "0"},
                    {"SoftlandingSpeed", "1.0"}, {"PostSoftlandingAcceleration", "1.0"}}});
        b.Section(17, "ZX", "MACHINECONFIG.MODULES.1.GENERAL",
                  {{{"ModuleType", "502"}, {"HeadType1", head1}, {"StageType1", "2"}, {"Nest1", "N1"}}});
        b.Section(17, "ZX", "MACHINECONFIG.MODULES.1.PROCESS",
                  {{{"PairedModuleProduction", "0"}, {"PanelStopPosOffsetForPair", "0"}}});
        // An empty nozzle or holder list writes no section at all, and the matching create call
        // below is skipped as well.
        if (!nozzles.empty()) b.Section(17, "ZX", "MACHINECONFIG.NOZZLEAVAIL", nozzles);
        if (!holders.empty()) b.Section(17, "ZX", "MACHINECONFIG.HOLDERSETUP", holders);
        const std::string spec = "MACHINECONFIG.NESTSPEC.NSPEC.";
        b.Section(17, "ZX", "MACHINECONFIG.NESTCONFIG", {{{"NECNICK", "N1"}, {"NECNAME", "NSPEC"}}});
        // The nest always gets at least two sockets. An empty sockets list still gives NESTSN 2,
        // with both sockets left without a set-up line.
        b.Section(17, "ZX", spec + "HEADER",
                  {{{"NESTSN", std::to_string(sockets.size() < 2 ? 2 : sockets.size())}, {"NESUNITID", "NS2"},
                    {"NESUSEHEAD", "WC59"}}});
        b.Section(17, "ZX", spec + "MARK", {{{"NESMKN", "1"}, {"NESMKX", "0.0"}, {"NESMKY", "0.0"}}});
        b.Section(17, "ZX", spec + "NOZZLEID", {{{"NESNZIDN", "1"}, {"NESNZIDX", "0.0"}, {"NESNZIDY", "0.0"}}});
        std::vector<Record> nest, setup;
        for (size_t i = 0; i < (sockets.size() < 2 ? 2 : sockets.size()); ++i) {
            const std::string n = std::to_string(i + 1);
            nest.push_back({{"NESN", n}, {"NESX", "0"}, {"NESY", "0"}, {"NESH", "0"}, {"NESQ", "0"}});
            // Only named sockets get a NESTSETUP line, and NestId 11001 + i ties the line to
            // socket i + 1. For example, index 200 gives NestId 11201.
            if (i < sockets.size() && !sockets[i].empty())
                setup.push_back({{"NestId", std::to_string(11001 + i)}, {"NCFNAME", sockets[i]}});
        }
        b.Section(17, "ZX", spec + "NEST", nest);
        if (!setup.empty()) b.Section(17, "ZX", "MACHINECONFIG.NESTSETUP", setup);
        if (!feeders.empty()) {
            b.Section(17, "ZX", "MACHINECONFIG.FEEDERSETUP", feeders);
            // The available feeder F8MM is the FeederName used by the feeder lines that the
            // load-check test passes in.
            b.Section(17, "ZX", "MACHINECONFIG.FEEDERAVAIL", {{{"FeederName", "F8MM"}}});
        }
        std::string error;
        ASSERT_TRUE(b.LoadInto(store, &error)) << error;
        ErrRec e;
        CUnitCoreModuleData* module = nullptr;
        // ASSERT_NO_FATAL_FAILURE makes a failed assertion inside ReadLineAndModule end Build at
        // this point.
        ASSERT_NO_FATAL_FAILURE(ReadLineAndModule(&module));
        // Every unit is taken as instance 0 and is initialised and cleared before it is created.
        // Tests call Build several times on the same instances, so records from the previous Build
        // must not remain.
        CUnitCoreNozzleSpecData* spec0 = CUnitCoreNozzleSpecData::GetInstance(0);
        spec0->Init();
        spec0->ClearInsideData();
        // The nozzle specs are created only when there are nozzles; otherwise the spec data stays
        // empty after the clear.
        if (!nozzles.empty()) {
            ASSERT_EQ(1, spec0->CreNozzleSpecData(0, Data(17, "ZX", "MACHINECONFIG"), &e));
        }
        CUnitCoreHolderSetUpData* hold = CUnitCoreHolderSetUpData::GetInstance(0);
        hold->Init();
        hold->ClearInsideData();
        const uint16_t counts[2] = {2, 0};
        if (!holders.empty()) {
            ASSERT_EQ(1, hold->CreateHolderSetupData(0, counts, Data(17, "ZX", "MACHINECONFIG"), &e));
        }
        unit = CUnitCoreNestData::GetInstance(0);
        unit->Init();
        unit->ClearInsideData();
        // Six nest-name slots of 36 characters are passed; only the first holds N1, the Nest1
        // named by module 1, and the rest are empty.
        char names[6][36] = {"N1"};
        ASSERT_EQ(1, unit->CreateNestData(0, names, Data(17, "ZX", "MACHINECONFIG"), &e)) << std::hex << e.ErrCode;
        CUnitCoreFeederData* fdr = CUnitCoreFeederData::GetInstance(0);
        fdr->Init();
        fdr->ClearInsideData();
        if (!feeders.empty()) {
            ASSERT_EQ(1, fdr->CreateFeederData(0, Data(17, "ZX", "MACHINECONFIG"), &e)) << std::hex << e.ErrCode;
        }
        // Findings raised while the data was being created are dropped, so each test sees only
        // what its checks report.
        seen.clear();
    }
    // One part number "P1" of shape "S1"; the rest of both as given.
    static void OnePart(partfill::Shape s, partfill::PartNum p = {})
    {
        // Any PartNum, ShapeIndex or ShapeName already set by the caller is overwritten.
        // ShapeIndex 0 points P1 at the single shape S1.
        p.PartNum = "P1";
        p.ShapeIndex = 0;
        partfill::SetPartNums({p});
        s.ShapeName = "S1";
        partfill::SetShapes({s});
    }
    // Part sets only the height and pin length, in millimetres. The checks below take the same
    // height in thousandths, so a part of 15.49 is passed as 15490.
    static void Part(double height, double pin = 0)
    {
        partfill::Shape s;
        s.Height = height;
        s.PinLength = pin;
        OnePart(s);
    }
    // Returns the codes of the recorded findings, in the order they were reported.
    std::vector<uint32_t> Codes() const
    {
        std::vector<uint32_t> c;
        for (const Reported& f : seen) c.push_back(f.code);
        return c;
    }

    // Set by Build or BuildTool; it is null until one of them has run.
    CUnitCoreNestData* unit = nullptr;
    // The error record handed to every check under test.
    ErrRec rec;
};

TEST_F(NestChecks, LargeCustomHolderNozzlesOfOneHeadInterfere)
{
    // Nozzle A varies its X size and nozzle B its Y size, while the other dimensions stay at 10
    // and 5. The pair 42 and 39 is reported as 0x560B with parameter "1"; the pair 40 and 40 is
    // not reported.
    struct Case {
        const char *a, *b;
        bool reported;
    } cases[] = {{"42", "39", true}, {"40", "40", false}};
    for (const Case& c : cases) {
        // Each Build replaces the whole job and every unit, so one case cannot see the nozzles of
        // another.
        Build("8",
              {Nozzle("BIG-A", {{"NSPTYPE", "Custom"}, {"NSPNSIZX", c.a}, {"NSPNSIZY", "10"}}),
               Nozzle("BIG-B", {{"NSPTYPE", "Custom"}, {"NSPNSIZX", "5"}, {"NSPNSIZY", c.b}})},
              {{{"HolderId", "11001"}, {"NCFNAME", "BIG-A"}}, {{"HolderId", "11002"}, {"NCFNAME", "BIG-B"}}});
        // The check returns 1 whether or not it reports anything. The result is read from seen,
        // not from the return value.
        EXPECT_EQ(1, unit->CheckHolderNozzleInterfere(&rec));
        if (c.reported)
            EXPECT_EQ((Findings{{0x560B, 0, {"1"}}}), seen) << c.a << " " << c.b;
        else
            EXPECT_EQ(Findings{}, seen) << c.a << " " << c.b;
    }
    // Head type 4 is never examined.
    Build("4",
          {Nozzle("BIG-A", {{"NSPTYPE", "Custom"}, {"NSPNSIZX", "45"}}),
           Nozzle("BIG-B", {{"NSPTYPE", "Custom"}, {"NSPNSIZX", "45"}})},
          {{{"HolderId", "11001"}, {"NCFNAME", "BIG-A"}}, {{"HolderId", "11002"}, {"NCFNAME", "BIG-B"}}});
    EXPECT_EQ(1, unit->CheckHolderNozzleInterfere(&rec));
    EXPECT_EQ(Findings{}, seen);
}

TEST_F(NestChecks, EachHolderTakesASocketOfItsOwn)
{
    // Both holders want NZ-1, but only socket 1 holds it. The second holder therefore finds no
    // socket of its own and is reported once as 0x5530, naming NZ-1.
    Build("8", {Nozzle("NZ-1")}, {{{"HolderId", "11001"}, {"NCFNAME", "NZ-1"}}, {{"HolderId", "11002"}, {"NCFNAME", "NZ-1"}}},
          {"NZ-1", ""});
    EXPECT_EQ(1, unit->CheckHeadSetupNozzleInNest(&rec));
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(0x5530u, seen[0].code);
    EXPECT_EQ("NZ-1", seen[0].params[0]);
    // With a second such socket both holders are served.
    Build("8", {Nozzle("NZ-1")}, {{{"HolderId", "11001"}, {"NCFNAME", "NZ-1"}}, {{"HolderId", "11002"}, {"NCFNAME", "NZ-1"}}},
          {"NZ-1", "nz-1"});
    // The second socket is spelled nz-1 and still serves, so socket nozzle names are matched
    // without regard to case.
    EXPECT_EQ(1, unit->CheckHeadSetupNozzleInNest(&rec));
    EXPECT_EQ(Findings{}, seen);
}

// A nest may hold 255 sockets: holders find their nozzles in the last ones,
// each socket taken once.
TEST_F(NestChecks, SocketsBeyondTheSeventyFourthAreSearchedAndTaken)
{
    // Two holders with the same nozzle need two different sockets that hold it.
    const std::vector<Record> holders{{{"HolderId", "11001"}, {"NCFNAME", "NZ-1"}},
                                      {{"HolderId", "11002"}, {"NCFNAME", "NZ-1"}}};
    // 255 sockets, all empty except indexes 200 and 254, which are sockets 201 and 255 with
    // NestIds 11201 and 11255.
    std::vector<std::string> sockets(255);
    sockets[200] = sockets[254] = "NZ-1";
    Build("8", {Nozzle("NZ-1")}, holders, sockets);
    EXPECT_EQ(1, unit->CheckHeadSetupNozzleInNest(&rec));
    EXPECT_EQ(Findings{}, seen);
    // With socket 201 emptied, only socket 255 is left for the two holders, so exactly one 0x5530
    // follows.
    sockets[200].clear();
    Build("8", {Nozzle("NZ-1")}, holders, sockets);
    EXPECT_EQ(1, unit->CheckHeadSetupNozzleInNest(&rec));
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(0x5530u, seen[0].code);
}

// The auto-tool head's tool holders against the nest: each needs a socket of
// its own with its nozzle and a tool type the nozzle is made for.
class ToolNestChecks : public NestChecks {
protected:
    // Head 25 with tool J6 in socket 1 of station TS-1; its holders take the
    // nozzles named, the nest N1 has a socket per entry of nest ("nozzle/tool").
    void BuildTool(const std::vector<std::string>& holders, const std::vector<std::string>& nest)
    {
        testjob::JobBuilder b;
        b.Section(15, "MODEL_LIST", "MODEL_LIST.MODEL_LIST", {{{"MODEL", "ZX"}, {"TYPE", "ZEP"}}});
        b.Section(17, "ZX", "MACHINECONFIG.GENERAL",
                  {{{"PanelFlow", "0"}, {"ModuleCount", "1"}, {"ConveyorMode", "0"}, {"TargetConveyor", "0"}}});
        b.Section(17, "ZX", "MACHINECONFIG.PROCESS",
                  {{{"AreaTolerance", "1.0"}, {"PitchTolerance", "1.0"}, {"PnlRotation", "0"}, {"PassMode", "0"},
                    {"SoftlandingSpeed", "1.0"}, {"PostSoftlandingAcceleration", "1.0"}}});
        // Head type 25 with autotool station TS-1 and tool J6 on module 1.
        b.Section(17, "ZX", "MACHINECONFIG.MODULES.1.GENERAL",
                  {{{"ModuleType", "502"}, {"HeadType1", "25"}, {"StageType1", "2"}, {"Nest1", "N1"},
                    {"AutotoolStation1", "TS-1"}, {"Autotool1", "J6"}}});
        b.Section(17, "ZX", "MACHINECONFIG.MODULES.1.PROCESS",
                  {{{"PairedModuleProduction", "0"}, {"PanelStopPosOffsetForPair", "0"}}});
        // NZ-T is made for tool type J6 and NZ-R for R7. These two nozzles are all that the
        // holders and nest entries can name.
        b.Section(17, "ZX", "MACHINECONFIG.NOZZLEAVAIL",
                  {Nozzle("NZ-T", {{"NSPATT", "J6"}}), Nozzle("NZ-R", {{"NSPATT", "R7"}})});
        std::vector<Record> holderRecords;
        // Every holder sits in station 1, socket 1, with HolderId 10001 + i.
        for (size_t i = 0; i < holders.size(); ++i)
            holderRecords.push_back({{"AutotoolStationNum", "1"}, {"AutotoolSocketNum", "1"},
                                     {"HolderId", std::to_string(10001 + i)}, {"NCFNAME", holders[i]}});
        b.Section(17, "ZX", "MACHINECONFIG.HOLDERSETUP", holderRecords);
        b.Section(17, "ZX", "MACHINECONFIG.NESTCONFIG",
                  {{{"NECNICK", "N1"}, {"NECNAME", "NSPEC"}}, {{"NECNICK", "TS-1"}, {"NECNAME", "TSPEC"}}});
        // Two nest specs are written: NSPEC for N1, with one socket per nest entry, and TSPEC for
        // station TS-1, with a single socket of type Tool.
        for (const char* spec : {"NSPEC", "TSPEC"}) {
            const std::string base = std::string("MACHINECONFIG.NESTSPEC.") + spec + ".";
            const bool tool = spec[0] == 'T';
            const size_t n = tool ? 1 : nest.size();
            b.Section(17, "ZX", base + "HEADER",
                      {{{"NESTSN", std::to_string(n)}, {"NESUNITID", "NS2"}, {"NESUSEHEAD", "WC59"}}});
            b.Section(17, "ZX", base + "MARK", {{{"NESMKN", "1"}, {"NESMKX", "0.0"}, {"NESMKY", "0.0"}}});
            b.Section(17, "ZX", base + "NOZZLEID", {{{"NESNZIDN", "1"}, {"NESNZIDX", "0.0"}, {"NESNZIDY", "0.0"}}});
            std::vector<Record> sockets;
            for (size_t i = 0; i < n; ++i) {
                Record r{{"NESN", std::to_string(i + 1)}, {"NESX", "0"}, {"NESY", "0"}, {"NESH", "0"}, {"NESQ", "0"}};
                if (tool) r["NESST"] = "Tool";
                else r["NESATT"] = nest[i].substr(nest[i].find('/') + 1);
                sockets.push_back(r);
            }
            b.Section(17, "ZX", base + "NEST", sockets);
        }
        std::vector<Record> setup;
        // Unlike Build, every nest entry gets a set-up line, even an empty one, whose NCFNAME is
        // then "".
        for (size_t i = 0; i < nest.size(); ++i)
            setup.push_back({{"NestId", std::to_string(11001 + i)}, {"NCFNAME", nest[i].substr(0, nest[i].find('/'))}});
        b.Section(17, "ZX", "MACHINECONFIG.NESTSETUP", setup);
        std::string error;
        ASSERT_TRUE(b.LoadInto(store, &error)) << error;
        ErrRec e;
        CUnitCoreModuleData* module = nullptr;
        ASSERT_NO_FATAL_FAILURE(ReadLineAndModule(&module));
        CUnitCoreNozzleSpecData* spec = CUnitCoreNozzleSpecData::GetInstance(0);
        spec->Init();
        spec->ClearInsideData();
        ASSERT_EQ(1, spec->CreNozzleSpecData(0, Data(17, "ZX", "MACHINECONFIG"), &e));
        CUnitCoreToolStationSpecData* stations = CUnitCoreToolStationSpecData::GetInstance(0);
        stations->Init();
        stations->ClearInsideData();
        // Two station-name slots are passed; only the first holds TS-1, the station named by the
        // module.
        char stationNames[2][36] = {"TS-1"};
        ASSERT_EQ(1, stations->CreateToolStationSpecData(0, stationNames, Data(17, "ZX", "MACHINECONFIG"), &e))
            << std::hex << e.ErrCode;
        CUnitCoreToolSetUpData* tools = CUnitCoreToolSetUpData::GetInstance(0);
        tools->Init();
        ASSERT_EQ(1, tools->CreateToolSetupData(0, Data(17, "ZX", "MACHINECONFIG"), &e)) << std::hex << e.ErrCode;
        unit = CUnitCoreNestData::GetInstance(0);
        unit->Init();
        unit->ClearInsideData();
        char names[6][36] = {"N1"};
        ASSERT_EQ(1, unit->CreateNestData(0, names, Data(17, "ZX", "MACHINECONFIG"), &e)) << std::hex << e.ErrCode;
        seen.clear();
    }
};

TEST_F(ToolNestChecks, ToolHoldersNeedSocketsOfTheirToolType)
{
    struct Case {
        const char* what;
        std::vector<std::string> holders, nest;
        std::vector<std::string> missing;
    } const cases[] = {
        {"each holder served", {"NZ-T", "NZ-T"}, {"NZ-T/J6", "nz-t/J6"}, {}},
        {"one socket for two holders", {"NZ-T", "NZ-T"}, {"NZ-T/J6", ""}, {"NZ-T"}},
        {"socket of another tool type", {"NZ-T"}, {"NZ-T/J73"}, {"NZ-T"}},
        {"nozzle made for another tool", {"NZ-R"}, {"NZ-R/J6"}, {"NZ-R"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuildTool(c.holders, c.nest);
        EXPECT_EQ(1, unit->CheckToolSetupNozzleInNest(&rec));
        std::vector<std::string> missing;
        for (const Reported& f : seen) {
            EXPECT_EQ(0x5530u, f.code);
            // Every finding carries the nozzle name first, an empty second parameter and "1"
            // third.
            EXPECT_EQ((Params{f.params[0], "", "1"}), f.params);
            missing.push_back(f.params[0]);
        }
        // Only the nozzle names are compared, in the order they were reported; one missing holder
        // gives one entry.
        EXPECT_EQ(c.missing, missing);
    }
}

TEST_F(NestChecks, OnlyTheFirstUnknownNestNozzleIsReported)
{
    // X1, X2 and X3 are all unknown nozzles, yet the check stops after X1 and reports only that
    // one as 0x5534.
    Build("8", {Nozzle("NZ-1")}, {}, {"X1", "NZ-1", "X2", "X3"});
    EXPECT_EQ(1, unit->CheckNestNozzleAvailable(&rec));
    EXPECT_EQ((Findings{{0x5534, 0, {"X1"}}}), seen);
}

TEST_F(NestChecks, ChuckNozzleGivesThePickableRange)
{
    // A chuck nozzle of length 25 and chuck depth 10.
    Build("8", {Nozzle("CH", {{"NSPSOCK", "Chuck"}, {"NSPNLENG", "25"}, {"NSPCKDEPTH", "10"}})}, {});
    Part(15.49);
    uint32_t required = 7;
    // A height of 15490 is refused with 0x5539. The finding carries the nozzle's length and depth,
    // the range 15.50 to 25.40, the shape, the height and the pin length. required keeps its
    // earlier value of 7.
    EXPECT_EQ(1, unit->PriGetNozzleLength(8, 0, "CH", 15490, 0, 0, &required, &rec));
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(0x5539u, seen[0].code);
    EXPECT_EQ((Params{"CH", " 25.0", " 10.0", "15.50", "25.40", "S1", "15.49", " 0.00"}), seen[0].params);
    EXPECT_EQ(7u, required);
    seen.clear();
    // At exactly 15500, the lower end of the reported range, there is no finding and required is
    // set to 0.
    EXPECT_EQ(1, unit->PriGetNozzleLength(8, 0, "CH", 15500, 0, 0, &required, &rec));
    EXPECT_EQ(Findings{}, seen);
    EXPECT_EQ(0u, required);
}

TEST_F(NestChecks, RequiredLengthOfHeadType3WithoutANozzleName)
{
    Build("3", {Nozzle("NZ-1")}, {});
    struct Case {
        double height;
        int answer;
        uint32_t required;
    } cases[] = {{3.0, 1, 15500}, {10.0, 1, 8500}, {13.5, 0, 65535}};
    for (const Case& c : cases) {
        Part(c.height);
        uint32_t required = 0;
        // Head type 3 is checked without naming a nozzle. The return value and required come from
        // the part height alone.
        EXPECT_EQ(c.answer, unit->CheckPartHeightByNozzle(3, 0, &required, &rec)) << c.height;
        EXPECT_EQ(c.required, required) << c.height;
    }
    EXPECT_EQ(Findings{}, seen);
}

TEST_F(NestChecks, StandardNozzleOfTheWrongLengthOnHead8)
{
    Build("8", {Nozzle("NZ18", {{"NSPNLENG", "18"}})}, {});
    Part(20.0);
    uint32_t required = 0;
    // A height of 20000 is accepted and required becomes the nozzle's own length of 18000. A
    // height of 15000 returns 0 and is reported once as 0x5536, naming the shape and the nozzle.
    EXPECT_EQ(1, unit->PriGetNozzleLength(8, 0, "NZ18", 20000, 0, 0, &required, &rec));
    EXPECT_EQ(18000u, required);
    EXPECT_EQ(0, unit->PriGetNozzleLength(8, 0, "NZ18", 15000, 0, 0, &required, &rec));
    EXPECT_EQ((Findings{{0x5536, 0, {"S1", "NZ18"}}}), seen);
}

TEST_F(NestChecks, PartWithPlacingCheckNeedsASideCheckNozzle)
{
    // The two passes differ only in NSPTIPPOS. With 0 no finding follows; with 1 the part is
    // reported as 0x553B.
    for (const char* tip : {"0", "1"}) {
        Build("3", {Nozzle("NZ-1", {{"NSPNLENG", "15.5"}, {"NSPTIPPOS", tip}, {"NSPHTYPE", "WN56"}})}, {}, {"NZ-1", ""});
        // The part sensor flag is set on the module record after each Build, which re-creates the
        // module.
        CUnitCoreModuleData::GetInstance(0)->RecordForTest()->PartSensor1 = 1;
        partfill::Shape s;
        s.Height = 1.0;
        s.NzlMinDiameter = 0.5;
        s.NzlMaxDiameter = 2.0;
        s.PlaceCheck = 1;
        OnePart(s);
        EXPECT_EQ(1, unit->IsExistNeedNozzle(3, 0, 0, &rec));
        if (std::string(tip) == "0") {
            EXPECT_EQ(Findings{}, seen);
            continue;
        }
        ASSERT_EQ(1u, seen.size());
        EXPECT_EQ(0x553Bu, seen[0].code);
        // The parameters are an empty first field, the diameter range 0.500 to 2.000, the nozzle
        // length 15.500, the shape and the part.
        EXPECT_EQ((Params{"", "0.500", "2.000", "15.500", "S1", "P1"}), seen[0].params);
        // Never under IgnoreRangeCheck.
        seen.clear();
        // The flag is reset right after the call so the rest of the test runs with range checks
        // on.
        IgnoreRangeCheck = 1;
        EXPECT_EQ(1, unit->IsExistNeedNozzle(3, 0, 0, &rec));
        IgnoreRangeCheck = 0;
        EXPECT_EQ(Findings{}, seen);
    }
}

TEST_F(NestChecks, NestNozzlesAgainstHeadToolAndSocketType)
{
    // Head type 3 with nest sockets NZ-W (WN56), NZ-X (WC59), TL-1 (type Tool, head type WC59 by
    // default) and UNKNOWN, which is not in the nozzle list.
    Build("3", {Nozzle("NZ-W", {{"NSPHTYPE", "WN56"}}), Nozzle("NZ-X", {{"NSPHTYPE", "WC59"}}),
                Nozzle("TL-1", {{"NSPTYPE", "Tool"}})},
          {}, {"NZ-W", "NZ-X", "TL-1", "UNKNOWN"});
    EXPECT_EQ(1, unit->IsNozzleMatchForHeadType(&rec));
    std::vector<std::string> reported;
    for (const Reported& f : seen) {
        EXPECT_EQ(0x553Au, f.code);
        EXPECT_EQ("W56", f.params[0]);
        reported.push_back(f.params[1]);
    }
    // The unknown nozzle is left to the availability check; fitting type 1 passes.
    EXPECT_EQ((std::vector<std::string>{"NZ-X", "TL-1"}), reported);
    seen.clear();
    // Both TL-1 and UNKNOWN are reported as 0x5545 with "Tool"; the two known standard nozzles are
    // not reported.
    EXPECT_EQ(1, unit->CheckToolInNozzleStation(&rec));
    EXPECT_EQ((Findings{{0x5545, 0, {"TL-1", "Tool"}}, {0x5545, 0, {"UNKNOWN", "Tool"}}}), seen);
    seen.clear();
    // No socket names an autotool type: a nozzle without one matches, an unknown one counts as 5.
    EXPECT_EQ(1, unit->CheckNozzleSocketType(&rec));
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(0x5546u, seen[0].code);
    // The parameters are "1", the nest N1, "4", an empty field and "Unknown".
    EXPECT_EQ((Params{"1", "N1", "4", "", "Unknown"}), seen[0].params);
}

TEST_F(NestChecks, LoadCheckPartWithATinyStandardNozzle)
{
    // A WR57 nozzle sits in a socket on head type 8, for a part whose nozzle diameter range is 0.5
    // to 1.0.
    Build("8", {Nozzle("NZ-1", {{"NSPHTYPE", "WR57"}})}, {}, {"NZ-1", ""});
    partfill::Shape s;
    s.NzlMinDiameter = 0.5;
    s.NzlMaxDiameter = 1.0;
    s.LoadCheck = 1;
    OnePart(s);
    // The same part fails with LoadCheck set and passes once LoadCheck is cleared.
    EXPECT_EQ(0, unit->PriCheckLoadCheckNozzleSize(0));
    s.LoadCheck = 0;
    OnePart(s);
    EXPECT_EQ(1, unit->PriCheckLoadCheckNozzleSize(0));
}

// The feeders are found by their key: of two set-up lines with one key, the
// first one's part is the one judged.
TEST_F(NestChecks, LoadCheckNozzleSizeFindsFeedersByTheirKey)
{
    // Both feeder lines share FeederId 11001 unless the caller changes it afterwards.
    auto line = [](const char* part, const char* refs) {
        return Record{{"SlotAvailable", "1"}, {"FeederId", "11001"}, {"SubSlot", "0"}, {"FeederName", "F8MM"},
                      {"PartNumber", part},   {"Skip", "0"},          {"RefList", refs}};
    };
    Build("8", {Nozzle("NZ-1", {{"NSPHTYPE", "WR57"}})}, {}, {"NZ-1", ""}, {line("P0", "1"), line("P1", "2")});
    partfill::PartNum p0, p1;
    // P0 uses shape S0, which has no size limits. P1 uses the load-checked shape S1 with the 0.5
    // to 1.0 range that fails on this nozzle.
    p0.PartNum = "P0", p0.ShapeIndex = 0;
    p1.PartNum = "P1", p1.ShapeIndex = 1;
    partfill::SetPartNums({p0, p1});
    partfill::Shape fits, tiny;
    fits.ShapeName = "S0";
    tiny.ShapeName = "S1", tiny.NzlMinDiameter = 0.5, tiny.NzlMaxDiameter = 1.0, tiny.LoadCheck = 1;
    partfill::SetShapes({fits, tiny});
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(0);
    ErrRec e;
    ASSERT_EQ(1, feeders->SetPrgdFdrPrtNumIndex(0, 0, &e));
    ASSERT_EQ(1, feeders->SetPrgdFdrPrtNumIndex(1, 1, &e));
    ASSERT_EQ(0, unit->PriCheckLoadCheckNozzleSize(1));  // the second line's part would fail
    // With both lines under key 11001, the first line's part P0 is judged and nothing is reported.
    EXPECT_EQ(1, unit->CheckLoadCheckNozzleSize(&rec));
    // gtest streams the message only when the expectation fails, which means seen is not empty, so
    // seen[0] is read only then.
    EXPECT_TRUE(seen.empty()) << std::hex << seen[0].code;
    // The same lines with their own keys: the second one is judged and reported.
    Record second = line("P1", "2");
    second["FeederId"] = "11002";
    Build("8", {Nozzle("NZ-1", {{"NSPHTYPE", "WR57"}})}, {}, {"NZ-1", ""}, {line("P0", "1"), second});
    partfill::SetPartNums({p0, p1});
    partfill::SetShapes({fits, tiny});
    // Repeated because the second Build re-creates the feeder data.
    ASSERT_EQ(1, feeders->SetPrgdFdrPrtNumIndex(0, 0, &e));
    ASSERT_EQ(1, feeders->SetPrgdFdrPrtNumIndex(1, 1, &e));
    EXPECT_EQ(1, unit->CheckLoadCheckNozzleSize(&rec));
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(0x5533u, seen[0].code);
    // The second line, now keyed 11002, is judged on its own. Its shape S1 is reported as 0x5533
    // with the 0.500 to 1.000 range.
    EXPECT_EQ((Params{"S1", "", "0.500", "1.000"}), seen[0].params);
}

TEST_F(NestChecks, SkewCheckedPartHeightPartGivesTheModuleCode)
{
    Build("13", {Nozzle("NZ-1", {{"NSPNLENG", "15.5"}, {"NSPTIPPOS", "1"}, {"NSPHTYPE", "WN56"}})}, {}, {"NZ-1", ""});
    // The part sensor is switched on for head type 13, with a tip-position 1 nozzle of length
    // 15.5.
    CUnitCoreModuleData::GetInstance(0)->RecordForTest()->PartSensor1 = 1;
    partfill::PartNum p;
    p.SkewCheck = 1;
    partfill::Shape s;
    s.Height = 1.0;
    s.NzlMinDiameter = 0.5;
    s.NzlMaxDiameter = 2.0;
    s.PartHeightCheck = 1;
    OnePart(s, p);
    EXPECT_EQ(1, unit->IsExistNeedNozzle(13, 0, 0, &rec));
    ASSERT_EQ(1u, seen.size());
    // Only the low 16 bits of the code are compared. Unlike the place-check finding, the fourth
    // parameter is empty here instead of the nozzle length.
    EXPECT_EQ(0xAB72u, seen[0].code & 0xFFFF);
    EXPECT_EQ((Params{"", "0.500", "2.000", "", "S1", "P1"}), seen[0].params);
}

TEST_F(NestChecks, ClawAndCustomNozzleRules)
{
    // A claw nozzle with claw heights 10 and 12, and a custom nozzle 37 wide on head type 6.
    Build("6",
          {Nozzle("CLAW", {{"NSPSOCK", "Claw"}, {"NSPCL1H", "10"}, {"NSPCL2H", "12"}}),
           Nozzle("BIG", {{"NSPTYPE", "Custom"}, {"NSPNSIZX", "37"}, {"NSPNSIZY", "10"}})},
          {});
    Part(8.0, 2.0);
    // 8000 + 12000 + 2000 within 50000.
    EXPECT_EQ(1, unit->PriCheckClawHeight(6, 0, 0, "CLAW", 8000, 2000, 0, &rec));
    // The claw rule gives the same accepted result on head type 8.
    EXPECT_EQ(1, unit->PriCheckClawHeight(8, 0, 0, "CLAW", 8000, 2000, 0, &rec));
    EXPECT_EQ(Findings{}, seen);
    // A custom nozzle larger than 36 mm on head 8: parts up to 6 mm only.
    EXPECT_EQ(1, unit->PriCheckPartSize(8, 0, "BIG", 5000, 1000, &rec));
    // A pin of 1000 with a height of 5000 reaches 6000 and passes. One more thousandth is refused
    // as 0x5538, with the height and pin shown as 5.00 and 1.00.
    EXPECT_EQ(0, unit->PriCheckPartSize(8, 0, "BIG", 5000, 1001, &rec));
    EXPECT_EQ((Findings{{0x5538, 0, {"S1", "BIG", "5.00", "1.00"}}}), seen);
    // On head type 4 the same oversized part is accepted, so the size limit is applied to head
    // type 8 but not head type 4.
    EXPECT_EQ(1, unit->PriCheckPartSize(4, 0, "BIG", 5000, 1001, &rec));
}

}  // namespace
