// Vision archive tests: a part shape's vision data in the test host's job
// store (host mode), or in a small job server of blocks and sections
// (job-server mode), and the vision lines the stand-in library logged.
#pragma once
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "JobFile.h"
#include "KncJobApi.h"
#include "UnitReadFixture.h"
#include "VaJobAccess.h"
#include "VisionReset.h"

namespace vatest {

// Job server of part-shape blocks: sections by "<key><suffix>" path.
struct Server {
    std::map<std::string, std::map<std::string, std::string>> sections;
    bool blockMissing = false;
    uint32_t openStatus = 0;       // every section open fails with it
    uint32_t itemStatus = 0;       // every item read fails with it
    uint32_t closeDataStatus = 0;  // closing the local data fails with it
    int closeDataCalls = 0;
    int itemReads = 0;
    std::vector<std::string> paths;  // by section handle - 1
};
inline Server& Srv()
{
    static Server s;
    return s;
}
inline int Fail(ErrRec* e, uint32_t status)
{
    ErrSet(e, 0x6E00 | status, 0);
    return 0;
}
inline KncJobApi ServerApi()
{
    KncJobApi api;
    api.ReadBlock = [](int32_t, int32_t, const char*, const char*, int32_t* key, ErrRec* e) {
        if (Srv().blockMissing) return Fail(e, VAJOB_ST_NO_BLOCK);
        *key = 7;
        return 1;
    };
    api.LocalCreateData = [](int32_t, int32_t* data, ErrRec*) {
        *data = 9;
        return 1;
    };
    api.LocalCloseData = [](int32_t, ErrRec* e) {
        ++Srv().closeDataCalls;
        return Srv().closeDataStatus ? Fail(e, Srv().closeDataStatus) : 1;
    };
    api.LocalOpenSection = [](int32_t, const char* path, int32_t* section, ErrRec* e) {
        if (Srv().openStatus) return Fail(e, Srv().openStatus);
        if (!Srv().sections.count(path)) return Fail(e, VAJOB_ST_NO_SECTION);
        Srv().paths.push_back(path);
        *section = static_cast<int32_t>(Srv().paths.size());
        return 1;
    };
    api.LocalCloseSection = [](int32_t, int32_t, ErrRec*) { return 1; };
    api.LocalGetItemValue = [](int32_t, int32_t section, const char* item, char* buffer, uint32_t* size,
                               int32_t*, ErrRec* e) {
        ++Srv().itemReads;
        if (Srv().itemStatus) return Fail(e, Srv().itemStatus);
        const auto& items = Srv().sections[Srv().paths.at(static_cast<size_t>(section - 1))];
        auto it = items.find(item);
        if (it == items.end()) return Fail(e, VAJOB_ST_NO_ITEM);
        if (it->second.size() >= *size) {
            *size = static_cast<uint32_t>(it->second.size());
            return Fail(e, VAJOB_ST_TOO_LONG_SERVER);
        }
        std::memcpy(buffer, it->second.c_str(), it->second.size() + 1);
        *size = static_cast<uint32_t>(it->second.size());
        return 1;
    };
    return api;
}

class VisionTest : public testhost::UnitReadTest {
protected:
    void SetUp() override
    {
        UnitReadTest::SetUp();
        VisionReset();
        SetVaArchiveSource(JOB_SOURCE_HOST);
        Srv() = Server{};
    }
    void TearDown() override
    {
        VisionReset();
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
        Srv().sections[sub + suffix][item] = value;
        store.Clear();
        store.Add(file);
    }
    void UseServer()
    {
        SetVaArchiveSource(JOB_SOURCE_SERVER);
        SetKncJobApi(ServerApi());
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
