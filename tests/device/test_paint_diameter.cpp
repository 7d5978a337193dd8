// Paint diameters: the records and their item rows, numbering and glue-mark
// bindings, and the failed job accesses.
#include <gtest/gtest.h>

#include "DeviceFixture.h"
#include "Findings.h"

namespace {

// ---- Paint diameters ----------------------------------------------------------------

std::string ApplyParam(const std::string& records)
{
    // Wraps the given records into the MACHINECONFIG.APPLYPARAM section of a kind 17 job named ZX.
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
        // Init answers 1 on this unit; each test starts after it.
        ASSERT_EQ(1, unit->Init());
    }
    int Create(const std::string& job, ErrRec* rec)
    {
        Load(job);
        Mark();
        // Reads the paint diameters from the MACHINECONFIG block of the loaded job, after Mark so
        // only this reading's reports count.
        return unit->CrePaintDiameterData(Data(17, "ZX", "MACHINECONFIG"), rec);
    }
    // The next download empties the program area.
    static void NextDownload()
    {
        // Deleting and recreating the pool of program area 0 drops everything the unit stored in
        // it.
        ErrRec e;
        ASSERT_EQ(1, CPrgAlloc::GetInstance(0)->DeletePool(&e));
        ASSERT_EQ(1, CPrgAlloc::GetInstance(0)->CreatePool(&e));
    }
    std::pair<int, int> Lookup(const char* name)
    {
        int index = -1;
        int number = -1;
        ErrRec e;
        // On a failed lookup the pair carries -1 and the error code instead of the index and
        // number.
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
    // The reading traces the number of records it counted.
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
    // A record starts with no number and no glue mark bound; numbers are given later by the
    // lookups.
    EXPECT_EQ(PAINTDIAMETER_NOT_NUMBERED, a->Number);
    EXPECT_EQ(-1, a->GlueMarkIndex);

    // Items left out keep their defaults and are only traced.
    const PaintDiameterRec* b = unit->GetRecord(1);
    EXPECT_STREQ("DOT-B", b->Name);
    EXPECT_EQ(0.0, b->ValveOnTime);
    EXPECT_STREQ("", b->NeedleName);
    // A left-out item is traced and left at zero or the empty text, without a report.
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
        // The first match is the default item, since the faulty one was appended after it.
        const size_t at = second.find(key);
        // Erases from the default key up to and including its comma, leaving the appended item as
        // the only one of its name.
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
        // A refused text is left empty; a refused number is left at c.stored, which is 0 for every
        // refused case.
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
    // The second DOT-A is reported with 0x5220; its name is left empty but its other items are
    // still read.
    EXPECT_EQ(Codes{0x5220}, CodesSet());
    EXPECT_EQ(1, Reports());
    EXPECT_EQ(1, Traced("ERR DataChk PntDmtrName"));
    EXPECT_STREQ("", unit->GetRecord(1)->Name);
    EXPECT_DOUBLE_EQ(5.0, unit->GetRecord(1)->ValveOnTime);
    // The lookup ignores case and finds the first record.
    EXPECT_EQ(0, Lookup("dot-a").first);
}

TEST_F(PaintDiameterTest, NumbersFollowTheFirstLookups)
{
    ErrRec rec;
    ASSERT_EQ(1, Create(ApplyParam(R"({"Name": "P0"}, {"Name": "P1"}, {"Name": "P2"})"), &rec));
    // Numbers are given in the order of first lookup: P2 gets 0, P0 gets 1, and a repeated lookup
    // keeps the number already given.
    EXPECT_EQ(std::make_pair(2, 0), Lookup("P2"));
    EXPECT_EQ(std::make_pair(0, 1), Lookup("p0"));
    EXPECT_EQ(std::make_pair(2, 0), Lookup("P2"));
    // An unknown name fails with JobPaintNotFound as the error code.
    EXPECT_EQ(std::make_pair(-1, static_cast<int>(Finding::JobPaintNotFound)), Lookup("P9"));

    int16_t shortIndex = -1;
    int number = -1;
    // The int16_t form of the index lookup gives the third number, 2, to P1.
    EXPECT_EQ(1, unit->GetProgPaintDiameterIndex("P1", &shortIndex, &number, &rec));
    EXPECT_EQ(1, shortIndex);
    EXPECT_EQ(2, number);

    char name[PAINTDIAMETER_NAME_SIZE] = {};
    EXPECT_EQ(1, unit->GetProgPaintDiameterName(1, name, &rec));
    EXPECT_STREQ("P1", name);
    // Indexes 3 (one past the last record) and -1 are refused with JobPaintNotFound.
    for (int bad : {3, -1}) {
        rec = {};
        EXPECT_EQ(0, unit->GetProgPaintDiameterName(bad, name, &rec));
        EXPECT_EQ(Finding::JobPaintNotFound, rec.ErrCode);
    }
    // None of the failed lookups above made a report; they only set the error record.
    EXPECT_EQ(0, Reports());

    int16_t mark = 0;
    EXPECT_EQ(1, unit->GetProgGlueMarkIndex(1, &mark));
    // An unbound record reads -1 as its glue mark.
    EXPECT_EQ(-1, mark);
    EXPECT_EQ(1, unit->SetProgGlueMarkIndex(1, 4));
    EXPECT_EQ(1, unit->SetProgGlueMarkIndex(3, 9));  // outside: nothing stored
    EXPECT_EQ(1, unit->GetProgGlueMarkIndex(1, &mark));
    EXPECT_EQ(4, mark);
    // Reading index 3 also answers 1 and gives -1.
    EXPECT_EQ(1, unit->GetProgGlueMarkIndex(3, &mark));
    EXPECT_EQ(-1, mark);

    // A null name or a null output answers 0 and is only traced as system error 2161.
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
        // Neither case reaches the step that sets the records.
        EXPECT_EQ(0, Traced("PriSetPaintDiameterData PrgNG"));
        EXPECT_EQ(0, unit->GetRecordCount());
        EXPECT_EQ(0u, rec.ErrCode);
    }
    ErrRec rec;
    Mark();
    // A data handle of 0 answers 1 without reading or reporting.
    EXPECT_EQ(1, unit->CrePaintDiameterData(0, &rec));
    EXPECT_EQ(0, Reports());
}

TEST_F(PaintDiameterTest, RecordsAndNumbersBelongToOneDownload)
{
    ErrRec rec;
    ASSERT_EQ(1, Create(ApplyParam(R"({"Name": "P0"}, {"Name": "P1"})"), &rec));
    EXPECT_EQ(std::make_pair(1, 0), Lookup("P1"));
    // The numbers come from the lookup order, P1 before P0.
    EXPECT_EQ(std::make_pair(0, 1), Lookup("P0"));

    // A later download without a dispensing head does not read the section:
    // the records of the earlier job are gone with its program area.
    NextDownload();
    // After the program area is recreated no records or numbers remain, and binding a glue mark
    // stores nothing.
    EXPECT_EQ(0, unit->GetRecordCount());
    EXPECT_EQ(std::make_pair(-1, static_cast<int>(Finding::JobPaintNotFound)), Lookup("P0"));
    char name[PAINTDIAMETER_NAME_SIZE] = {};
    EXPECT_EQ(0, unit->GetProgPaintDiameterName(0, name, &rec));
    int16_t mark = 0;
    unit->SetProgGlueMarkIndex(0, 5);
    unit->GetProgGlueMarkIndex(0, &mark);
    EXPECT_EQ(-1, mark);

    // The next reading numbers from 0 again.
    rec = {};
    ASSERT_EQ(1, Create(ApplyParam(R"({"Name": "Q0"}, {"Name": "Q1"})"), &rec));
    // Numbering starts again from 0 for the new records.
    EXPECT_EQ(std::make_pair(1, 0), Lookup("Q1"));

    // So does the creator's clear.
    EXPECT_EQ(0, unit->ClearInsideData());
    EXPECT_EQ(0, unit->GetRecordCount());
    NextDownload();
    ASSERT_EQ(1, Create(ApplyParam(R"({"Name": "R0"})"), &rec));
    EXPECT_EQ(std::make_pair(0, 0), Lookup("R0"));

    // A download whose section is absent leaves no records of the one before.
    NextDownload();
    // A job with no sections leaves no records from the reading before.
    ASSERT_EQ(1, Create(R"({"kind": 17, "name": "ZX", "sections": {}})", &rec));
    EXPECT_EQ(0, unit->GetRecordCount());
}

TEST_F(PaintDiameterTest, NoProgramMemoryFailsWithoutAReport)
{
    // Instance 2 is used because its program area has no pool to store records in.
    CUnitCorePaintDiameterData* other = CUnitCorePaintDiameterData::GetInstance(2);  // its area has no pool
    ASSERT_NE(nullptr, other);
    Load(ApplyParam(kGoodRecord));
    Mark();
    ErrRec rec;
    // Without program memory the reading answers 0 with JobPaintNoMemory and no sub code, traced
    // but not reported.
    EXPECT_EQ(0, other->CrePaintDiameterData(0, Data(17, "ZX", "MACHINECONFIG"), &rec));
    EXPECT_EQ(Finding::JobPaintNoMemory, rec.ErrCode);
    EXPECT_EQ(0u, rec.SubErrCode);
    EXPECT_EQ(0, Reports());
    EXPECT_EQ(1, Traced("CrePaintDiameterData PrgNG3"));
    EXPECT_EQ(0, other->GetRecordCount());
}

TEST_F(PaintDiameterTest, UncheckedNamesStillFitTheirField)
{
    // With the range check switched off, out-of-range values such as 0.5 are stored.
    IgnoreRangeCheck = 1;
    const std::string longName(40, 'N');
    ErrRec rec;
    ASSERT_EQ(1, Create(ApplyParam(R"({"Name": ")" + longName + R"(", "ValveOnTime": "0.5"})"), &rec));
    EXPECT_EQ(0, Reports());
    // The 40-character name is cut to PAINTDIAMETER_NAME_SIZE - 1 characters, leaving room for the
    // terminator.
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
    // RodStroke fails to read only in record 0.
    fakejob::S().failItem = "RodStroke";
    fakejob::S().failRecord = 0;
    ErrRec rec;
    // The failed item is reported once, yet the reading answers 1 and keeps both records.
    EXPECT_EQ(1, unit->CrePaintDiameterData(data, &rec));
    EXPECT_EQ(1, Reports());
    ASSERT_EQ(2, unit->GetRecordCount());
    EXPECT_STREQ("P0", unit->GetRecord(0)->Name);
    // Record 0 keeps the Name read before the failure, but its NeedleName after the failed item is
    // left empty; record 1 is read in full.
    EXPECT_STREQ("", unit->GetRecord(0)->NeedleName);
    EXPECT_DOUBLE_EQ(2.0, unit->GetRecord(1)->RodStroke);
    EXPECT_STREQ("N1", unit->GetRecord(1)->NeedleName);

    // A failed move between records ends the count and then the reading,
    // each reported; the first record is read.
    fakejob::S().failItem.clear();
    // Every move to the next record now fails, so the count stops after the first record.
    fakejob::S().failNext = 0x91;
    Mark();
    EXPECT_EQ(1, unit->CrePaintDiameterData(data, &rec));
    // Both the count and the reading report the failed move, one report each.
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
    // For instance 1 with side 1 the front resolves to core unit 3 and returns that same instance.
    EXPECT_EQ(3, front->CurrentUnitIndex());
    EXPECT_EQ(CUnitCorePaintDiameterData::GetInstance(3), front->CurrentUnit());
}

}  // namespace
