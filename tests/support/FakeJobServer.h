// The job server of the checker tests: the whole job-data client on a job
// store. Install with SetKncJobApi(fakejob::Api()) and source kind 2.
//
// A block read names a block by kind and name and a path under it (a section
// path, a dotted part of one, or none); its key gives local data. A section
// is opened in the data's block by its own path, or by the last parts of the
// path the block was read by ("GLUE" of "COORDINATE.TOP.ZX.GLUE"). Every data
// and section handle must be one the server gave and is still open; local
// data do not close while a section of theirs is open. Sections given by path
// in State::sections are served before the store's, whatever the block.
// Failures answer 0 with ErrCode 0x6E00 plus the status.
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

// Local data a unit test hands a unit without reading a block: the machine
// configuration "ZX" (kind 17).
constexpr int32_t kUnitData = 7;

// A fault of the block read, the local data or their close, by block kind
// (and name, when one is given; case ignored).
enum class Op { Read, Create, Close };
struct BlockFault {
    int kind;
    Op op;
    uint32_t status;
    std::string name = {};  // empty: every block of the kind
    uint32_t sub = 0;       // SubErrCode of the failure (the relay's code of a lost source)
};

struct Block {
    int32_t kind = 0;
    std::string name, path;  // path: as the block was read
};
struct OpenSection {
    int32_t data = 0;
    const std::vector<Record>* given = nullptr;  // a section of State::sections
    const zep::host::JobSection* stored = nullptr;
    size_t pos = 0;
};

struct State {
    State() { data[kUnitData] = {17, "ZX", ""}; }

    const zep::host::JobStore* store = nullptr;
    std::map<std::string, std::vector<Record>> sections;  // by the path a unit opens

    // Faults.
    uint32_t openStatus = 0;   // of the job open (0: it succeeds)
    uint32_t closeStatus = 0;  // of the job close
    std::vector<BlockFault> blockFaults;       // a failed data close closes the data
    std::map<std::string, uint32_t> failOpen;  // section path -> status of its open
    std::string failItem;                      // the reads of this item fail with failItemStatus
    uint32_t failItemStatus = 0x91;
    int failRecord = -1;    // ... on this record only (-1 every record)
    uint32_t failNext = 0;  // status of every move to the next record
    bool failClose = false; // the section close fails (the section is closed)

    // The count of every reference list, and the arguments of the last one
    // asked (block kind, name, path and item, both values and operators, the
    // combination, the second kind, name and path).
    int32_t refListCount = 4;
    std::vector<std::string> refListArgs;

    // What was asked: "Verb arguments" of each call; the job opens.
    std::vector<std::string> calls;
    int opens = 0;

    // Handles given and still valid.
    std::map<int32_t, Block> keys;
    std::map<int32_t, Block> data;
    std::map<int32_t, OpenSection> open;
    int32_t lastData = 0;
    int32_t next = 1;
};

inline State& S()
{
    static State s;
    return s;
}

// The arguments of the calls of one verb, in order.
inline std::vector<std::string> Calls(const std::string& verb)
{
    std::vector<std::string> out;
    for (const std::string& c : S().calls)
        if (c.rfind(verb + " ", 0) == 0) out.push_back(c.substr(verb.size() + 1));
    return out;
}
inline bool Called(const std::string& call)
{
    for (const std::string& c : S().calls)
        if (c == call) return true;
    return false;
}
// Local data (besides kUnitData) and sections left open.
inline size_t LeftOpen() { return S().data.size() - S().data.count(kUnitData) + S().open.size(); }

namespace detail {

inline int Fail(ErrRec* e, uint32_t status, uint32_t sub = 0)
{
    ErrSet(e, JOBIF_ERR_BASE + status, sub);
    return 0;
}
inline std::string Text(const char* s) { return s ? s : "(null)"; }
inline void Log(const std::string& call) { S().calls.push_back(call); }
inline const BlockFault* FaultOf(int kind, Op op, const std::string& name)
{
    for (const BlockFault& f : S().blockFaults)
        if (f.kind == kind && f.op == op && (f.name.empty() || StrCmpNoCase(f.name.c_str(), name.c_str()) == 0))
            return &f;
    return nullptr;
}
// True when a starts with b followed by '.' or its end (case ignored).
inline bool Under(const std::string& a, const std::string& b)
{
    return a.size() >= b.size() && StrNCmpNoCase(b.c_str(), a.c_str(), b.size()) == 0 &&
           (a.size() == b.size() || a[b.size()] == '.');
}
// True when path is the read path or its last dotted parts.
inline bool TailOf(const std::string& read, const std::string& path)
{
    if (path.empty() || read.size() < path.size()) return false;
    const size_t at = read.size() - path.size();
    return (at == 0 || read[at - 1] == '.') && StrCmpNoCase(read.c_str() + at, path.c_str()) == 0;
}
inline size_t Count(const OpenSection& s)
{
    if (s.given) return s.given->size();
    return s.stored ? s.stored->records.size() : 0;
}
inline const char* ValueOf(const OpenSection& s, const char* item)
{
    if (s.given) {
        for (const auto& [name, text] : (*s.given)[s.pos])
            if (StrCmpNoCase(name.c_str(), item) == 0) return text.c_str();
        return nullptr;
    }
    for (const auto& [name, text] : s.stored->records[s.pos].items)
        if (StrCmpNoCase(name.c_str(), item) == 0) return text.c_str();
    return nullptr;
}

inline int Open(int32_t, int32_t openType, int32_t serverType, const char* name, const char* rev, int32_t upperType,
                const char*, int32_t* file, ErrRec* e)
{
    ErrClear(e);
    Log("Open " + Text(name) + " " + Text(rev) + " " + std::to_string(openType) + std::to_string(serverType) +
        std::to_string(upperType));
    ++S().opens;
    if (S().openStatus) return Fail(e, S().openStatus);
    *file = 0x01000000;
    return 1;
}
inline int Close(int32_t, ErrRec* e)
{
    ErrClear(e);
    Log("Close");
    return S().closeStatus ? Fail(e, S().closeStatus) : 1;
}
inline int ReadBlock(int32_t, int32_t kind, const char* name, const char* path, int32_t* key, ErrRec* e)
{
    ErrClear(e);
    Log("ReadBlock " + std::to_string(kind) + " " + Text(name) + " " + Text(path));
    if (const BlockFault* f = FaultOf(kind, Op::Read, Text(name))) return Fail(e, f->status, f->sub);
    const zep::host::JobBlock* b = S().store && name ? S().store->FindBlock(kind, name) : nullptr;
    const std::string p = path ? path : "";
    bool found = false;
    for (size_t i = 0; b && !found && i < b->sections.size(); ++i) found = Under(b->sections[i].path, p);
    if (!found && !(b && p.empty())) return Fail(e, JOBIF_ST_NO_BLOCK);
    *key = S().next++;
    S().keys[*key] = {kind, name, p};
    return 1;
}
inline int CountBlockFilter(int32_t, int32_t, const char*, const char* path, const char*, const char*, int32_t,
                            const char*, const char*, int32_t, int32_t, int32_t* count, int32_t* filter, ErrRec* e)
{
    ErrClear(e);
    Log("CountBlockFilter " + Text(path));
    *count = 5;
    *filter = 77;
    return 1;
}
inline int ReadBlockFilterId(int32_t, int32_t filter, int32_t* key, ErrRec* e)
{
    ErrClear(e);
    Log("ReadBlockFilterId " + std::to_string(filter));
    *key = S().next++;
    return 1;
}
inline int FreeFilterId(int32_t, int32_t filter, ErrRec* e)
{
    ErrClear(e);
    Log("FreeFilterId " + std::to_string(filter));
    return 1;
}
inline int CountRefListId(int32_t, int32_t kind1, const char* block1, const char* path1, const char* item1,
                          const char* value1, int32_t op1, const char*, const char* value2, int32_t op2,
                          int32_t combination, int32_t kind2, const char* block2, const char* path2, int32_t* count,
                          int32_t* filter, ErrRec* e)
{
    ErrClear(e);
    Log("CountRefListId " + Text(path2));
    S().refListArgs = {std::to_string(kind1), Text(block1),      Text(path1),          Text(item1),
                       Text(value1),          std::to_string(op1), Text(value2),       std::to_string(op2),
                       std::to_string(combination), std::to_string(kind2), Text(block2), Text(path2)};
    *count = S().refListCount;
    *filter = 88;
    return 1;
}
inline int CreateData(int32_t key, int32_t* data, ErrRec* e)
{
    ErrClear(e);
    Log("CreateData");
    auto it = S().keys.find(key);
    if (it == S().keys.end()) return Fail(e, JOBIF_ST_BAD_ARGUMENT);
    if (const BlockFault* f = FaultOf(it->second.kind, Op::Create, it->second.name))
        return Fail(e, f->status, f->sub);
    *data = S().lastData = 0x01000000 + S().next++;
    S().data[*data] = it->second;
    return 1;
}
inline int CloseData(int32_t data, ErrRec* e)
{
    ErrClear(e);
    Log("CloseData");
    auto it = S().data.find(data);
    if (it == S().data.end()) return Fail(e, 0xC5);
    for (const auto& [h, s] : S().open)
        if (s.data == data) return Fail(e, 0xD5);
    const BlockFault* f = FaultOf(it->second.kind, Op::Close, it->second.name);
    S().data.erase(it);
    return f ? Fail(e, f->status, f->sub) : 1;
}
inline int OpenSectionOf(int32_t data, const char* path, int32_t* section, ErrRec* e)
{
    ErrClear(e);
    Log("OpenSection " + Text(path));
    auto d = S().data.find(data);
    if (d == S().data.end()) return Fail(e, 0xC5);
    const std::string p = path ? path : "";
    if (auto it = S().failOpen.find(p); it != S().failOpen.end()) return Fail(e, it->second);
    OpenSection s;
    s.data = data;
    if (auto it = S().sections.find(p); it != S().sections.end()) {
        s.given = &it->second;
    } else if (S().store) {
        const Block& b = d->second;
        s.stored = S().store->FindSection(b.kind, b.name, p);
        if (!s.stored && TailOf(b.path, p)) s.stored = S().store->FindSection(b.kind, b.name, b.path);
    }
    if (!s.given && !s.stored) return Fail(e, JOBIF_ST_NO_SECTION);
    *section = S().next++;
    S().open[*section] = s;
    return 1;
}
inline int CloseSection(int32_t, int32_t section, ErrRec* e)
{
    ErrClear(e);
    Log("CloseSection");
    if (S().open.erase(section) == 0) return Fail(e, JOBIF_ST_CLOSE_FAILED);
    return S().failClose ? Fail(e, JOBIF_ST_CLOSE_FAILED) : 1;
}
inline int MoveRecord(int32_t, int32_t section, int32_t method, int32_t, ErrRec* e)
{
    ErrClear(e);
    auto it = S().open.find(section);
    if (it == S().open.end()) return Fail(e, JOBIF_ST_NO_SECTION);
    OpenSection& s = it->second;
    if (method == JOBIF_MOVE_FIRST) {
        s.pos = 0;
        return Count(s) == 0 ? Fail(e, JOBIF_ST_NO_RECORD) : 1;
    }
    if (method != JOBIF_MOVE_NEXT) return Fail(e, JOBIF_ST_BAD_ARGUMENT);
    if (S().failNext) return Fail(e, S().failNext);
    if (s.pos + 1 >= Count(s)) {
        s.pos = Count(s);  // past the last record
        return Fail(e, JOBIF_ST_NO_NEXT);
    }
    ++s.pos;
    return 1;
}
inline int GetItemValue(int32_t, int32_t section, const char* item, char* buffer, uint32_t* size, int32_t* type,
                        ErrRec* e)
{
    ErrClear(e);
    Log("GetItemValue " + Text(item));
    auto it = S().open.find(section);
    if (it == S().open.end()) return Fail(e, JOBIF_ST_NO_SECTION);
    const OpenSection& s = it->second;
    if (!S().failItem.empty() && StrCmpNoCase(S().failItem.c_str(), item) == 0 &&
        (S().failRecord < 0 || static_cast<size_t>(S().failRecord) == s.pos))
        return Fail(e, S().failItemStatus);
    if (s.pos >= Count(s)) return Fail(e, JOBIF_ST_NO_RECORD);
    const char* v = item ? ValueOf(s, item) : nullptr;
    if (!v) return Fail(e, JOBIF_ST_NO_ITEM);
    if (!buffer || !size) return Fail(e, JOBIF_ST_BAD_ARGUMENT);
    const uint32_t n = static_cast<uint32_t>(std::strlen(v));
    if (n >= *size) {
        *size = n;
        return Fail(e, 0xD4);  // the buffer is too small
    }
    std::memcpy(buffer, v, n + 1);
    *size = n;
    if (type) *type = 1;
    return 1;
}

}  // namespace detail

inline KncJobApi Api()
{
    KncJobApi a;
    a.Open = &detail::Open;
    a.Close = &detail::Close;
    a.ReadBlock = &detail::ReadBlock;
    a.CountBlockFilter = &detail::CountBlockFilter;
    a.ReadBlockFilterId = &detail::ReadBlockFilterId;
    a.FreeFilterId = &detail::FreeFilterId;
    a.CountRefListId = &detail::CountRefListId;
    a.LocalCreateData = &detail::CreateData;
    a.LocalCloseData = &detail::CloseData;
    a.LocalOpenSection = &detail::OpenSectionOf;
    a.LocalCloseSection = &detail::CloseSection;
    a.LocalMoveRecord = &detail::MoveRecord;
    a.LocalGetItemValue = &detail::GetItemValue;
    return a;
}

}  // namespace fakejob
