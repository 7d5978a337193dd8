// The stand-in libraries, each loaded from a copy in a folder of its own so
// that its ini file can be set per test.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "ZepSatellites.h"
#include "zep/ErrRec.h"

namespace fs = std::filesystem;

namespace {

// Each test loads one library copy from its own temporary folder. TearDown unloads it and removes
// the folder, and tests also call it directly before loading another copy.
class Satellite : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The library is closed before its folder is removed, and both members are reset, so a
        // second TearDown finds nothing left to do.
        if (lib_) dlclose(lib_);
        lib_ = nullptr;
        std::error_code ec;
        // This overload reports failure through ec instead of throwing during teardown.
        if (!dir_.empty()) fs::remove_all(dir_, ec);
        dir_.clear();
    }

    // Copies the library into a fresh folder, with an ini file beside it when
    // ini is not null, and loads the copy.
    void Load(const char* builtLib, const char* iniName, const char* ini)
    {
        // mkdtemp creates the folder and writes its unique name in place of XXXXXX, so the
        // string's buffer must be writable.
        std::string tmpl = (fs::temp_directory_path() / "zep-sat-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        const fs::path lib = fs::path(dir_) / fs::path(builtLib).filename();
        fs::copy_file(builtLib, lib);
        // The temporary stream closes at the end of the statement, so the ini text is on disk
        // before dlopen.
        if (ini) std::ofstream(fs::path(dir_) / iniName) << ini;
        // RTLD_NOW binds every symbol at load, so an unresolved one fails here rather than at
        // first call.
        lib_ = dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib_, nullptr) << dlerror();
    }

    template <typename Fn>
    Fn Entry(const char* name)
    {
        // EXPECT is used because ASSERT cannot return from a function with a value. A missing name
        // comes back null, and calling it would crash.
        void* p = dlsym(lib_, name);
        EXPECT_NE(p, nullptr) << name;
        return reinterpret_cast<Fn>(p);
    }

    std::string dir_;
    void* lib_ = nullptr;
};

const char* const kChecker = "C:\\KeloMarvo\\Client\\DataChk\\ZEPChk0480.dll";

}  // namespace

TEST_F(Satellite, MlApiAnswersFromItsIniFile)
{
    // Without an ini file the answer is 1 and the path is "US.dll" in the checker's folder.
    // Section and key names match with case folded and spaces trimmed, Path replaces the default,
    // and keys of other sections are ignored.
    const struct {
        const char* ini;  // null: no file
        const char* checker;
        int answer;
        std::string path;
    } cases[] = {
        {nullptr, kChecker, 1, "C:\\KeloMarvo\\Client\\DataChk\\US.dll"},
        {"[Language]\nAnswer=-1\n", kChecker, -1, "C:\\KeloMarvo\\Client\\DataChk\\US.dll"},
        {"[language]\n answer = 2 \nPath=D:\\Lang\\JP.dll\n", kChecker, 2, "D:\\Lang\\JP.dll"},
        {"[Language]\nAnswer=7\nPath=E:\\x.dll\n", kChecker, 7, "E:\\x.dll"},
        {"[Other]\nAnswer=7\n", "/opt/zep/ZEPChk0480.dll", 1, "/opt/zep/US.dll"},
        {nullptr, "ZEPChk0480.dll", 1, "US.dll"},
        {nullptr, nullptr, 1, "US.dll"},
    };
    for (const auto& c : cases) {
        // Each case unloads the previous copy and loads a new one, so its own ini file is read.
        TearDown();
        Load(ZEP_MLAPI_LIB, "Kncmlapi.ini", c.ini);
        auto get = Entry<mlGetStlPathFn>("mlGetStlPath");
        // The buffer starts as "junk", so matching the expected text shows the function wrote a
        // terminated string.
        char path[260] = "junk";
        EXPECT_EQ(get(c.checker, path), c.answer) << (c.ini ? c.ini : "no ini");
        EXPECT_EQ(std::string(path), c.path) << (c.ini ? c.ini : "no ini");
    }
}

TEST_F(Satellite, MlApiCutsThePathTo259Characters)
{
    // 403 characters; only the first 259 are copied, leaving room for the terminator in a 260-byte
    // buffer.
    const std::string longPath = "C:\\" + std::string(400, 'p');
    Load(ZEP_MLAPI_LIB, "Kncmlapi.ini", ("[Language]\nPath=" + longPath + "\n").c_str());
    // A 1000-byte buffer shows the cut comes from the function, not from the buffer's size.
    std::vector<char> path(1000, 'x');
    EXPECT_EQ(Entry<mlGetStlPathFn>("mlGetStlPath")(kChecker, path.data()), 1);
    EXPECT_EQ(std::string(path.data()), longPath.substr(0, 259));
}

TEST_F(Satellite, LanguageLibraryHasLoadStringSemantics)
{
    Load(ZEP_LANG_LIB, "", nullptr);
    auto load = Entry<ZepLoadStringFn>("ZepLoadString");
    char buf[16] = "junk";
    // The result counts the characters copied, without the terminator. With size 3 only "Nu" and
    // the terminator fit, and an id with no string answers 0 and leaves an empty string.
    EXPECT_EQ(load(12, buf, sizeof buf), 4);
    EXPECT_STREQ(buf, "Null");
    EXPECT_EQ(load(12, buf, 3), 2);
    EXPECT_STREQ(buf, "Nu");
    EXPECT_EQ(load(0xFFFFFFu, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
}

namespace {

// Lines written by the message functions below; each test clears it before use.
std::vector<std::string> g_logged;
template <char Kind>
int Log(void* owner, const char* text)
{
    // Each entry is the kind letter, a colon, "owner:" when owner is non-null, then the text.
    g_logged.push_back(std::string(1, Kind) + ":" + (owner ? "owner:" : "") + std::string(text));
    return 1;
}
// Only three message functions are served; any other name resolves to null.
void* Resolver(const char* name)
{
    const std::string n(name);
    if (n == "UxKncMsgError") return reinterpret_cast<void*>(&Log<'E'>);
    if (n == "UxKncMsgWarning") return reinterpret_cast<void*>(&Log<'W'>);
    if (n == "UxKncMsgLogInformation") return reinterpret_cast<void*>(&Log<'L'>);
    return nullptr;
}
}  // namespace

TEST_F(Satellite, VisionInitialisesUnlessItsIniSaysNo)
{
    Load(ZEP_VISION_LIB, "Ospel043b.ini", nullptr);
    // Without an ini file initialisation answers 1, and Answer=0 in [Init] makes it answer 0.
    EXPECT_EQ(Entry<VaJorvInitializeDllFn>("VaJorvInitializeDll")(), 1);
    TearDown();
    Load(ZEP_VISION_LIB, "Ospel043b.ini", "[Init]\nAnswer=0\n");
    EXPECT_EQ(Entry<VaJorvInitializeDllFn>("VaJorvInitializeDll")(), 0);
}

TEST_F(Satellite, VisionReportsFindingsThroughTheHostFunctions)
{
    Load(ZEP_VISION_LIB, "Ospel043b.ini", nullptr);
    g_logged.clear();
    auto report = Entry<VaReportErrorToMarvoFn>("VaReportErrorToMarvo");
    ErrRec rec{0xDA1C, 0xDA1C};
    VaFindingBlock block{4, {"E", "PART-1", "0.300", "0.301"}};

    // The error line shows the record's first field as "8000" followed by four hex digits, e.g.
    // "8000DA1C".
    report(&rec, block);  // no resolver yet: nothing
    EXPECT_TRUE(g_logged.empty());

    // Registering the resolver is what lets findings reach the message functions.
    Entry<VaRegisterToGetAPIFn>("VaRegisterToGetAPI")(&Resolver, "C:\\x\\US.dll");
    report(&rec, block);
    EXPECT_EQ(g_logged, (std::vector<std::string>{"E:Error : 8000DA1C",
                                                  "L:    The lead pitch of an element is out of range.",
                                                  "L:    Name : PART-1", "L:    Value : 0.300",
                                                  "L:    Limit : 0.301"}));
    // A warning; an empty value is left out; a number without a text.
    g_logged.clear();
    ErrRec unknown{0x1234, 0};
    // "W" gives a Warning line. The empty third value adds no line, and a number absent from the
    // table gets the fixed "no explanation" line.
    report(&unknown, VaFindingBlock{3, {"W", "P", ""}});
    EXPECT_EQ(g_logged, (std::vector<std::string>{"W:Warning : 80001234", "L:    (No explanation for this number.)",
                                                  "L:    Name : P"}));
    // A report of the archives: an error with its detail and texts.
    g_logged.clear();
    ErrRec archive{0x2130, 0x61};
    // Here the record's second field appears as an eight-digit SubError line, and each entry of
    // the block follows as its own text line.
    report(&archive, VaFindingBlock{2, {"BLK", "BLK"}});
    EXPECT_EQ(g_logged, (std::vector<std::string>{"E:Error : 80002130",
                                                  "L:    The job holds no vision data block of the part shape.",
                                                  "L:    SubError : 00000061", "L:    BLK", "L:    BLK"}));
    // Without a conversion file the conversion is off.
    EXPECT_STREQ(Entry<VaGetVisionIniDataFn>("VaGetVisionIniData")(), "ZEP,0\r\n");

    g_logged.clear();
    // After termination reporting writes nothing, as before registration.
    Entry<VaJorvTerminateDllFn>("VaJorvTerminateDll")();
    report(&rec, block);
    EXPECT_TRUE(g_logged.empty());
}

// The vision stand-in's built-in table: a line is a comment or four hex
// digits, a tab and a sentence; the numbers ascend, so none stands twice.
TEST(VisionMessages, EveryLineIsANumberAndAText)
{
    std::ifstream in(ZEP_VISION_TEXTS);
    ASSERT_TRUE(in);
    // A row is four uppercase hex digits, a tab, and a sentence that starts with a capital letter
    // or digit, holds no tab and ends with a period.
    const std::regex row("[0-9A-F]{4}\t[A-Z0-9][^\t]*\\.");
    std::string line;
    unsigned long last = 0;
    int rows = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        ASSERT_TRUE(std::regex_match(line, row)) << line;
        // Each number must exceed the one before, so no number appears twice. Since last starts at
        // 0, a row numbered 0000 would also fail.
        const unsigned long number = std::stoul(line.substr(0, 4), nullptr, 16);
        EXPECT_GT(number, last) << line;
        last = number;
        ++rows;
    }
    // An empty or comment-only table fails.
    EXPECT_GT(rows, 0);
}
