/*
 * Tests how the checker reads the client's ZepDataCheck.ini, which sets global Ignore flags and
 * the trace mode, and a spec file named after the checker file, which fills the values
 * CUnitSpecialSpecInfo::Get returns. Each test writes its files into the install tree, triggers a
 * read, then checks globals, returned values or lines held in the memory trace. SetUp resets the
 * checker and turns memory tracing on so those lines can be matched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "CUnitControlDataCheck.h"
#include "CUnitSpecialSpecInfo.h"
#include "CZEPDataCheckIF.h"
#include "CheckerReset.h"
#include "ChkTrace.h"
#include "InstallTree.h"

namespace {

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZepCheckerReset();
        SetChkTraceMode(CHKTRACE_MODE_ON, 1);  // trace to memory
    }
    void TearDown() override
    {
        SetCheckerFileNameForTest("");
        ZepCheckerReset();
    }
    void ModeFile(const std::string& text) { tree.Write(tree.ClientIni() / "ZepDataCheck.ini", text); }
    // Each memory line is compared after its first 14 characters, trailing newline included;
    // shorter lines never match.
    bool Traced(const std::string& body)
    {
        for (const std::string& l : ChkTraceMemoryLines())
            if (l.size() > 14 && l.substr(14) == body + "\n") return true;
        return false;
    }
    testhost::InstallTree tree;
};

}  // namespace

TEST_F(OptionsTest, SectionsAndKeys)
{
    ModeFile("IgnoreRangeCheck=Yes\n"          // before any section: ignored
             "[vadatacheck]\n"
             " Ignore VA Data Check = yes \n"  // blanks vanish, case ignored
             "IgnoreRangeCheck=Yes\n"          // not this section's key
             "[RangeCheck] ; comment\n"        // the comment spoils the section line
             "IgnoreRangeCheck=Yes\n"
             "[ZEP7316SeqDataCheck]\n"
             "; IgnoreZEP7316SeqDataCheck=Yes\n"
             "IgnoreZEP7316SeqDataCheck=No\n"
             "[ZEP9RDataCheck]\n"
             "IgnoreZEP9RDataCheck=YES\n");
    // Only the VA and 9R flags end up set: the key before any section, the keys under the wrong or
    // spoiled section and the commented 7316 line are ignored.
    CUnitControlDataCheck::GetInstance()->GetModeFromIniFile(1);
    EXPECT_EQ(0, IgnoreRangeCheck);
    EXPECT_EQ(1, IgnoreVADataCheck);
    EXPECT_EQ(0, IgnoreZEP7316SeqDataCheck);
    EXPECT_EQ(1, IgnoreZEP9RDataCheck);
    EXPECT_TRUE(Traced("IgnoreVADataCheck Yes"));
    EXPECT_TRUE(Traced("IgnoreVADataCheck No"));
    EXPECT_TRUE(Traced("IgnoreZEP7316SeqDataCheck No"));
    EXPECT_TRUE(Traced("GetModeFromIniFile PrgEND"));
}

TEST_F(OptionsTest, ReadAtMostOnce)
{
    ModeFile("[RangeCheck]\nIgnoreRangeCheck=Yes\n");
    auto* c = CUnitControlDataCheck::GetInstance();
    c->GetModeFromIniFile(1);
    EXPECT_EQ(1, IgnoreRangeCheck);
    ModeFile("[VADataCheck]\nIgnoreVADataCheck=Yes\n");
    // After one successful read the rewritten file is not read again: later calls leave early,
    // traced as PrgEND2 and PrgEND3or4.
    c->GetModeFromIniFile(1);
    c->GetModeFromIniFile(1);
    EXPECT_EQ(0, IgnoreVADataCheck);
    EXPECT_TRUE(Traced("GetModeFromIniFile PrgEND2"));
    EXPECT_TRUE(Traced("GetModeFromIniFile PrgEND3or4"));
}

TEST_F(OptionsTest, SecondCallRetriesAMissingFile)
{
    auto* c = CUnitControlDataCheck::GetInstance();
    c->GetModeFromIniFile(1);
    EXPECT_TRUE(Traced("PriOpenIniFile PrgNG2"));
    ModeFile("[RangeCheck]\nIgnoreRangeCheck=Yes\n");
    // A failed open does not count as the one read, so this call finds the new file.
    c->GetModeFromIniFile(1);
    EXPECT_EQ(1, IgnoreRangeCheck);
}

TEST_F(OptionsTest, TraceModeKeysActInFileOrder)
{
    // ChkTraceReset drops the memory mode set in SetUp so the file alone decides the mode.
    ChkTraceReset();
    ModeFile("[TraceMode]\nOnMemory=Yes\nGetTrace=Yes\n");
    CUnitControlDataCheck::GetInstance()->GetModeFromIniFile(1);
    // OnMemory then GetTrace keeps the file flag and creates the log; the reverse order drops it,
    // so each key acts on the mode left by the earlier ones.
    EXPECT_EQ(CHKTRACE_MODE_SET | CHKTRACE_MODE_ON | CHKTRACE_MODE_FILE, ChkTraceMode());
    EXPECT_TRUE(std::filesystem::exists(tree.ClientData() / "ZepChkTrace00.log"));
    ZepCheckerReset();
    ModeFile("[TraceMode]\nGetTrace=Yes\nOnMemory=Yes\n");
    CUnitControlDataCheck::GetInstance()->GetModeFromIniFile(1);
    EXPECT_EQ(CHKTRACE_MODE_SET | CHKTRACE_MODE_ON, ChkTraceMode());
}

TEST_F(OptionsTest, NoTraceModeSectionTracesNothing)
{
    ChkTraceReset();
    ChkTraceLine("raw");
    ModeFile("[RangeCheck]\nIgnoreRangeCheck=Yes\n");
    CUnitControlDataCheck::GetInstance()->GetModeFromIniFile(1);
    EXPECT_EQ(std::vector<std::string>{"raw"}, ChkTraceMemoryLines());
    EXPECT_FALSE(std::filesystem::exists(tree.ClientData() / "ZepChkTrace00.log"));
}

TEST_F(OptionsTest, SpecialValues)
{
    // The spec file name comes from this path: ZEPChk0480.dll leads to ZEPChk0480.ini in the
    // DataChk folder.
    SetCheckerFileNameForTest("/opt/x/Client/DataChk/ZEPChk0480.dll");
    tree.Write(tree.DataChk() / "ZEPChk0480.ini",
               "[Configuration]\n"
               " SpecialSpec 9 = 1 ; comment\n"
               "SpecialSpec5=-3\n"
               "SpecialSpec11=1\n"
               "SpecialSpec0=1\n"
               "SpecialSpec2=4x\n"
               "specialspec3=1\n"
               "SpecialSpec4=2147483647\n"
               "SpecialSpec6\n"
               "==SpecialSpec7==8\n"
               "SpecialSpec5=6\n");
    auto* s = CUnitSpecialSpecInfo::GetInstance();
    s->ReadSpecialSpec();
    // Spec number n lands at index n - 1, so SpecialSpec9 is Get(8); blanks and the ; comment are
    // dropped, and stray = signs around SpecialSpec7 still yield 8.
    EXPECT_EQ(1, s->Get(8));
    EXPECT_EQ(6, s->Get(4));  // the later line wins
    EXPECT_EQ(8, s->Get(6));
    for (int i : {0, 1, 2, 3, 5, 7, 9}) EXPECT_EQ(0, s->Get(i)) << i;
    EXPECT_EQ(0, s->Get(10));
    EXPECT_TRUE(Traced("!!!!SpecInfo::Get Err2" "10"));
    // Numbers 0 and 11 are refused, and each trace line carries the refused number after the
    // message.
    EXPECT_TRUE(Traced("!!!!Invalid SpecNum2" "11"));
    EXPECT_TRUE(Traced("!!!!Invalid SpecNum2" "0"));
    EXPECT_TRUE(Traced("!!!!Invalid SpecValue4x"));
    EXPECT_TRUE(Traced("!!!!Invalid prefix"));
    EXPECT_TRUE(Traced("!!!!SpecValue not exist"));
    EXPECT_TRUE(Traced("!!!!SpSpec format err at line:" "4"));
}

TEST_F(OptionsTest, CapitalDllFindsNoFile)
{
    // The upper-case .DLL is not recognised, so no spec file name is built and every value stays
    // 0.
    SetCheckerFileNameForTest("/opt/x/ZEPChk0480.DLL");
    tree.Write(tree.DataChk() / "ZEPChk0480.ini", "SpecialSpec9=1\n");
    auto* s = CUnitSpecialSpecInfo::GetInstance();
    s->ReadSpecialSpec();
    EXPECT_EQ(0, s->Get(8));
    EXPECT_TRUE(Traced("!!!!Spec file name Err"));
    EXPECT_TRUE(Traced("SpecialSpec file not found"));
}
