// The job server of the checker tests at the section level of the job-access
// layer: serves the sections of one block of a job store (by the path a unit
// opens), or sections given by path, and fails on request. Install with
// SetKncJobApi(fakejob::Api()) and source kind 2.
#pragma once
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "JobAccess.h"
#include "JobStore.h"
#include "KncJobApi.h"
#include "StrCmpNoCase.h"

namespace fakejob {

using Record = std::map<std::string, std::string>;

struct State {
    const zep::host::JobStore* store = nullptr;
    // Sections by the path a unit opens; served before the store's.
    std::map<std::string, std::vector<Record>> sections;
    int kind = 17;
    std::string block = "ZX";
    const zep::host::JobSection* open = nullptr;
    const std::vector<Record>* openGiven = nullptr;  // a section of `sections`
    size_t pos = 0;
    std::map<std::string, uint32_t> failOpen;  // path -> status of its open
    std::string failItem;                      // the reads of this item fail with failItemStatus
    uint32_t failItemStatus = 0x91;
    int failRecord = -1;                       // ... on this record only (-1 every record)
    uint32_t failNext = 0;  // status of every move to the next record
    bool failClose = false;
    int opens = 0;
};

inline State& S()
{
    static State s;
    return s;
}

inline int Fail(ErrRec* e, uint32_t status)
{
    ErrSet(e, JOBIF_ERR_BASE | status, 0);
    return 0;
}

// Records of the open section.
inline size_t Count()
{
    if (S().openGiven) return S().openGiven->size();
    return S().open ? S().open->records.size() : 0;
}

inline KncJobApi Api()
{
    KncJobApi api;
    api.LocalOpenSection = [](int32_t, const char* path, int32_t* section, ErrRec* e) {
        ErrClear(e);
        ++S().opens;
        if (auto it = S().failOpen.find(path ? path : ""); it != S().failOpen.end()) return Fail(e, it->second);
        S().openGiven = nullptr;
        if (auto it = S().sections.find(path ? path : ""); it != S().sections.end()) {
            S().openGiven = &it->second;
            S().open = nullptr;
            S().pos = 0;
            *section = 5;
            return 1;
        }
        const zep::host::JobSection* s = S().store ? S().store->FindSection(S().kind, S().block, path ? path : "") : nullptr;
        if (!s) return Fail(e, JOBIF_ST_NO_SECTION);
        S().open = s;
        S().pos = 0;
        *section = 5;
        return 1;
    };
    api.LocalCloseSection = [](int32_t, int32_t, ErrRec* e) {
        ErrClear(e);
        S().open = nullptr;
        S().openGiven = nullptr;
        return S().failClose ? Fail(e, JOBIF_ST_CLOSE_FAILED) : 1;
    };
    api.LocalMoveRecord = [](int32_t, int32_t, int32_t method, int32_t, ErrRec* e) {
        ErrClear(e);
        if (!S().open && !S().openGiven) return Fail(e, JOBIF_ST_NO_SECTION);
        if (method == JOBIF_MOVE_FIRST) {
            S().pos = 0;
            return Count() == 0 ? Fail(e, JOBIF_ST_NO_RECORD) : 1;
        }
        if (S().failNext) return Fail(e, S().failNext);
        if (S().pos + 1 >= Count()) return Fail(e, JOBIF_ST_NO_NEXT);
        ++S().pos;
        return 1;
    };
    api.LocalGetItemValue = [](int32_t, int32_t, const char* item, char* buffer, uint32_t* size, int32_t*,
                               ErrRec* e) {
        ErrClear(e);
        if (!S().failItem.empty() && StrCmpNoCase(S().failItem.c_str(), item) == 0 &&
            (S().failRecord < 0 || static_cast<size_t>(S().failRecord) == S().pos))
            return Fail(e, S().failItemStatus);
        if (S().pos >= Count()) return Fail(e, JOBIF_ST_NO_RECORD);
        if (S().openGiven) {
            const Record& r = (*S().openGiven)[S().pos];
            auto it = r.find(item ? item : "");
            if (it == r.end()) return Fail(e, JOBIF_ST_NO_ITEM);
            std::snprintf(buffer, *size, "%s", it->second.c_str());
            *size = static_cast<uint32_t>(std::strlen(buffer));
            return 1;
        }
        for (const auto& [name, text] : S().open->records[S().pos].items) {
            if (StrCmpNoCase(name.c_str(), item) != 0) continue;
            std::snprintf(buffer, *size, "%s", text.c_str());
            *size = static_cast<uint32_t>(std::strlen(buffer));
            return 1;
        }
        return Fail(e, JOBIF_ST_NO_ITEM);
    };
    return api;
}

}  // namespace fakejob
