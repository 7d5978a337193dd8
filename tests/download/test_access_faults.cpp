// The creators' one path for a failed job access (HandleAccessError and its
// block-read and local-data forms): absent and tolerated, absent and
// reported, and a failed access reported under the failure code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCooCoreCrePartData.h"
#include "ChkTrace.h"
#include "CheckerFixture.h"
#include "DRamTestSupport.h"

namespace {

using Lines = std::vector<std::string>;

class AccessFaultTest : public testhost::CheckerTest {
protected:
    void SetUp() override
    {
        CheckerTest::SetUp();
        creator = CCooCoreCrePartData::GetInstance(0);
        ASSERT_NE(nullptr, creator);
        SetChkTraceMode(CHKTRACE_MODE_ON, 1);
    }
    // Errors printed since the last Clear.
    static Lines Errors()
    {
        Lines out;
        for (const std::string& l : testhost::Texts())
            if (l.rfind("E:", 0) == 0) out.push_back(l);
        return out;
    }
    static bool Traced(const std::string& line) { return dramtest::TraceHas(line); }

    CCooCoreCrePartData* creator = nullptr;
};

}  // namespace

TEST_F(AccessFaultTest, AbsentOrFailedAccess)
{
    struct Case {
        const char* what;
        uint32_t status;  // of the failed access
        bool block;       // a block read, else a local-data creation
        int essential;
        const char* trace;  // a trace line the case leaves
        Lines errors;
    } cases[] = {
        {"absent block, not essential", 0x6EC1, true, 0, "PriMakeX NoDt", {}},
        {"absent item, not essential", 0x6E61, true, 0, "PriMakeX NoDt", {}},
        {"absent block, essential", 0x6EC1, true, 1, "CCooCoreCrePartData 100", {"E:Error : 8000212E"}},
        {"failed block read", 0x6E05, true, 1, "CCooCoreCrePartData [100]", {"E:Error : 8000210A"}},
        {"absent data, essential", 0x6EC1, false, 1, "CCooCoreCrePartData 100", {"E:Error : 8000212E"}},
        {"item status on local data is a failure", 0x6E61, false, 0, "CCooCoreCrePartData [100]",
         {"E:Error : 8000210A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChkTraceReset();
        SetChkTraceMode(CHKTRACE_MODE_ON, 1);
        testhost::Clear();
        ErrRec rec;
        rec.ErrCode = c.status;
        const int r = c.block ? creator->HandleReadBlockError(c.essential, "PriMakeX", 100, Finding::JobNoBoardBlock, Finding::JobBoardRead, 0,
                                                              nullptr, &rec)
                              : creator->HandleCreateDataError(c.essential, "PriMakeX", 100, Finding::JobNoBoardBlock, Finding::JobBoardRead, 0,
                                                               nullptr, &rec);
        EXPECT_EQ(1, r);
        EXPECT_EQ(0u, rec.ErrCode) << "the record is left cleared";
        EXPECT_TRUE(Traced(c.trace)) << c.trace;
        EXPECT_EQ(c.errors, Errors());
    }
}

// A creator's own table names the class of its absent-block trace and its
// tolerated trace.
TEST_F(AccessFaultTest, OwnClassAndToleratedTrace)
{
    ErrRec rec;
    rec.ErrCode = 0x6EC1;
    EXPECT_EQ(1, creator->HandleAccessError(true, "ReadBlock", 0, "PriMakeX", 7, Finding::JobNoBoardBlock, Finding::JobBoardRead, 0, nullptr, &rec,
                                            "CCooCreFront", "PriMakeX PrgOK1"));
    EXPECT_TRUE(Traced("PriMakeX PrgOK1"));
    EXPECT_FALSE(Traced("PriMakeX NoDt"));
    EXPECT_TRUE(Errors().empty());

    rec.ErrCode = 0x6EC1;
    EXPECT_EQ(1, creator->HandleAccessError(true, "ReadBlock", 1, "PriMakeX", 7, Finding::JobNoBoardBlock, Finding::JobBoardRead, 0, nullptr, &rec,
                                            "CCooCreFront", "PriMakeX PrgOK1"));
    EXPECT_TRUE(Traced("CCooCreFront 7"));
    EXPECT_EQ(Lines{"E:Error : 8000212E"}, Errors());
}
