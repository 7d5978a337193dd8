// Line configuration, group devices and paint diameters: reading from job
// text through the test host's store, the getters, the check, and the failed
// job accesses through a small job-server fake.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "CPrgAlloc.h"
#include "CUnitControlDataCheck.h"
#include "CUnitCoreGroupDeviceData.h"
#include "CUnitCoreLineConfigData.h"
#include "CUnitCorePaintDiameterData.h"
#include "CUnitGroupDeviceData.h"
#include "CUnitLineConfigData.h"
#include "CUnitPaintDiameterData.h"
#include "CheckerFixture.h"
#include "ChkTrace.h"
#include "DRamTestSupport.h"
#include "JobAccess.h"
#include "JobBuilder.h"
#include "JobStore.h"
#include "FakeJobServer.h"
#include "KncJobApi.h"
#include "UnitReadFixture.h"

namespace {

// ---- Fixture ----------------------------------------------------------------------

class DeviceUnitTest : public testhost::UnitReadTest {
protected:
    void SetUp() override
    {
        UnitReadTest::SetUp();
        fakejob::S() = {};
        Mark();
    }

    // Replaces the job by one with these blocks (JSON list items).
    void Load(const std::string& blocks)
    {
        std::string error;
        ASSERT_TRUE(testjob::LoadBlocks(store, blocks, &error)) << error;
    }
    // Local data of a block, as the creators make it.
    static int32_t Data(int kind, const char* block, const char* subName)
    {
        int32_t b = 0;
        int32_t data = 0;
        ErrRec e;
        EXPECT_EQ(1, JobIfReadBlock(-1, kind, block, subName, &b, &e));
        EXPECT_EQ(1, JobIfLocalCreateData(b, &data, &e));
        return data;
    }
    // Job-server mode on the fake; the local data handle to pass.
    static int32_t UseServer()
    {
        SetKncJobApi(fakejob::Api());
        SetJobSource(0, JOB_SOURCE_SERVER);
        return 7;
    }

    void Mark()
    {
        errors = engine->RunErrorCount();
        traceFrom = dramtest::TraceBodies().size();
    }
    int Reports() const { return engine->RunErrorCount() - errors; }
    std::vector<std::string> Trace() const
    {
        auto all = dramtest::TraceBodies();
        return {all.begin() + static_cast<long>(traceFrom), all.end()};
    }
    int Traced(const std::string& line) const
    {
        int n = 0;
        for (const std::string& l : Trace()) n += l == line;
        return n;
    }
    // Codes put into the record by SetError or SetUnitError since Mark.
    std::vector<uint32_t> CodesSet() const
    {
        std::vector<uint32_t> out;
        for (const std::string& l : Trace()) {
            for (const char* head : {"New UnitErr:0x", "  ErrCode   = "}) {
                if (l.rfind(head, 0) == 0) out.push_back(static_cast<uint32_t>(std::strtoul(l.c_str() + std::strlen(head), nullptr, 16)));
            }
        }
        return out;
    }

    int errors = 0;
    size_t traceFrom = 0;
};

using Codes = std::vector<uint32_t>;

// ---- Line configuration ----------------------------------------------------------

std::string ModelList(const std::string& records)
{
    return R"({"kind": 15, "name": "MODEL_LIST", "sections": {"MODEL_LIST.MODEL_LIST": [)" + records + "]}}";
}

class LineConfigTest : public DeviceUnitTest {
protected:
    void SetUp() override
    {
        DeviceUnitTest::SetUp();
        unit = CUnitCoreLineConfigData::GetInstance(0);
        ASSERT_NE(nullptr, unit);
        unit->ClearInsideData();
    }
    int16_t Type()
    {
        int16_t t = -1;
        ErrRec e;
        EXPECT_EQ(1, unit->GetProgMachineType(&t, &e));
        return t;
    }
    CUnitCoreLineConfigData* unit = nullptr;
};

TEST_F(LineConfigTest, MachineTypeFromTheModelList)
{
    struct Case {
        const char* name;
        const char* records;
        const char* model;
        int answer;
        int16_t type;
        Codes codes;  // reported, in order (each one report)
    } const cases[] = {
        {"orb lower case after an unknown type", R"({"MODEL": "ZX", "TYPE": "ABC"}, {"MODEL": "zx", "TYPE": "orb"})",
         "ZX", 1, MACHINE_TYPE_ORB, {}},
        {"zep, model compared ignoring case", R"({"MODEL": "Other", "TYPE": "ORB"}, {"MODEL": "Zx", "TYPE": "Zep"})",
         "zX", 1, MACHINE_TYPE_ZEP, {}},
        {"first known type wins", R"({"MODEL": "ZX", "TYPE": "ZEP"}, {"MODEL": "ZX", "TYPE": "ORB"})", "ZX", 1,
         MACHINE_TYPE_ZEP, {}},
        {"model not listed", R"({"MODEL": "Other", "TYPE": "ZEP"})", "ZX", 0, MACHINE_TYPE_NONE, {0x5420}},
        {"only unknown types", R"({"MODEL": "ZX", "TYPE": "XYZ"})", "ZX", 0, MACHINE_TYPE_NONE, {0x5420}},
        {"no records", "", "ZX", 0, MACHINE_TYPE_NONE, {0x5420}},
        {"record without MODEL", R"({"TYPE": "ZEP"}, {"MODEL": "ZX", "TYPE": "ZEP"})", "ZX", 0, MACHINE_TYPE_NONE,
         {0x5420}},
        {"model's record without TYPE", R"({"MODEL": "ZX"}, {"MODEL": "ZX", "TYPE": "ZEP"})", "ZX", 0,
         MACHINE_TYPE_NONE, {0x5420}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(ModelList(c.records));
        unit->ClearInsideData();
        Mark();
        testhost::Clear();
        ErrRec rec;
        EXPECT_EQ(c.answer, unit->CreateLineConfigData(0, Data(15, "MODEL_LIST", "MODEL_LIST"), c.model, &rec));
        EXPECT_EQ(c.type, Type());
        EXPECT_EQ(c.codes, CodesSet());
        EXPECT_EQ(static_cast<int>(c.codes.size()), Reports());
        EXPECT_EQ(0u, rec.ErrCode);  // reported and cleared
        const std::vector<std::string> unknown = {"E:Error : 80005420", "L:Unable to specify machine type."};
        EXPECT_EQ(c.codes.empty() ? std::vector<std::string>{} : unknown, testhost::Texts());
    }
}

TEST_F(LineConfigTest, NoLocalDataKeepsTheTypeAndNoSectionIsAFailedAccess)
{
    Load(ModelList(R"({"MODEL": "ZX", "TYPE": "ORB"})"));
    ErrRec rec;
    ASSERT_EQ(1, unit->CreateLineConfigData(0, Data(15, "MODEL_LIST", "MODEL_LIST"), "ZX", &rec));
    EXPECT_EQ(1, unit->CreateLineConfigData(0, 0, "ZX", &rec));
    EXPECT_EQ(MACHINE_TYPE_ORB, Type());
    EXPECT_EQ(0, Reports());

    EXPECT_EQ(0, unit->ClearInsideData());
    EXPECT_EQ(MACHINE_TYPE_NONE, Type());

    Load(R"({"kind": 15, "name": "MODEL_LIST", "sections": {"MODEL_LIST.OTHER": []}})");
    Mark();
    EXPECT_EQ(0, unit->CreateLineConfigData(0, Data(15, "MODEL_LIST", "MODEL_LIST"), "ZX", &rec));
    EXPECT_EQ(1, Reports());
    EXPECT_EQ(1, Traced("!!!!! KncJobLocalOpenSection"));
    EXPECT_EQ(MACHINE_TYPE_NONE, Type());
}

TEST_F(LineConfigTest, FailedMovesAndCloseAreReportedOnce)
{
    const int32_t data = UseServer();
    fakejob::S().sections["MODEL_LIST.MODEL_LIST"] = {{{"MODEL", "A"}, {"TYPE", "ZEP"}},
                                                      {{"MODEL", "ZX"}, {"TYPE", "ORB"}}};
    // A failed move to the next record is an access failure, not an unknown model.
    fakejob::S().failNext = 0x91;
    ErrRec rec;
    EXPECT_EQ(0, unit->CreateLineConfigData(0, data, "ZX", &rec));
    EXPECT_EQ(1, Reports());
    EXPECT_EQ(1, Traced("!!!!! KncJobLocalMoveRecord"));
    EXPECT_EQ(Codes{0x6E91}, CodesSet());  // the access status only, no 0x5420

    // The type is found, but the section does not close.
    fakejob::S().failNext = 0;
    fakejob::S().failClose = true;
    Mark();
    EXPECT_EQ(0, unit->CreateLineConfigData(0, data, "ZX", &rec));
    EXPECT_EQ(1, Reports());
    EXPECT_EQ(1, Traced("!!!!! KncJobLocalCloseSection"));
    EXPECT_EQ(0u, rec.ErrCode);

    // An item that cannot be read.
    fakejob::S().failClose = false;
    fakejob::S().failItem = "MODEL";
    Mark();
    EXPECT_EQ(0, unit->CreateLineConfigData(0, data, "ZX", &rec));
    EXPECT_EQ(1, Reports());
    EXPECT_EQ(Codes{0x6E91}, CodesSet());
}

TEST_F(LineConfigTest, NullOutputIsASystemErrorAndFrontsExist)
{
    ErrRec rec;
    EXPECT_EQ(0, unit->GetProgMachineType(nullptr, &rec));
    int16_t t = 0;
    EXPECT_EQ(0, unit->GetProgMachineType(&t, nullptr));
    EXPECT_EQ(2, Traced("   SUBERR  :     5420"));
    EXPECT_EQ(0, Reports());

    CUnitLineConfigData* front = CUnitLineConfigData::GetInstance(2);
    ASSERT_NE(nullptr, front);
    EXPECT_EQ(1, front->Init());
    EXPECT_EQ(nullptr, CUnitLineConfigData::GetInstance(3));
}

// ---- Group devices ----------------------------------------------------------------

std::string GroupDevice(const std::string& sections)
{
    return R"({"kind": 31, "name": "GROUPDEVICE", "sections": {)" + sections + "}}";
}

class GroupDeviceTest : public DeviceUnitTest {
protected:
    void SetUp() override
    {
        DeviceUnitTest::SetUp();
        for (int i = 0; i < 2; ++i) {
            units[i] = CUnitCoreGroupDeviceData::GetInstance(i);
            ASSERT_NE(nullptr, units[i]);
            units[i]->ClearInsideData();
        }
    }
    // Reads the side's section of the job into the side's unit.
    int Create(int16_t side, ErrRec* rec)
    {
        const char* sub = side == 0 ? "GROUPDEVICE.Top" : "GROUPDEVICE.Bottom";
        return units[side]->CreateGroupDeviceData(0, Data(31, "GROUPDEVICE", sub), side, rec);
    }
    struct State {
        int mode;
        std::string text;
        int sysMode;
    };
    State Read(int16_t side)
    {
        State s{-1, "", -1};
        char text[CUnitCoreGroupDeviceData::kModeSize] = {};
        ErrRec e;
        EXPECT_EQ(1, units[side]->GetGroupDeviceMode(&s.mode, &e));
        EXPECT_EQ(1, units[side]->GetGroupDeviceModeText(text, &e));
        EXPECT_EQ(1, units[side]->GetSysMode(&s.sysMode, &e));
        s.text = text;
        return s;
    }
    CUnitCoreGroupDeviceData* units[2] = {};
};

TEST_F(GroupDeviceTest, ModeAndSystemModeOfEachSide)
{
    struct Case {
        const char* name;
        const char* sections;
        int16_t side;
        int mode;
        const char* text;
        int sysMode;
        Codes codes;
    } const cases[] = {
        {"no section", "", 0, 0, "STANDARD", 0, {}},
        {"top-btm in lower case", R"("GROUPDEVICE.Top": [{"GROUP": "top-btm", "SYSMODE": "1"}])", 0, 2, "TOP-BTM", 1,
         {}},
        {"bottom side", R"("GROUPDEVICE.Top": [{"GROUP": "TOP-BTM"}], "GROUPDEVICE.Bottom": [{"GROUP": "Pair-Class", "SYSMODE": 2}])",
         1, 3, "PAIR-CLASS", 2, {}},
        {"single side, no system mode", R"("GROUPDEVICE.Top": [{"GROUP": "SINGLE-SIDE"}])", 0, 1, "SINGLE-SIDE", 0, {}},
        {"empty mode", R"("GROUPDEVICE.Top": [{"GROUP": "", "SYSMODE": "0"}])", 0, 0, "STANDARD", 0, {}},
        {"unknown mode, reading goes on", R"("GROUPDEVICE.Top": [{"GROUP": "DOUBLE", "SYSMODE": "2"}])", 0, 0,
         "STANDARD", 2, {0x9904}},
        {"system mode 3", R"("GROUPDEVICE.Top": [{"GROUP": "STANDARD", "SYSMODE": "3"}])", 0, 0, "STANDARD", 0,
         {0x9905}},
        {"system mode -1", R"("GROUPDEVICE.Top": [{"SYSMODE": "-1"}])", 0, 0, "STANDARD", 0, {0x9905}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(GroupDevice(c.sections));
        units[c.side]->ClearInsideData();
        Mark();
        ErrRec rec;
        EXPECT_EQ(1, Create(c.side, &rec));
        const State s = Read(c.side);
        EXPECT_EQ(c.mode, s.mode);
        EXPECT_EQ(c.text, s.text);
        EXPECT_EQ(c.sysMode, s.sysMode);
        EXPECT_EQ(c.codes, CodesSet());
        EXPECT_EQ(static_cast<int>(c.codes.size()), Reports());
    }
}

TEST_F(GroupDeviceTest, ModeIsStoredAsWrittenAndAnUnknownOneKeepsThePrevious)
{
    Load(GroupDevice(R"("GROUPDEVICE.Top": [{"GROUP": "top-btm", "SYSMODE": "1"}])"));
    ErrRec rec;
    ASSERT_EQ(1, Create(0, &rec));
    EXPECT_EQ(1, Traced("SetGroupDeviceMode:top-btm"));
    EXPECT_EQ(1, Traced("SetSysMode:1"));

    // Read again over the stored values: the unknown text leaves "top-btm".
    Load(GroupDevice(R"("GROUPDEVICE.Top": [{"GROUP": "SIDE", "SYSMODE": "1"}])"));
    ASSERT_EQ(1, Create(0, &rec));
    EXPECT_EQ(2, Read(0).mode);
    // The check sees the stored text: system mode 1 with TOP-BTM is fine.
    Mark();
    EXPECT_EQ(1, units[0]->CheckSysModeGroupDevice(&rec));
    EXPECT_EQ(0, Reports());
}

TEST_F(GroupDeviceTest, CheckOfSystemModeAgainstMode)
{
    struct Case {
        const char* mode;
        const char* sysMode;
        bool finding;
    } const cases[] = {
        {"SINGLE-SIDE", "1", true}, {"PAIR-CLASS", "1", true}, {"", "1", true},
        {"TOP-BTM", "2", true},     {"STANDARD", "2", true},   {"STANDARD", "1", false},
        {"Top-Btm", "1", false},    {"SINGLE-SIDE", "0", false}, {"PAIR-CLASS", "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " / " + c.sysMode);
        Load(GroupDevice(std::string(R"("GROUPDEVICE.Top": [{"GROUP": ")") + c.mode + R"(", "SYSMODE": ")" +
                         c.sysMode + R"("}])"));
        ErrRec rec;
        ASSERT_EQ(1, Create(0, &rec));
        Mark();
        EXPECT_EQ(1, units[0]->CheckSysModeGroupDevice(&rec));
        EXPECT_EQ(c.finding ? Codes{0x9906} : Codes{}, CodesSet());
        EXPECT_EQ(c.finding ? 1 : 0, Reports());
        EXPECT_EQ(0u, rec.ErrCode);
    }
}

TEST_F(GroupDeviceTest, FailedAccesses)
{
    const int32_t data = UseServer();
    ErrRec rec;

    // The bottom side's section does not exist: nothing read, no report.
    fakejob::S().sections["Top"] = {{{"GROUP", "TOP-BTM"}, {"SYSMODE", "1"}}};
    EXPECT_EQ(1, units[1]->CreateGroupDeviceData(0, data, 1, &rec));
    EXPECT_EQ(0, Reports());
    EXPECT_EQ(0u, rec.ErrCode);

    // GROUP cannot be read: reported once, the reading fails, SYSMODE unread.
    fakejob::S().failItem = "GROUP";
    EXPECT_EQ(0, units[0]->CreateGroupDeviceData(0, data, 0, &rec));
    EXPECT_EQ(1, Reports());
    EXPECT_EQ(0, Read(0).sysMode);

    // A failed close after a good reading is reported; the reading stands.
    fakejob::S().failItem.clear();
    fakejob::S().failClose = true;
    Mark();
    EXPECT_EQ(1, units[0]->CreateGroupDeviceData(0, data, 0, &rec));
    EXPECT_EQ(1, Reports());
    EXPECT_EQ(1, Traced("!!!!! KncJobLocalCloseSection"));
    EXPECT_EQ(2, Read(0).mode);

    // No local data.
    Mark();
    EXPECT_EQ(1, units[0]->CreateGroupDeviceData(0, 0, 0, &rec));
    EXPECT_EQ(0, Reports());
}

TEST_F(GroupDeviceTest, NullOutputsAndFrontBySide)
{
    ErrRec rec;
    EXPECT_EQ(0, units[0]->GetGroupDeviceMode(nullptr, &rec));
    EXPECT_EQ(0, units[0]->GetGroupDeviceModeText(nullptr, &rec));
    EXPECT_EQ(0, units[0]->GetSysMode(nullptr, &rec));
    EXPECT_EQ(3, Traced("   SUBERR  :     9901"));

    Load(GroupDevice(R"("GROUPDEVICE.Top": [{"GROUP": "SINGLE-SIDE"}], "GROUPDEVICE.Bottom": [{"GROUP": "TOP-BTM", "SYSMODE": "1"}])"));
    ASSERT_EQ(1, Create(0, &rec));
    ASSERT_EQ(1, Create(1, &rec));
    CUnitGroupDeviceData* front = CUnitGroupDeviceData::GetInstance(0);
    ASSERT_NE(nullptr, front);
    int mode = -1;
    int sysMode = -1;
    char text[CUnitCoreGroupDeviceData::kModeSize] = {};
    front->SetSide(0);
    EXPECT_EQ(1, front->GetGroupDeviceMode(&mode, &rec));
    EXPECT_EQ(1, mode);
    front->SetSide(1);
    EXPECT_EQ(1, front->GetGroupDeviceModeText(text, &rec));
    EXPECT_STREQ("TOP-BTM", text);
    EXPECT_EQ(1, front->GetSysMode(&sysMode, &rec));
    EXPECT_EQ(1, sysMode);
}

// ---- Paint diameters ----------------------------------------------------------------

std::string ApplyParam(const std::string& records)
{
    return R"({"kind": 17, "name": "ZX", "sections": {"MACHINECONFIG.APPLYPARAM": [)" + records + "]}}";
}

const char* const kGoodRecord =
    R"({"Name": "DOT-A", "ValveOnTime": "10.5", "ValveOffTime": "20", "RodStroke": "1.25",
        "ValveDriveTimes": "3", "NeedleName": "N-22G", "ApplyDiameter": "0.8"})";

class PaintDiameterTest : public DeviceUnitTest {
protected:
    void SetUp() override
    {
        DeviceUnitTest::SetUp();
        unit = CUnitCorePaintDiameterData::GetInstance(0);
        ASSERT_NE(nullptr, unit);
        ASSERT_EQ(1, unit->Init());
    }
    int Create(const std::string& job, ErrRec* rec)
    {
        Load(job);
        Mark();
        return unit->CrePaintDiameterData(Data(17, "ZX", "MACHINECONFIG"), rec);
    }
    // The next download empties the program area.
    static void NextDownload()
    {
        ErrRec e;
        ASSERT_EQ(1, CPrgAlloc::GetInstance(0)->DeletePool(&e));
        ASSERT_EQ(1, CPrgAlloc::GetInstance(0)->CreatePool(&e));
    }
    std::pair<int, int> Lookup(const char* name)
    {
        int index = -1;
        int number = -1;
        ErrRec e;
        if (!unit->GetProgPaintDiameterIndex(name, &index, &number, &e)) return {-1, static_cast<int>(e.ErrCode)};
        return {index, number};
    }
    CUnitCorePaintDiameterData* unit = nullptr;
};

TEST_F(PaintDiameterTest, RecordsAreReadWithTheirDefaults)
{
    ErrRec rec;
    ASSERT_EQ(1, Create(ApplyParam(std::string(kGoodRecord) + R"(, {"Name": "DOT-B"})"), &rec));
    EXPECT_EQ(0, Reports());
    EXPECT_EQ(1, Traced("APPLYPARAM LineNum=2"));
    ASSERT_EQ(2, unit->GetRecordCount());

    const PaintDiameterRec* a = unit->GetRecord(0);
    EXPECT_STREQ("DOT-A", a->Name);
    EXPECT_DOUBLE_EQ(10.5, a->ValveOnTime);
    EXPECT_DOUBLE_EQ(20.0, a->ValveOffTime);
    EXPECT_DOUBLE_EQ(1.25, a->RodStroke);
    EXPECT_EQ(3, a->ValveDriveTimes);
    EXPECT_STREQ("N-22G", a->NeedleName);
    EXPECT_DOUBLE_EQ(0.8, a->ApplyDiameter);
    EXPECT_EQ(PAINTDIAMETER_NOT_NUMBERED, a->Number);
    EXPECT_EQ(-1, a->GlueMarkIndex);

    // Items left out keep their defaults and are only traced.
    const PaintDiameterRec* b = unit->GetRecord(1);
    EXPECT_STREQ("DOT-B", b->Name);
    EXPECT_EQ(0.0, b->ValveOnTime);
    EXPECT_STREQ("", b->NeedleName);
    EXPECT_EQ(1, Traced("No Dat NeedleName"));
}

TEST_F(PaintDiameterTest, EachItemIsCheckedAgainstItsRange)
{
    struct Case {
        const char* item;
        const char* value;
        uint32_t code;  // 0: accepted
        double stored;  // the number field after reading (text items: unused)
    } const cases[] = {
        {"ValveOnTime", "1.69", 0x520F, 0.0},  {"ValveOnTime", "1.7", 0, 1.7},
        {"ValveOnTime", "999.9", 0, 999.9},    {"ValveOnTime", "1000", 0x520F, 0.0},
        {"ValveOffTime", "1.99", 0x520F, 0.0}, {"RodStroke", "0", 0, 0.0},
        {"RodStroke", "2.51", 0x520F, 0.0},    {"ValveDriveTimes", "0", 0x520F, 0.0},
        {"ValveDriveTimes", "65535", 0, 65535}, {"ValveDriveTimes", "65536", 0x520F, 0.0},
        {"ApplyDiameter", "0.19", 0x520F, 0.0}, {"ApplyDiameter", "3.0", 0, 3.0},
        {"ApplyDiameter", "", 0x520F, 0.0},    {"Name", "", 0x520D, 0.0},
        {"Name", "ABCDEFGHIJKLMNO", 0, 0.0},   {"Name", "ABCDEFGHIJKLMNOP", 0x520D, 0.0},
        {"NeedleName", "", 0x520D, 0.0},       {"NeedleName", "0123456789ABCDEF", 0x520D, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + "=" + c.value);
        // The item of the second record; every other item as in the good record.
        std::string second = std::string(R"({"Name": "DOT-B", "ValveOnTime": "5", "ValveOffTime": "5", "RodStroke": "1",
            "ValveDriveTimes": "1", "NeedleName": "N", "ApplyDiameter": "1", )") +
                             "\"" + c.item + "\": \"" + c.value + "\"}";
        // An item written twice in a record is refused: drop the default one.
        const std::string key = std::string("\"") + c.item + "\": ";
        const size_t at = second.find(key);
        second.erase(at, second.find(',', at) + 1 - at);
        ErrRec rec;
        ASSERT_EQ(1, Create(ApplyParam(std::string(kGoodRecord) + ", " + second), &rec));
        EXPECT_EQ(c.code ? Codes{c.code} : Codes{}, CodesSet());
        EXPECT_EQ(c.code ? 1 : 0, Reports());
        if (c.code && c.value[0] == '\0') {
            EXPECT_EQ(1, Traced("  SubErrCode= 00000001"));  // the record index
        }
        const PaintDiameterRec* r = unit->GetRecord(1);
        ASSERT_NE(nullptr, r);
        const std::string item = c.item;
        const std::map<std::string, std::string> texts = {{"Name", r->Name}, {"NeedleName", r->NeedleName}};
        const std::map<std::string, double> numbers = {
            {"ValveOnTime", r->ValveOnTime},      {"ValveOffTime", r->ValveOffTime},
            {"RodStroke", r->RodStroke},          {"ValveDriveTimes", r->ValveDriveTimes},
            {"ApplyDiameter", r->ApplyDiameter},
        };
        if (texts.count(item)) {
            EXPECT_EQ(c.code ? "" : c.value, texts.at(item));
        } else {
            EXPECT_DOUBLE_EQ(c.stored, numbers.at(item));
        }
        // The reading went on past the faulty item.
        EXPECT_DOUBLE_EQ(item == "ApplyDiameter" ? c.stored : 1.0, r->ApplyDiameter);
    }
}

TEST_F(PaintDiameterTest, RepeatedNameIsReportedAndLookupIgnoresCase)
{
    ErrRec rec;
    ASSERT_EQ(1, Create(ApplyParam(std::string(kGoodRecord) + R"(, {"Name": "DOT-A", "ValveOnTime": "5"})"), &rec));
    EXPECT_EQ(Codes{0x5220}, CodesSet());
    EXPECT_EQ(1, Reports());
    EXPECT_EQ(1, Traced("ERR DataChk PntDmtrName"));
    EXPECT_STREQ("", unit->GetRecord(1)->Name);
    EXPECT_DOUBLE_EQ(5.0, unit->GetRecord(1)->ValveOnTime);
    EXPECT_EQ(0, Lookup("dot-a").first);
}

TEST_F(PaintDiameterTest, NumbersFollowTheFirstLookups)
{
    ErrRec rec;
    ASSERT_EQ(1, Create(ApplyParam(R"({"Name": "P0"}, {"Name": "P1"}, {"Name": "P2"})"), &rec));
    EXPECT_EQ(std::make_pair(2, 0), Lookup("P2"));
    EXPECT_EQ(std::make_pair(0, 1), Lookup("p0"));
    EXPECT_EQ(std::make_pair(2, 0), Lookup("P2"));
    EXPECT_EQ(std::make_pair(-1, static_cast<int>(PAINTDIAMETER_ERR_NOT_FOUND)), Lookup("P9"));

    int16_t shortIndex = -1;
    int number = -1;
    EXPECT_EQ(1, unit->GetProgPaintDiameterIndex("P1", &shortIndex, &number, &rec));
    EXPECT_EQ(1, shortIndex);
    EXPECT_EQ(2, number);

    char name[PAINTDIAMETER_NAME_SIZE] = {};
    EXPECT_EQ(1, unit->GetProgPaintDiameterName(1, name, &rec));
    EXPECT_STREQ("P1", name);
    for (int bad : {3, -1}) {
        rec = {};
        EXPECT_EQ(0, unit->GetProgPaintDiameterName(bad, name, &rec));
        EXPECT_EQ(PAINTDIAMETER_ERR_NOT_FOUND, rec.ErrCode);
    }
    EXPECT_EQ(0, Reports());

    int16_t mark = 0;
    EXPECT_EQ(1, unit->GetProgGlueMarkIndex(1, &mark));
    EXPECT_EQ(-1, mark);
    EXPECT_EQ(1, unit->SetProgGlueMarkIndex(1, 4));
    EXPECT_EQ(1, unit->SetProgGlueMarkIndex(3, 9));  // outside: nothing stored
    EXPECT_EQ(1, unit->GetProgGlueMarkIndex(1, &mark));
    EXPECT_EQ(4, mark);
    EXPECT_EQ(1, unit->GetProgGlueMarkIndex(3, &mark));
    EXPECT_EQ(-1, mark);

    EXPECT_EQ(0, unit->GetProgPaintDiameterIndex(nullptr, &shortIndex, &number, &rec));
    EXPECT_EQ(0, unit->GetProgPaintDiameterName(0, nullptr, &rec));
    EXPECT_EQ(2, Traced("   SUBERR  :     2161"));
}

TEST_F(PaintDiameterTest, MissingSectionOrRecordsAreReportedOnce)
{
    struct Case {
        const char* name;
        std::string job;
        const char* traced;  // the report's step
    } const cases[] = {
        {"no records", ApplyParam(""), "PriCountPaintDiameterNum PrgNG"},
        {"no section", R"({"kind": 17, "name": "ZX", "sections": {"MACHINECONFIG.OTHER": []}})",
         "PriCrePaintDiameterData PrgNG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ErrRec rec;
        EXPECT_EQ(1, Create(c.job, &rec));
        EXPECT_EQ(1, Reports());
        EXPECT_EQ(1, Traced(c.traced));
        EXPECT_EQ(0, Traced("PriSetPaintDiameterData PrgNG"));
        EXPECT_EQ(0, unit->GetRecordCount());
        EXPECT_EQ(0u, rec.ErrCode);
    }
    ErrRec rec;
    Mark();
    EXPECT_EQ(1, unit->CrePaintDiameterData(0, &rec));
    EXPECT_EQ(0, Reports());
}

TEST_F(PaintDiameterTest, RecordsAndNumbersBelongToOneDownload)
{
    ErrRec rec;
    ASSERT_EQ(1, Create(ApplyParam(R"({"Name": "P0"}, {"Name": "P1"})"), &rec));
    EXPECT_EQ(std::make_pair(1, 0), Lookup("P1"));
    EXPECT_EQ(std::make_pair(0, 1), Lookup("P0"));

    // A later download without a dispensing head does not read the section:
    // the records of the earlier job are gone with its program area.
    NextDownload();
    EXPECT_EQ(0, unit->GetRecordCount());
    EXPECT_EQ(std::make_pair(-1, static_cast<int>(PAINTDIAMETER_ERR_NOT_FOUND)), Lookup("P0"));
    char name[PAINTDIAMETER_NAME_SIZE] = {};
    EXPECT_EQ(0, unit->GetProgPaintDiameterName(0, name, &rec));
    int16_t mark = 0;
    unit->SetProgGlueMarkIndex(0, 5);
    unit->GetProgGlueMarkIndex(0, &mark);
    EXPECT_EQ(-1, mark);

    // The next reading numbers from 0 again.
    rec = {};
    ASSERT_EQ(1, Create(ApplyParam(R"({"Name": "Q0"}, {"Name": "Q1"})"), &rec));
    EXPECT_EQ(std::make_pair(1, 0), Lookup("Q1"));

    // So does the creator's clear.
    EXPECT_EQ(0, unit->ClearInsideData());
    EXPECT_EQ(0, unit->GetRecordCount());
    NextDownload();
    ASSERT_EQ(1, Create(ApplyParam(R"({"Name": "R0"})"), &rec));
    EXPECT_EQ(std::make_pair(0, 0), Lookup("R0"));

    // A download whose section is absent leaves no records of the one before.
    NextDownload();
    ASSERT_EQ(1, Create(R"({"kind": 17, "name": "ZX", "sections": {}})", &rec));
    EXPECT_EQ(0, unit->GetRecordCount());
}

TEST_F(PaintDiameterTest, NoProgramMemoryFailsWithoutAReport)
{
    CUnitCorePaintDiameterData* other = CUnitCorePaintDiameterData::GetInstance(2);  // its area has no pool
    ASSERT_NE(nullptr, other);
    Load(ApplyParam(kGoodRecord));
    Mark();
    ErrRec rec;
    EXPECT_EQ(0, other->CrePaintDiameterData(0, Data(17, "ZX", "MACHINECONFIG"), &rec));
    EXPECT_EQ(PAINTDIAMETER_ERR_ALLOC, rec.ErrCode);
    EXPECT_EQ(0u, rec.SubErrCode);
    EXPECT_EQ(0, Reports());
    EXPECT_EQ(1, Traced("CrePaintDiameterData PrgNG3"));
    EXPECT_EQ(0, other->GetRecordCount());
}

TEST_F(PaintDiameterTest, UncheckedNamesStillFitTheirField)
{
    IgnoreRangeCheck = 1;
    const std::string longName(40, 'N');
    ErrRec rec;
    ASSERT_EQ(1, Create(ApplyParam(R"({"Name": ")" + longName + R"(", "ValveOnTime": "0.5"})"), &rec));
    EXPECT_EQ(0, Reports());
    EXPECT_EQ(std::string(PAINTDIAMETER_NAME_SIZE - 1, 'N'), unit->GetRecord(0)->Name);
    EXPECT_DOUBLE_EQ(0.5, unit->GetRecord(0)->ValveOnTime);
}

TEST_F(PaintDiameterTest, AnUnreadableItemSkipsTheRestOfItsRecord)
{
    const int32_t data = UseServer();
    fakejob::S().sections["MACHINECONFIG.APPLYPARAM"] = {
        {{"Name", "P0"}, {"RodStroke", "1"}, {"NeedleName", "N0"}},
        {{"Name", "P1"}, {"RodStroke", "2"}, {"NeedleName", "N1"}},
    };
    fakejob::S().failItem = "RodStroke";
    fakejob::S().failRecord = 0;
    ErrRec rec;
    EXPECT_EQ(1, unit->CrePaintDiameterData(data, &rec));
    EXPECT_EQ(1, Reports());
    ASSERT_EQ(2, unit->GetRecordCount());
    EXPECT_STREQ("P0", unit->GetRecord(0)->Name);
    EXPECT_STREQ("", unit->GetRecord(0)->NeedleName);
    EXPECT_DOUBLE_EQ(2.0, unit->GetRecord(1)->RodStroke);
    EXPECT_STREQ("N1", unit->GetRecord(1)->NeedleName);

    // A failed move between records ends the count and then the reading,
    // each reported; the first record is read.
    fakejob::S().failItem.clear();
    fakejob::S().failNext = 0x91;
    Mark();
    EXPECT_EQ(1, unit->CrePaintDiameterData(data, &rec));
    EXPECT_EQ(2, Reports());
    EXPECT_EQ(2, Traced("!!!!! KncJobLocalMoveRecord"));
    ASSERT_EQ(1, unit->GetRecordCount());
    EXPECT_STREQ("N0", unit->GetRecord(0)->NeedleName);
}

TEST_F(PaintDiameterTest, FrontHoldsTheSide)
{
    CUnitPaintDiameterData* front = CUnitPaintDiameterData::GetInstance(1);
    ASSERT_NE(nullptr, front);
    front->SetSide(1);
    EXPECT_EQ(3, front->CurrentUnitIndex());
    EXPECT_EQ(CUnitCorePaintDiameterData::GetInstance(3), front->CurrentUnit());
}

}  // namespace
