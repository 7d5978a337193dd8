// A job server for the section level of the job-access layer: serves the
// sections of one block of a job store (by the path a unit opens) and fails
// on request. Install with SetKncJobApi(storesrv::Api()) and source kind 2.
#pragma once
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "JobAccess.h"
#include "JobStore.h"
#include "KncJobApi.h"
#include "StrCmpNoCase.h"

namespace storesrv {

struct State {
    const zep::host::JobStore* store = nullptr;
    int kind = 17;
    std::string block = "ZX";
    const zep::host::JobSection* open = nullptr;
    size_t pos = 0;
    std::map<std::string, uint32_t> failOpen;  // path -> status of its open
    std::string failItem;                      // every read of this item fails with failItemStatus
    uint32_t failItemStatus = 0x91;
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

inline KncJobApi Api()
{
    KncJobApi api;
    api.LocalOpenSection = [](int32_t, const char* path, int32_t* section, ErrRec* e) {
        ErrClear(e);
        ++S().opens;
        if (auto it = S().failOpen.find(path ? path : ""); it != S().failOpen.end()) return Fail(e, it->second);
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
        return S().failClose ? Fail(e, JOBIF_ST_CLOSE_FAILED) : 1;
    };
    api.LocalMoveRecord = [](int32_t, int32_t, int32_t method, int32_t, ErrRec* e) {
        ErrClear(e);
        if (!S().open) return Fail(e, JOBIF_ST_NO_SECTION);
        if (method == JOBIF_MOVE_FIRST) {
            S().pos = 0;
            return S().open->records.empty() ? Fail(e, JOBIF_ST_NO_RECORD) : 1;
        }
        if (S().failNext) return Fail(e, S().failNext);
        if (S().pos + 1 >= S().open->records.size()) return Fail(e, JOBIF_ST_NO_NEXT);
        ++S().pos;
        return 1;
    };
    api.LocalGetItemValue = [](int32_t, int32_t, const char* item, char* buffer, uint32_t* size, int32_t*,
                               ErrRec* e) {
        ErrClear(e);
        if (!S().failItem.empty() && StrCmpNoCase(S().failItem.c_str(), item) == 0)
            return Fail(e, S().failItemStatus);
        if (!S().open || S().pos >= S().open->records.size()) return Fail(e, JOBIF_ST_NO_RECORD);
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

}  // namespace storesrv
