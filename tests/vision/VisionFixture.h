// Vision archive tests: a part shape's vision data in the test host's job
// store, read in host mode or through the test job server (whose block reads
// find the store's blocks and whose sections are the ones put here, by
// "<key><suffix>" path), and the vision lines the stand-in library logged.
#pragma once
#include <string>
#include <vector>

#include "FakeJobServer.h"
#include "JobFile.h"
#include "KncJobApi.h"
#include "UnitReadFixture.h"
#include "VaJobAccess.h"
#include "VisionReset.h"

namespace vatest {

class VisionTest : public testhost::UnitReadTest {
protected:
    void SetUp() override
    {
        UnitReadTest::SetUp();
        VisionReset();
        SetVaArchiveSource(JOB_SOURCE_HOST);
        fakejob::S() = {};
    }
    void TearDown() override
    {
        VisionReset();
        SetKncJobApi({});
        fakejob::S() = {};
        UnitReadTest::TearDown();
    }

    // Puts an item into sub-block sub ("GENERIC" or an override key) of shape.
    void Put(const std::string& shape, const std::string& sub, const std::string& suffix, const std::string& item,
             const std::string& value)
    {
        zep::host::JobBlock* block = nullptr;
        for (auto& b : file.blocks)
            if (b.kind == 5 && b.name == shape) block = &b;
        if (!block) {
            file.blocks.push_back({5, shape, {}});
            block = &file.blocks.back();
        }
        const std::string path = "PARTSHAPE." + sub + suffix;
        zep::host::JobSection* section = nullptr;
        for (auto& s : block->sections)
            if (s.path == path) section = &s;
        if (!section) {
            block->sections.push_back({path, {zep::host::JobRecord{}}});
            section = &block->sections.back();
        }
        auto& items = section->records.front().items;
        bool replaced = false;
        for (auto& [name, text] : items)
            if (name == item) {
                text = value;
                replaced = true;
            }
        if (!replaced) items.push_back({item, value});
        Serve(sub + suffix, item, value);
        store.Clear();
        store.Add(file);
    }
    // Gives item of the server's section path (one record).
    static void Serve(const std::string& path, const std::string& item, const std::string& value)
    {
        std::vector<fakejob::Record>& records = fakejob::S().sections[path];
        if (records.empty()) records.emplace_back();
        records.front()[item] = value;
    }
    void UseServer()
    {
        SetVaArchiveSource(JOB_SOURCE_SERVER);
        fakejob::S().store = &store;
        SetKncJobApi(fakejob::Api());
    }
    // Reads block (kind, name) by path on the server and creates its local
    // data, as a caller does before handing both handles to a reader.
    static void OpenData(int32_t kind, const char* name, const char* path, int32_t* blockKey, int32_t* dataKey)
    {
        ErrRec e;
        ASSERT_EQ(1, KncJobReadBlock(1, kind, name, path, blockKey, &e)) << std::hex << e.ErrCode;
        ASSERT_EQ(1, KncJobLocalCreateData(*blockKey, dataKey, &e)) << std::hex << e.ErrCode;
    }
    // Header lines of the vision-check library's reports holding text
    // ("Error : 8000DA04", "Warning : 8000DA06").
    int VisionLines(const std::string& text) const
    {
        int n = 0;
        for (const std::string& t : testhost::Texts())
            if ((t.rfind("E:Error : 8", 0) == 0 || t.rfind("W:Warning : 8", 0) == 0) &&
                t.find(text) != std::string::npos)
                ++n;
        return n;
    }

    zep::host::JobFile file;
};

}  // namespace vatest
