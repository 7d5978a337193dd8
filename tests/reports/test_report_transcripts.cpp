// Every row of a family against its transcript, written from the family's
// texts: tests/reports/transcripts/<family>.txt. A file starts with
// "# family: <name>" and holds one block per code: "== <ErrCode in hex>",
// then the lines printed with parameters "P1" to "P16", side 0, line
// "LINE-1", model "MODEL-A" and SubErrCode 0 ("E:", "W:", "L:" for the error,
// warning and log outputs; "\n" in a line stands for a line feed the text holds).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ReportFamily.h"
#include "ReportFixture.h"

namespace {

using Lines = std::vector<std::string>;

struct Transcript {
    std::string family;
    std::map<uint32_t, Lines> blocks;
};

Transcript Read(const std::filesystem::path& path)
{
    Transcript t;
    std::ifstream in(path);
    std::string line;
    Lines* block = nullptr;
    while (std::getline(in, line)) {
        if (line.rfind("# family: ", 0) == 0) t.family = line.substr(10);
        else if (line.rfind("==", 0) == 0) block = &t.blocks[std::stoul(line.substr(3), nullptr, 16)];
        else if (!line.empty() && line[0] != '#' && block) {
            for (size_t at = line.find("\\n"); at != std::string::npos; at = line.find("\\n", at + 1))
                line.replace(at, 2, "\n");
            block->push_back(line);
        }
    }
    return t;
}

class TranscriptTest : public testhost::ReportTestBase {};

}  // namespace

TEST_F(TranscriptTest, EveryFamilyRowPrintsItsTranscript)
{
    Side(0);
    static const char* const kP[] = {"P1", "P2",  "P3",  "P4",  "P5",  "P6",  "P7",  "P8",
                                     "P9", "P10", "P11", "P12", "P13", "P14", "P15", "P16"};
    const ReportParams params = ReportParams::FromTexts(16, kP);
    std::set<const ReportFamily*> written;
    for (const auto& entry : std::filesystem::directory_iterator(ZEP_TRANSCRIPTS_DIR)) {
        const Transcript t = Read(entry.path());
        const ReportFamily* family = nullptr;
        for (const ReportFamily* f : ReportFamilies())
            if (t.family == f->name) family = f;
        ASSERT_NE(nullptr, family) << entry.path() << ": no family \"" << t.family << "\"";
        EXPECT_TRUE(written.insert(family).second) << t.family << ": a second transcript " << entry.path();
        // Every code of the family has its block.
        std::set<uint16_t> codes;
        for (const ReportTable& table : family->tables)
            for (const ReportRow& row : table.rows) codes.insert(row.code);
        for (const ReportWriter& w : family->writers) codes.insert(w.code);
        for (const ReportAlias& a : family->aliases) codes.insert(a.code);
        for (const auto& [code, lines] : t.blocks) codes.erase(FamilyCode(*family, code));
        for (uint16_t code : codes) ADD_FAILURE() << t.family << ": no transcript of " << std::hex << code;
        for (const auto& [code, lines] : t.blocks)
            EXPECT_EQ(lines, Report(code, 0, params)) << t.family << " " << std::hex << code;
    }
    for (const ReportFamily* f : ReportFamilies())
        EXPECT_TRUE(written.count(f)) << f->name << ": no transcript";
}
