// Die, TVR and mark vision tests: marks in the test host's job store (block
// kind 7, "MARK." sections). On the test job server a block read by a key
// finds the block only where a section under that key was put, so that an
// override block can be missing.
#pragma once
#include <string>

#include "CUnitControlDataCheck.h"
#include "VisionFixture.h"

namespace vatest {

class DieMarkTest : public VisionTest {
protected:
    void TearDown() override
    {
        IgnoreVADataCheck = 0;
        VisionTest::TearDown();
    }
    // An item of sub-block sub of mark; suffix ".PROCESS" or ".PDW".
    void PutMark(const std::string& mark, const std::string& sub, const std::string& suffix, const std::string& item,
                 const std::string& value)
    {
        zep::host::JobBlock* block = nullptr;
        for (auto& b : file.blocks)
            if (b.kind == 7 && b.name == mark) block = &b;
        if (!block) {
            file.blocks.push_back({7, mark, {}});
            block = &file.blocks.back();
        }
        const std::string path = "MARK." + sub + suffix;
        zep::host::JobSection* section = nullptr;
        for (auto& s : block->sections)
            if (s.path == path) section = &s;
        if (!section) {
            block->sections.push_back({path, {zep::host::JobRecord{}}});
            section = &block->sections.back();
        }
        section->records.front().items.push_back({item, value});
        Serve(sub + suffix, item, value);
        store.Clear();
        store.Add(file);
    }
    // Vision findings in order: "E DA70 <name> <value> <limit>".
    static std::vector<std::string> Findings()
    {
        std::vector<std::string> out;
        for (const std::string& t : testhost::Texts()) {
            const size_t h = t.find(" : 8000");
            if ((t.rfind("E:Error", 0) == 0 || t.rfind("W:Warning", 0) == 0) && h != std::string::npos) {
                out.push_back(t.substr(0, 1) + " " + t.substr(h + 7));
                continue;
            }
            if (out.empty()) continue;
            for (const std::string key : {"    Name : ", "    Value : ", "    Limit : "}) {
                const size_t k = t.find(key);
                if (k != std::string::npos) out.back() += " " + t.substr(k + key.size());
            }
        }
        return out;
    }

    ErrRec rec;
};

}  // namespace vatest
