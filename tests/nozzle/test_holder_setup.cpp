// Holder set-up: holders of both head positions from HOLDERSETUP, the
// guards of the nickname query and the findings of the records.
#include <gtest/gtest.h>

#include "CUnitCoreHolderSetUpData.h"
#include "CUnitCoreToolSetUpData.h"
#include "NozzleFixture.h"

namespace {

// Holder set-up cases run with the engine on module 3, and each case starts from an initialised
// unit. The first test shows the HolderId digits at work: 31005 lands at position 0 index 4, 32001
// at position 1 index 0, and the 21004 record is not reported.
class HolderSetupTest : public NozzleUnitTest {
protected:
    void SetUp() override
    {
        NozzleUnitTest::SetUp();
        SetModuleNo(3);
        unit = CUnitCoreHolderSetUpData::GetInstance(0);
        ASSERT_NE(nullptr, unit);
        unit->Init();
    }
    // Replaces the job with one HOLDERSETUP section holding these records. It then asks the unit
    // to build holders for two head positions with head0 and head1 holders, and returns the unit's
    // own 1 or 0.
    int Create(const std::string& records, uint16_t head0, uint16_t head1, ErrRec* rec)
    {
        LoadSections(R"("MACHINECONFIG.HOLDERSETUP": [)" + records + "]");
        const uint16_t holders[2] = {head0, head1};
        return unit->CreateHolderSetupData(0, holders, Data(), rec);
    }
    // Gives back the nickname, or "<code>" when the query fails, so that a failure never compares
    // equal to a real nickname. The buffer starts as "?", so a success that writes nothing also
    // shows.
    std::string Nickname(int position, int index, uint32_t* code = nullptr)
    {
        char out[16] = "?";
        ErrRec e;
        if (!unit->GetProgNozzleNickname(position, index, out, &e)) {
            if (code) *code = e.ErrCode;
            return "<" + std::to_string(e.ErrCode) + ">";
        }
        return out;
    }
    CUnitCoreHolderSetUpData* unit = nullptr;
};

TEST_F(HolderSetupTest, RecordsOfTheModuleFillTheirHolders)
{
    ErrRec rec;
    ASSERT_EQ(1, Create(R"({"HolderId": "31005", "NCFNAME": "N1"},
                           {"HolderId": "32001", "NCFNAME": "N2"},
                           {"HolderId": "21004", "NCFNAME": "OTHER-MODULE"},
                           {"HolderId": "31006", "AutotoolSocketNum": "2", "NCFNAME": "TOOL"},
                           {"HolderId": "31013", "NCFNAME": "N3"},
                           {"HolderId": "31007", "NCFNAME": "EMPTY"})",
                        12, 4, &rec));
    // Only 31013 is reported: holder 13 is index 12, which lies past the 12 holders given to head
    // position 0. The record of the other module leaves no finding.
    EXPECT_EQ((Findings{{0x5609, 0, {"31013"}}}), seen);
    EXPECT_EQ("N1", Nickname(0, 4));
    EXPECT_EQ("N2", Nickname(1, 0));
    uint32_t code = 0;
    Nickname(0, 5, &code);  // the tool-station record is not the holder's
    EXPECT_EQ(0x5605u, code);
    Nickname(0, 6, &code);  // "EMPTY": no nozzle
    EXPECT_EQ(0x5605u, code);
    // The "EMPTY" record leaves the holder's id at 0 as well as giving it no nozzle.
    EXPECT_EQ(0, unit->GetHolder(0, 6)->HolderID);
}

TEST_F(HolderSetupTest, QueryGuards)
{
    ErrRec rec;
    ASSERT_EQ(1, Create(R"({"HolderId": "31001", "NCFNAME": "N1"})", 12, 0, &rec));
    uint32_t code = 0;
    // Position 2 and position -1 fall outside the two head positions (0x5604). Position 1 was
    // given 0 holders (0x5602). Index 12 on 12 holders is 0x5603.
    Nickname(2, 0, &code);
    EXPECT_EQ(0x5604u, code);
    Nickname(-1, 0, &code);
    EXPECT_EQ(0x5604u, code);
    Nickname(1, 0, &code);
    EXPECT_EQ(0x5602u, code);
    Nickname(0, 12, &code);
    EXPECT_EQ(0x5603u, code);
    // Of the four failures only the index error writes this trace line.
    EXPECT_EQ(1, Traced("ChkParam:[Index Range Error]"));
}

TEST_F(HolderSetupTest, BadCountFailsAndMissingSectionIsNoError)
{
    ErrRec rec;
    // A holder count of 25 for head 0 is refused as a whole with 0x5601, before any record counts.
    EXPECT_EQ(0, Create(R"({"HolderId": "31001", "NCFNAME": "N1"})", 25, 0, &rec));
    EXPECT_EQ(0x5601u, rec.ErrCode);

    ErrRec rec2;
    // A job without a HOLDERSETUP section still succeeds, reports nothing and leaves position 0
    // with no holders.
    LoadSections(R"("MACHINECONFIG.OTHER": [{"A": "1"}])");
    const uint16_t holders[2] = {12, 4};
    EXPECT_EQ(1, unit->CreateHolderSetupData(0, holders, Data(), &rec2));
    EXPECT_EQ(Findings{}, seen);
    EXPECT_EQ(0, unit->GetHolderCount(0));
}

TEST_F(HolderSetupTest, NicknameFindings)
{
    ErrRec rec;
    ASSERT_EQ(1, Create(R"({"HolderId": "31001", "NCFNAME": "ABCDEFGHIJKLMNOP"}, {"HolderId": "31002"})", 12, 0,
                        &rec));
    // A 16-letter nickname and a record without NCFNAME both give 0x560A, the missing name
    // reported as an empty parameter.
    EXPECT_EQ((Findings{{0x560A, 0, {"31001", "ABCDEFGHIJKLMNOP"}}, {0x560A, 0, {"31002", ""}}}), seen);
}

// Under IgnoreRangeCheck every gate passes: a holder number beyond the
// head's holders is passed over, never written.
TEST_F(HolderSetupTest, HolderNumberBeyondTheHoldersIsPassedOverUnderIgnoreRangeCheck)
{
    IgnoreRangeCheck = 1;
    ErrRec rec;
    ASSERT_EQ(1, Create(R"({"HolderId": "31013", "NCFNAME": "N3"}, {"HolderId": "31000", "NCFNAME": "N0"},
                           {"HolderId": "31002", "NCFNAME": "N2"})",
                        12, 0, &rec));
    EXPECT_EQ(Findings{}, seen);
    EXPECT_EQ("N2", Nickname(0, 1));
    // The 31013 record is only traced, and 31000 (holder 0) is dropped silently; 31002 still lands
    // at index 1.
    EXPECT_EQ(1, Traced("PriSetHolderID Pass over HolderID:[31013]"));
}

}  // namespace

namespace {

// The tool set-up keeps four sockets a station: asking beyond them is a
// range error, never a read past the table.
TEST_F(HolderSetupTest, ToolSetupGuardsStationsAndSockets)
{
    CUnitCoreToolSetUpData* tools = CUnitCoreToolSetUpData::GetInstance(0);
    ASSERT_NE(nullptr, tools);
    // The data is cleared, so each in-range station and socket answers 0x5602 (no data) rather
    // than a value.
    tools->ClearInsideData();
    struct Case {
        int station, socket;
        uint32_t code;
    } const cases[] = {{0, 4, 0x5604}, {2, 0, 0x5604}, {-1, 0, 0x5604}, {0, -1, 0x5604}, {0, 0, 0x5602}, {1, 3, 0x5602}};
    for (const Case& c : cases) {
        int16_t n = -1;
        ErrRec e;
        EXPECT_EQ(0, tools->GetMaxHolderNum(c.station, c.socket, &n, &e)) << c.station << "/" << c.socket;
        EXPECT_EQ(c.code, e.ErrCode) << c.station << "/" << c.socket;
        EXPECT_EQ(-1, n);
    }
    // Tool type names map to holder counts: J6 has 4 and J73 has 12, and an unknown type such as
    // R7 has 0.
    EXPECT_EQ(4, CUnitCoreToolSetUpData::HoldersOfToolType("J6"));
    EXPECT_EQ(12, CUnitCoreToolSetUpData::HoldersOfToolType("J73"));
    EXPECT_EQ(0, CUnitCoreToolSetUpData::HoldersOfToolType("R7"));
}

}  // namespace
