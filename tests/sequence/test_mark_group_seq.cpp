// Mark groups: the order and sequence views of MARKGROUP, the item and list
// rules, the use flags and the reorder, the reference marks and their
// arrangement, the getters and the check of the chain.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CUnitCorePlaceSeq.h"
#include "CUnitMarkGroupSeq.h"
#include "MarkJobFixture.h"

namespace {

using namespace marktest;

// One mark group: its id, insert order and sequence items.
struct Group {
    std::string id;
    std::string order;
    Record items;
};

// The panel fiducials G1..G3 at (0,0), (10,10), (20,20) and G4 at (0,20); the
// board fiducials L1 (used) and L2 (not used) on board 1.
std::vector<MarkSeqRec> Marks()
{
    return {MarkRec("F", 0, "G1", 100, 0, 0),  MarkRec("F", 0, "G2", 101, 10, 10), MarkRec("F", 0, "G3", 102, 20, 20),
            MarkRec("F", 0, "G4", 103, 0, 20), MarkRec("F", 1, "L1", 1, 5, 5),     MarkRec("F", 1, "L2", 2, 6, 6, 0)};
}

class MarkGroupTest : public MarkJobTest {
protected:
    // The line with the groups.
    static testjob::JobBuilder Job(const std::vector<Group>& list, const Line& line = {})
    {
        testjob::JobBuilder b = MarkJobTest::Job(line);
        std::vector<Record> order, seq;
        for (const Group& g : list) {
            order.push_back({{"ID", g.id}, {"InsertOrder1", g.order}});
            Record r{{"Id", g.id}, {"GSQX", "15.0"}, {"GSQY", "15.0"}, {"RefList", "1"}};
            for (const auto& [k, v] : g.items) r[k] = v;
            seq.push_back(r);
        }
        b.Section(9, "Coordinate", "COORDINATE.TOP.ZX.MARKGROUP", order);
        b.Section(9, "Coordinate", "COORDINATE.TOP.MARKGROUP", seq);
        return b;
    }
    static Line Rotated(const char* rotation)
    {
        Line l;
        l.rotation = rotation;
        return l;
    }

    // The download, then the marks as given and the groups read again against them.
    void Download(const testjob::JobBuilder& job, const std::vector<MarkSeqRec>& markRecs = Marks())
    {
        MarkJobTest::Download(job, markRecs);
        groups->ClearInsideData();
        ASSERT_EQ(1, groups->CreateMarkGroupData(Data(9, "Coordinate", "COORDINATE.TOP.ZX.MARKGROUP"), &rec));
        ASSERT_EQ(1, groups->SetMarkGroupSeqData(Data(9, "Coordinate", "COORDINATE.TOP.MARKGROUP"), &rec));
    }
    // The steps after the reading, as the creator runs them.
    void Bind()
    {
        ASSERT_EQ(1, groups->SetMarkGrUseFlag(&rec));
        ASSERT_EQ(1, groups->SetMarkGrRefMarkIndex(&rec));
        ASSERT_EQ(1, groups->CheckMarkGrGFMarkArrange(&rec));
    }
    const MarkGroupRec& G(int i) const { return *groups->Record(i); }
};

const Record kRefs3{{"GSQMMSTR", "G1"}, {"GSQSMSTR", "G2"}, {"GSQSM1STR", "G4"}};

}  // namespace

// Records sorted by id; a group without a used member drops out of the groups
// in use and moves behind the used ones; the members' group index is the one
// they got before the move.
TEST_F(MarkGroupTest, GroupsAreReadFlaggedAndUsedOnesMovedFirst)
{
    Download(Job({{"7", "1", {{"RefList", "1\t2"}, {"GSQX", "16.5"}}}, {"3", "2", {{"RefList", "2"}}}}));
    ASSERT_EQ(2, groups->TotalCount());
    EXPECT_EQ(3, G(0).SeqId);
    EXPECT_EQ(7, G(1).SeqId);
    EXPECT_EQ(1, G(1).InsertOrder);
    EXPECT_DOUBLE_EQ(16.5, G(1).PosX);
    EXPECT_EQ(1, G(1).RefList[0]);
    EXPECT_EQ(2, G(1).RefList[1]);
    EXPECT_EQ(-1, G(1).RefList[2]);
    Bind();
    EXPECT_EQ(1, groups->UsedCount());
    EXPECT_EQ(7, G(0).SeqId);
    EXPECT_EQ(1, G(0).UseFlag);
    EXPECT_EQ(4, G(0).UseMarkIndex[0]);  // L1; L2 is not used
    EXPECT_EQ(-1, G(0).UseMarkIndex[1]);
    EXPECT_EQ(3, G(1).SeqId);
    EXPECT_EQ(0, G(1).UseFlag);
    int16_t index = 0;
    ASSERT_EQ(1, marks->GetMarkGroupIndex(4, &index, &rec));
    EXPECT_EQ(1, index);
    EXPECT_TRUE(found.empty()) << std::hex << found[0].code;
}

TEST_F(MarkGroupTest, RefListRules)
{
    struct Case {
        const char* text;
        int accepted;
        std::vector<int32_t> ids;
    };
    const Case cases[] = {
        {"1\t2\t", 1, {1, 2}},
        {"1\t\t2", 1, {1, 0, 2}},
        {"1\t2\t3\t4\t5\t6\t7\t8", 1, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"1\t2\t3\t4\t5\t6\t7\t8\t9", 0, {}},
        {"2147483647", 1, {2147483647}},
        {"12345678901", 0, {}},
        {"3\t-1", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int32_t ids[8];
        ASSERT_EQ(c.accepted, CUnitCoreMarkGroupSeq::ParseRefList(c.text, ids));
        if (!c.accepted) continue;
        for (size_t k = 0; k < 8; ++k) EXPECT_EQ(k < c.ids.size() ? c.ids[k] : -1, ids[k]);
    }
}

// Refused items are reported with 0x5E5E and not stored; reading goes on.
TEST_F(MarkGroupTest, ItemFindings)
{
    struct Case {
        const char* item;
        const char* value;
        uint32_t sub;
        Params params;
    };
    const Case cases[] = {
        {"GSQX", "2000.1", 0, {"2000.10", "2000.1", "2000.10"}},
        {"GSQY", "", 1, {}},
        {"GSQSMSTR", "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", 0, {"ABCDEFGHIJKLMNOPQRSTUVWXYZ1234"}},
        {"RefList", "1\t2\t3\t4\t5\t6\t7\t8\t9", 0, {}},
        {"RefList", "", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + "=" + c.value);
        Download(Job({{"5", "1", {}}, {"9", "2", {{"GSQSM2STR", "G4"}, {c.item, c.value}}}}));
        ASSERT_EQ(1u, found.size());
        EXPECT_EQ(0x5E5Eu, found[0].code);
        EXPECT_EQ(c.sub, found[0].sub);
        EXPECT_EQ(c.params, found[0].params);
        EXPECT_STREQ("G4", G(1).SubMark2);  // the items after a refused one are read
    }
    // A refused list leaves every entry empty.
    Download(Job({{"9", "1", {{"RefList", "1\t12345678901"}}}}));
    EXPECT_EQ(-1, G(0).RefList[0]);
}

TEST_F(MarkGroupTest, NoSequencesKeepNoGroups)
{
    Download(Job({{"5", "1", {}}}), {});
    CUnitCorePlaceSeq::GetInstance(0)->ClearInsideData();
    groups->ClearInsideData();
    ASSERT_EQ(1, groups->CreateMarkGroupData(Data(9, "Coordinate", "COORDINATE.TOP.ZX.MARKGROUP"), &rec));
    EXPECT_EQ(0, groups->TotalCount());
    EXPECT_EQ(nullptr, groups->Record(0));
    EXPECT_TRUE(found.empty());
}

TEST_F(MarkGroupTest, ThreeCollinearReferenceMarksAreRefused)
{
    Download(Job({{"5", "1", {{"GSQMMSTR", "G1"}, {"GSQSMSTR", "G2"}, {"GSQSM1STR", "G3"}}}}));
    Bind();
    EXPECT_EQ(0, G(0).RefMarkIndex[0]);
    EXPECT_EQ(1, G(0).RefMarkIndex[1]);
    EXPECT_EQ(2, G(0).RefMarkIndex[2]);
    const auto f = Of(0x5E5E);
    ASSERT_EQ(1u, f.size());
    EXPECT_EQ(32u, f[0].sub);
    EXPECT_EQ(1, Traced("!!!!! Disable Revise Mark"));
}

TEST_F(MarkGroupTest, UsableArrangementPasses)
{
    Download(Job({{"5", "1", kRefs3}}));
    Bind();
    EXPECT_TRUE(found.empty()) << std::hex << found[0].code << " " << found[0].sub;
}

// A reference after an empty one is refused; the entries before it stay and
// the arrangement then finds one mark (11). A name of no panel fiducial too.
TEST_F(MarkGroupTest, ReferenceGapsAndUnknownNames)
{
    Download(Job({{"5", "1", {{"GSQMMSTR", "G1"}, {"GSQSM1STR", "G2"}}}, {"6", "2", {{"GSQMMSTR", "L1"}}}}));
    Bind();
    EXPECT_EQ(0, G(0).RefMarkIndex[0]);
    EXPECT_EQ(-1, G(0).RefMarkIndex[2]);
    EXPECT_EQ(-1, G(1).RefMarkIndex[0]);  // L1 lies on a board
    const auto f = Of(0x5E5E);
    ASSERT_EQ(3u, f.size());
    EXPECT_EQ(0u, f[0].sub);
    EXPECT_EQ(0u, f[1].sub);
    EXPECT_EQ(11u, f[2].sub);  // the arrangement stops at its first finding
}

TEST_F(MarkGroupTest, MoreThanAThousandGroupsInUseAreNotReordered)
{
    std::vector<Group> list{{"0", "1", {{"RefList", "2"}}}};
    for (int k = 1; k <= 1001; ++k) list.push_back({std::to_string(k), "1", {}});
    Download(Job(list));
    ASSERT_EQ(1, groups->SetMarkGrUseFlag(&rec));
    EXPECT_EQ(1001, groups->UsedCount());
    EXPECT_EQ(0, G(0).UseFlag);
    const auto f = Of(0x5E5E);
    ASSERT_EQ(1u, f.size());
    EXPECT_TRUE(f[0].params.empty());
}

TEST_F(MarkGroupTest, GetterGuards)
{
    Download(Job({{"5", "1", kRefs3}}));
    Bind();
    int16_t a, b, c, d;
    ASSERT_EQ(1, groups->GetProgMarkGrRefMarkIndex(0, &a, &b, &c, &d, &rec));
    EXPECT_EQ(3, c);
    // Past the count: refused like every other getter.
    EXPECT_EQ(0, groups->GetProgMarkGrRefMarkIndex(1, &a, &b, &c, &d, &rec));
    EXPECT_EQ(0x5E03u, rec.ErrCode);
    rec = {};
    groups->ClearInsideData();
    int32_t id = 0;
    EXPECT_EQ(0, groups->GetProgMarkGroupSeqID(0, &id, &rec));
    EXPECT_EQ(0x5E5Eu, rec.ErrCode);
}

// The group position in the machine's panel coordinates (panel 250 x 200).
TEST_F(MarkGroupTest, PositionFollowsThePanelRotation)
{
    struct Case {
        const char* rotation;
        double x, y;
    };
    const Case cases[] = {{"0", 15, 25}, {"1", 175, 15}, {"2", 235, 175}, {"3", 25, 235}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        Download(Job({{"5", "1", {{"GSQX", "15"}, {"GSQY", "25"}}}}, Rotated(c.rotation)));
        double x = 0, y = 0;
        ASSERT_EQ(1, groups->GetProgMarkGroupPosX(0, &x, &rec));
        ASSERT_EQ(1, groups->GetProgMarkGroupPosY(0, &y, &rec));
        EXPECT_DOUBLE_EQ(c.x, x);
        EXPECT_DOUBLE_EQ(c.y, y);
    }
}

// Members that are no board fiducials; the check then runs on its own.
TEST_F(MarkGroupTest, MembersMustBeBoardFiducials)
{
    auto list = Marks();
    list.push_back(MarkRec("B", 1, "S1", 3, 5, 5));
    list.push_back(MarkRec("F", 0, "G9", 4, 15, 15));
    Download(Job({{"5", "1", {{"RefList", "3\t4"}}}}), list);
    ASSERT_EQ(1, groups->SetMarkGrUseFlag(&rec));
    found.clear();
    ASSERT_EQ(1, groups->CheckMarkGroupSeq(&rec));
    const auto f = Of(0x5E5D);
    ASSERT_EQ(2u, f.size());
    EXPECT_EQ((Params{"1", "S1", "Skip"}), f[0].params);
    EXPECT_EQ((Params{"0", "G9", "Fiducial"}), f[1].params);
}

TEST_F(MarkGroupTest, PairedProductionRefusesGroups)
{
    Line paired;
    paired.process["PairedModuleProduction"] = "1";
    Download(Job({{"5", "1", {}}}, paired));
    ASSERT_EQ(1, groups->SetMarkGrUseFlag(&rec));
    found.clear();
    ASSERT_EQ(1, groups->CheckMarkGroupSeq(&rec));
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(0xAB3Fu, found[0].code);
}

// The front initialises the units of both sides of its job area.
TEST_F(MarkGroupTest, FrontInitialisesBothSides)
{
    CUnitMarkGroupSeq* front = CUnitMarkGroupSeq::GetInstance(1);
    ASSERT_NE(nullptr, front);
    EXPECT_EQ(1, front->Init());
    EXPECT_NE(nullptr, CUnitCoreMarkGroupSeq::Existing(2));
    EXPECT_NE(nullptr, CUnitCoreMarkGroupSeq::Existing(3));
}
