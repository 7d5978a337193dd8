// Initialisation of the check interface against the stand-in libraries.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>

#include "CZEPDataCheckIF.h"
#include "CheckerReset.h"
#include "InstallTree.h"
#include "TestHost.h"
#include "ZEPChk0480.h"
#include "win/Win.h"

namespace {

using Lines = std::vector<std::string>;

const char kVersionLine[] = "L:Data Checker Version : 0480";

// Each test starts from a reset checker with the satellite libraries installed from ZEP_BIN_DIR,
// an empty host text log, no host function marked missing, and a trace sink that counts OS-layer
// messages.
class InterfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZepCheckerReset();
        tree.InstallSatellites(ZEP_BIN_DIR);
        testhost::Clear();
        testhost::SetMissing("");
        // The sink is a captureless lambda, so its counter has to be a function-local static. The
        // counter is zeroed in every SetUp and exposed through boxCount, so tests read the same
        // counter the sink increments.
        static int boxes;
        boxes = 0;
        boxCount = &boxes;
        win::SetTraceSink([](const char*) { ++boxes; });
    }
    void TearDown() override
    {
        // Terminating first lets the next test's Init start uninitialised. The sink and the
        // missing-function setting are cleared after that, and the checker is reset last.
        JorvTerminateDll();
        win::SetTraceSink(nullptr);
        testhost::SetMissing("");
        ZepCheckerReset();
    }
    // Registers, initialises and answers whether the interface is initialised.
    bool Init()
    {
        // The host resolver must be registered before JorvInitializeDll. JorvInitializeDll returns
        // 1 even when initialisation fails, as the missing-function tests show, so success is
        // judged by the interface object instead.
        KncRegisterToGetAPI(testhost::Resolver());
        EXPECT_EQ(1, JorvInitializeDll());
        // Existing answers null when no interface was created, and Init then answers false.
        CZEPDataCheckIF* itf = CZEPDataCheckIF::Existing();
        return itf && itf->Initialised();
    }
    // Writes the Kncmlapi.ini that the language library answers from. MlAnswer(2, "C:\\X\\JP.dll")
    // writes "[Language]\nAnswer=2\nPath=C:\\X\\JP.dll\n", and an empty path leaves the Path key
    // out.
    void MlAnswer(int answer, const std::string& path = "")
    {
        std::string text = "[Language]\nAnswer=" + std::to_string(answer) + "\n";
        if (!path.empty()) text += "Path=" + path + "\n";
        tree.Write(tree.Install() / "Common" / "Bin" / "Kncmlapi.ini", text);
    }
    // Two zeroed job records. Only JorvStart's answer is used, and it is 1 both after a clean
    // initialisation and before any.
    int StartAnswer()
    {
        CheckJobInfo jobs[2] = {};
        return JorvStart(jobs);
    }

    testhost::InstallTree tree;
    int* boxCount = nullptr;
};

// The satellite folder as it appears in DLLPath= messages, trailing backslash included.
const std::string kDataChk = "C:\\KeloMarvo\\Client\\DataChk\\";

}  // namespace

// Pins the byte layout of the request records. JobName and Revision take 128 bytes each, Side and
// GroupFlag take 2 each, and SourceKind is the last 4 of 648. The Ex record's reserved fields
// begin at 1296, twice 648, and each module entry is 8 bytes.
TEST(RequestRecords, LayoutIsFixed)
{
    EXPECT_EQ(648u, sizeof(CheckJobInfo));
    EXPECT_EQ(0u, offsetof(CheckJobInfo, JobName));
    EXPECT_EQ(128u, offsetof(CheckJobInfo, Revision));
    EXPECT_EQ(256u, offsetof(CheckJobInfo, Side));
    EXPECT_EQ(258u, offsetof(CheckJobInfo, GroupFlag));
    EXPECT_EQ(260u, offsetof(CheckJobInfo, GroupName));
    EXPECT_EQ(388u, offsetof(CheckJobInfo, ModelName));
    EXPECT_EQ(516u, offsetof(CheckJobInfo, LineName));
    EXPECT_EQ(644u, offsetof(CheckJobInfo, SourceKind));
    EXPECT_EQ(1296u, offsetof(CheckJobInfoEx, Reserved1));
    EXPECT_EQ(1304u, offsetof(CheckJobInfoEx, Reserved2));
    EXPECT_EQ(1308u, offsetof(CheckJobInfoEx, ModuleCount));
    EXPECT_EQ(1312u, offsetof(CheckJobInfoEx, Modules));
    EXPECT_EQ(8u, sizeof(CheckModuleEntry));
    EXPECT_EQ(2u, offsetof(CheckModuleEntry, PairPosition));
}

TEST_F(InterfaceTest, CleanInitialisationPrintsTheVersion)
{
    ASSERT_TRUE(Init());
    EXPECT_EQ(Lines{kVersionLine}, testhost::Texts());
    EXPECT_FALSE(CZEPDataCheckIF::Existing()->OwnTexts());
    EXPECT_EQ(1, StartAnswer());
    // The buffer is pre-filled with seven 'x', so the expected "0480" shows both the copied digits
    // and the terminator written after them.
    char version[8] = "xxxxxxx";
    JorvGetVersion(version);
    EXPECT_STREQ("0480", version);
}

// The resolver is registered but JorvInitializeDll is never called. Both start entries still
// answer 1, and nothing is printed.
TEST_F(InterfaceTest, StartBeforeInitialisationAnswersOneQuietly)
{
    KncRegisterToGetAPI(testhost::Resolver());
    EXPECT_EQ(1, StartAnswer());
    CheckJobInfoEx ex = {};
    EXPECT_EQ(1, JorvStartEx(&ex));
    EXPECT_TRUE(testhost::Texts().empty());
}

TEST_F(InterfaceTest, MissingRequiredHostFunctionLeavesItUninitialised)
{
    // Each required host function is made missing in turn. Init then fails without printing and
    // start still answers 1; terminating between rounds makes the next Init begin afresh.
    for (const char* name : {"UxKncMGetRecord", "UxKncMsgLogInformation", "UxKncNotifyTermination"}) {
        testhost::SetMissing(name);
        EXPECT_FALSE(Init()) << name;
        EXPECT_TRUE(testhost::Texts().empty()) << name;
        EXPECT_EQ(1, StartAnswer());
        JorvTerminateDll();
    }
    // Unlike the three above, a missing UxKncIsCancel does not stop initialisation.
    testhost::SetMissing("UxKncIsCancel");  // optional
    EXPECT_TRUE(Init());
}

// Four ways to break the install folder or the multilingual set-up. Each makes initialisation fail
// and print nothing, not even the version line.
TEST_F(InterfaceTest, InstallFolderAndMultilingualFailuresPrintNothing)
{
    struct Case {
        const char* what;
        std::function<void(testhost::InstallTree&)> breakIt;
    } cases[] = {
        {"no WINDIR", [](testhost::InstallTree&) { unsetenv("WINDIR"); }},
        {"no library", [](testhost::InstallTree& t) { std::filesystem::remove(t.Install() / "Common/Bin/Kncmlapi.dll"); }},
        {"no entry", [](testhost::InstallTree& t) {
             // Gives a library without the expected entry, by copying US.dll over Kncmlapi.dll.
             std::filesystem::copy_file(t.DataChk() / "US.dll", t.Install() / "Common/Bin/Kncmlapi.dll",
                                        std::filesystem::copy_options::overwrite_existing);
         }},
        {"empty MLingualAPI", [](testhost::InstallTree& t) {
             t.Write(t.Install() / "module.ini", "[System]\nMLingualAPI=\n");
         }},
    };
    for (const Case& c : cases) {
        // Each case breaks a freshly installed tree of its own, so the damage from one case does
        // not reach the next.
        testhost::InstallTree local;
        local.InstallSatellites(ZEP_BIN_DIR);
        c.breakIt(local);
        testhost::Clear();
        EXPECT_FALSE(Init()) << c.what;
        EXPECT_TRUE(testhost::Texts().empty()) << c.what;
        JorvTerminateDll();
    }
}

// Each case pairs a language-library answer and path with the printed lines and OwnTexts, and
// initialisation succeeds in every case. The abnormal-library message quotes the path's file name
// and then the folder before it, so the path "JP" gives the name "JP" and an empty DLLPath.
TEST_F(InterfaceTest, LanguageLibraryCodes)
{
    struct Case {
        int answer;
        std::string path;
        Lines lines;
        bool ownTexts;
    } cases[] = {
        {-1, "", {kVersionLine, "L:Error : 71000004", "L:    Unable to designate satellite DLL, proceeding in English."}, true},
        {2, kDataChk + "JP.dll",
         {kVersionLine, "L:Error : 71000003",
          "L:    The satellite DLL JP.dll is abnormal, proceeding in English.(DLLPath=" + kDataChk + ")"},
         false},
        {5, kDataChk + "XX.dll",
         {kVersionLine, "L:Error : 71000003",
          "L:    The satellite DLL XX.dll is abnormal, proceeding in English.(DLLPath=" + kDataChk + ")"},
         true},
        {1, kDataChk + "JP.dll", {kVersionLine}, false},  // English library in the same folder
        {1, "JP", {kVersionLine, "L:Error : 71000003",    // shorter than the replaced tail
                   "L:    The satellite DLL JP is abnormal, proceeding in English.(DLLPath=)"},
         true},
    };
    for (const Case& c : cases) {
        MlAnswer(c.answer, c.path);
        testhost::Clear();
        // A language failure never fails initialisation; it only adds an error code line and its
        // text.
        EXPECT_TRUE(Init()) << c.answer;
        EXPECT_EQ(c.lines, testhost::Texts()) << c.answer;
        EXPECT_EQ(c.ownTexts, CZEPDataCheckIF::Existing()->OwnTexts()) << c.answer;
        JorvTerminateDll();
    }
}

// Two ways to lose the vision library, each printing 71000005: first the library is moved out of
// the satellite folder, then it is restored with an Ospel043b.ini answering 0.
TEST_F(InterfaceTest, VisionLibraryCodes)
{
    const std::string missing = "L:    The DLL for checking vision processing data (Ospel043b.dll) cannot be loaded. "
                                "Vision processing data will not be checked. (DLLPath=" + kDataChk + ")";
    // The library is moved to the tree root rather than deleted, so the second part can put it
    // back.
    std::filesystem::rename(tree.DataChk() / "Ospel043b.dll", tree.Root() / "Ospel043b.dll");
    EXPECT_TRUE(Init());
    EXPECT_EQ((Lines{kVersionLine, "L:Error : 71000005", missing}), testhost::Texts());
    JorvTerminateDll();

    std::filesystem::rename(tree.Root() / "Ospel043b.dll", tree.DataChk() / "Ospel043b.dll");
    tree.Write(tree.DataChk() / "Ospel043b.ini", "[Init]\nAnswer=0\n");
    testhost::Clear();
    EXPECT_TRUE(Init());
    EXPECT_EQ((Lines{kVersionLine, "L:Error : 71000005", missing}), testhost::Texts());
    JorvTerminateDll();

    // A language failure and a vision failure together print only the language code.
    MlAnswer(-1);
    testhost::Clear();
    EXPECT_TRUE(Init());
    // The language code takes the second line and only three lines remain in total, so no 71000005
    // line follows it.
    EXPECT_EQ("L:Error : 71000004", testhost::Texts().at(1));
    EXPECT_EQ(3u, testhost::Texts().size());
}

// A vision library that is present but lacks its entries fails initialisation silently. A missing
// one, above, only prints an error.
TEST_F(InterfaceTest, VisionLibraryWithoutItsEntriesLeavesItUninitialised)
{
    std::filesystem::copy_file(tree.DataChk() / "US.dll", tree.DataChk() / "Ospel043b.dll",
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_FALSE(Init());
    EXPECT_TRUE(testhost::Texts().empty());
}

TEST_F(InterfaceTest, ShortCheckerKeyValueDoesNotReadBeforeItsStart)
{
    tree.Write(tree.Install() / "module.ini", "[Data Check]\nZEP=abc\n[System]\nMLingualAPI=Common\\Bin\\Kncmlapi.dll\n");
    EXPECT_TRUE(Init());
    // The checker path became "C:\KeloMarvo\0480.dll": no vision library there.
    Lines lines = testhost::Texts();
    ASSERT_EQ(3u, lines.size());
    // The reported folder is the install root folder.
    EXPECT_NE(std::string::npos, lines[2].find("(DLLPath=C:\\KeloMarvo\\)"));
}

TEST_F(InterfaceTest, SecondInitialisationReportsTheOsLayerAndGoesOn)
{
    ASSERT_TRUE(Init());
    JorvTerminateDll();
    // The count is read after the first terminate, so only messages from the second initialisation
    // add to it.
    int before = *boxCount;
    testhost::Clear();
    EXPECT_TRUE(Init());
    EXPECT_EQ(before + 1, *boxCount);  // the OS layer was started already
    EXPECT_EQ(Lines{kVersionLine}, testhost::Texts());
}

// The vision resolver hands out only the message log and cancel functions. Other host functions
// get null, and so does a name written in another case.
TEST_F(InterfaceTest, VisionResolverAnswersOnlyMessageFunctions)
{
    ASSERT_TRUE(Init());
    EXPECT_NE(nullptr, VaGetHostApi("UxKncMsgLogInformation"));
    EXPECT_NE(nullptr, VaGetHostApi("UxKncIsCancel"));
    EXPECT_EQ(nullptr, VaGetHostApi("UxKncMOpen"));
    EXPECT_EQ(nullptr, VaGetHostApi("uxkncmsgerror"));
}
