// Line configuration: the machine type from the job's model list, and the
// failed job accesses.
#include <gtest/gtest.h>

#include "DeviceFixture.h"

namespace {

// ---- Line configuration ----------------------------------------------------------

std::string ModelList(const std::string& records)
{
    // Wraps the given records into the MODEL_LIST.MODEL_LIST section of a kind 15 job; an empty
    // string gives the section with no records.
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
    // Reads the stored machine type, -1 only if the getter writes nothing.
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
        // Clears the host output so Texts below holds only this creation's lines.
        testhost::Clear();
        ErrRec rec;
        EXPECT_EQ(c.answer, unit->CreateLineConfigData(0, Data(15, "MODEL_LIST", "MODEL_LIST"), c.model, &rec));
        EXPECT_EQ(c.type, Type());
        EXPECT_EQ(c.codes, CodesSet());
        EXPECT_EQ(static_cast<int>(c.codes.size()), Reports());
        EXPECT_EQ(0u, rec.ErrCode);  // reported and cleared
        // A failed search writes these two host lines: the error with code 80005420 and the
        // message.
        const std::vector<std::string> unknown = {"E:Error : 80005420", "L:Unable to specify machine type."};
        EXPECT_EQ(c.codes.empty() ? std::vector<std::string>{} : unknown, testhost::Texts());
    }
}

TEST_F(LineConfigTest, NoLocalDataKeepsTheTypeAndNoSectionIsAFailedAccess)
{
    Load(ModelList(R"({"MODEL": "ZX", "TYPE": "ORB"})"));
    ErrRec rec;
    ASSERT_EQ(1, unit->CreateLineConfigData(0, Data(15, "MODEL_LIST", "MODEL_LIST"), "ZX", &rec));
    // A data handle of 0 answers 1 and keeps the ORB read before, without a report.
    EXPECT_EQ(1, unit->CreateLineConfigData(0, 0, "ZX", &rec));
    EXPECT_EQ(MACHINE_TYPE_ORB, Type());
    EXPECT_EQ(0, Reports());

    // The clear itself answers 0 and resets the type to MACHINE_TYPE_NONE.
    EXPECT_EQ(0, unit->ClearInsideData());
    EXPECT_EQ(MACHINE_TYPE_NONE, Type());

    Load(R"({"kind": 15, "name": "MODEL_LIST", "sections": {"MODEL_LIST.OTHER": []}})");
    Mark();
    // Without the MODEL_LIST.MODEL_LIST section the open fails: the creation answers 0 with one
    // report and the type stays NONE.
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
    // The report carries the access status 0x6E91 and no 0x5420, though ZX is not in the first
    // record.
    EXPECT_EQ(Codes{0x6E91}, CodesSet());  // the access status only, no 0x5420

    // The type is found, but the section does not close.
    fakejob::S().failNext = 0;
    fakejob::S().failClose = true;
    Mark();
    // The type is found but the failed close makes the creation answer 0, with the report clearing
    // rec.ErrCode.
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
    // An unreadable MODEL item is reported with the same access status 0x6E91.
    EXPECT_EQ(Codes{0x6E91}, CodesSet());
}

TEST_F(LineConfigTest, NullOutputIsASystemErrorAndFrontsExist)
{
    ErrRec rec;
    // Both a null output and a null error record answer 0; each is only traced as system error
    // 5420, not reported.
    EXPECT_EQ(0, unit->GetProgMachineType(nullptr, &rec));
    int16_t t = 0;
    EXPECT_EQ(0, unit->GetProgMachineType(&t, nullptr));
    EXPECT_EQ(2, Traced("   SUBERR  :     5420"));
    EXPECT_EQ(0, Reports());

    // A front exists for instance 2 but not for instance 3.
    CUnitLineConfigData* front = CUnitLineConfigData::GetInstance(2);
    ASSERT_NE(nullptr, front);
    EXPECT_EQ(1, front->Init());
    EXPECT_EQ(nullptr, CUnitLineConfigData::GetInstance(3));
}

}  // namespace
