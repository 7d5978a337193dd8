// Job-access layer, host emulation: the job-access model played on the
// host's record functions with the remembered block and section path.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "JobContext.h"
#include "BDataCheckIF.h"
#include "JobAccessState.h"
#include "zep/ItemText.h"

namespace jobaccess {
namespace {

constexpr int32_t kNoHandle = -1;

BDataCheckIF* Itf() { return CheckInterfaceExisting(); }

std::string Text(const char* s) { return s ? s : ""; }

// The part of path from its first '.' on; empty without one.
std::string FromFirstDot(const char* path)
{
    const char* dot = path ? std::strchr(path, '.') : nullptr;
    return dot ? dot : "";
}

bool EndsWithNoCase(const std::string& s, const char* tail)
{
    const size_t n = std::strlen(tail);
    return n <= s.size() && StrCmpNoCase(s.c_str() + s.size() - n, tail) == 0;
}

UxKncHandle Open(int32_t kind, const std::string& block, const std::string& section, int side = 0,
                 const char* model = "")
{
    BDataCheckIF* itf = Itf();
    return itf ? itf->RecOpen(kind, block.c_str(), section.c_str(), side, model) : 0;
}

// Opens the open host record set (an earlier one is closed first).
bool OpenSet(int32_t kind, const std::string& block, const std::string& section, int side = 0,
             const char* model = "")
{
    HostCloseOpenSet();
    S().openSet = Open(kind, block, section, side, model);
    static uint64_t opens = 0;  // never reset: a serial is never used twice
    S().setSerial = ++opens;
    S().at = -1;
    S().pastEnd = false;
    if (S().openSet && AnswersKept()) S().setKey = SetKey(kind, block, section, side, model);
    return S().openSet != 0;
}

bool First(UxKncHandle h) { return Itf() && Itf()->RecFirst(h) != 0; }
bool Next(UxKncHandle h) { return Itf() && Itf()->RecNext(h) != 0; }
int Count(UxKncHandle h) { return Itf() ? Itf()->RecCount(h) : 0; }
const char* Value(UxKncHandle h, const char* item) { return Itf() && item ? Itf()->RecGetValue(h, item) : nullptr; }

// Moves of the open set, keeping the record its cursor is on.
bool SetFirst()
{
    S().pastEnd = false;
    const bool on = First(S().openSet);
    S().at = on ? 0 : -1;
    return on;
}

bool SetNext()
{
    S().pastEnd = false;
    const bool on = Next(S().openSet);
    S().at = on && S().at >= 0 ? S().at + 1 : -1;
    return on;
}

// Puts the open set's cursor on record `to`, moving forward from where it
// is when it can; false when the host has no such record.
bool SetGoTo(int32_t to)
{
    if (S().at == to && !S().pastEnd) return true;
    if (S().at < 0 || S().at > to || S().pastEnd) {
        if (!SetFirst()) return false;
    }
    while (S().at < to)
        if (!SetNext()) return false;
    return true;
}

// Counts the records of a section whose item passes the test. The set is
// positioned on its first record by the open; an empty set counts 0.
// With column, the item of each record read is kept in it; a column that
// holds every record answers without asking the host.
template <typename Test>
int CountRecords(int32_t kind, const std::string& block, const std::string& path, const char* item, Test test,
                 int32_t* out, ErrRec* err, FilterColumn* column = nullptr)
{
    // A test of the text, or of the text read as a decimal number (which a
    // column can answer).
    constexpr bool kOnText = std::is_invocable_v<Test, const char*>;
    auto passes = [&](const char* v) {
        if constexpr (kOnText) return test(v);
        else return test(zep::ItemInt(v));
    };
    int32_t n = 0;
    if constexpr (!kOnText) {
        if (column && column->complete) {
            for (size_t i = 0; i < column->values.size(); ++i) {
                if (!column->present[i]) return Fail(err, JOBIF_ST_NO_ITEM);
                if (test(column->values[i])) ++n;
            }
            *out = n;
            return 1;
        }
    }
    const UxKncHandle h = Open(kind, block, path);
    if (!h) return Fail(err, JOBIF_ST_NO_SECTION);
    const int total = Count(h);
    for (int i = 0; i < total; ++i) {
        const char* v = Value(h, item);
        if (column) column->Put(static_cast<size_t>(i), v);
        if (!v) {
            Itf()->RecClose(h);
            return Fail(err, JOBIF_ST_NO_ITEM);
        }
        if (passes(v)) ++n;
        if (i + 1 < total && !Next(h)) break;
    }
    if (column && column->values.size() == static_cast<size_t>(total < 0 ? 0 : total)) column->complete = true;
    Itf()->RecClose(h);
    *out = n;
    return 1;
}

void Remember(int32_t kind, const char* block, const char* path)
{
    S().blockKind = kind;
    S().blockName = Text(block);
    S().path = Text(path);
}

void Forget()
{
    S().blockKind = 0;
    S().blockName.clear();
    S().path.clear();
}

void Put(int32_t* out, int32_t v)
{
    if (out) *out = v;
}

// Side and model name of the job the job area downloads.
void DownloadJob(int16_t& side, std::string& model)
{
    if (const auto& hook = GetJobAccessHooks().downloadJob; hook && hook(S().jobArea, side, model)) return;
    const JobContext& c = CurrentJobContext();
    side = c.Side;
    model = c.ModelName;
}

// Moves to the first or next record that passes the filter. With the set's
// filter items kept, the records already known are judged without asking
// the host, and the cursor is moved only onto the record the move ends on.
int FilteredMove(int mode, Filter filter, ErrRec* err)
{
    const char* item = FilterItem(filter);
    if (mode != JOBIF_MOVE_FIRST && mode != JOBIF_MOVE_NEXT) return Fail(err, JOBIF_ST_BAD_ARGUMENT);
    const uint32_t none = mode == JOBIF_MOVE_FIRST ? JOBIF_ST_NO_RECORD : JOBIF_ST_NO_NEXT;
    FilterColumn* column = S().setKey.empty() ? nullptr : ColumnOf(S().setKey, item);
    if (!column || (mode == JOBIF_MOVE_NEXT && S().at < 0 && !S().pastEnd)) {
        if (mode == JOBIF_MOVE_FIRST ? !SetFirst() : !SetNext()) return Fail(err, none);
        for (;;) {
            const char* v = Value(S().openSet, item);
            if (!v) return Fail(err, JOBIF_ST_NO_RECORD);
            if (PassesFilter(filter, v, false)) return 1;
            if (!SetNext()) return Fail(err, none);
        }
    }
    if (mode == JOBIF_MOVE_NEXT && S().pastEnd) return Fail(err, none);
    for (int32_t at = mode == JOBIF_MOVE_FIRST ? 0 : S().at + 1;; ++at) {
        const size_t k = static_cast<size_t>(at);
        if (k < column->values.size()) {
            const bool present = column->present[k] != 0;
            if (present && !PassesFilter(filter, column->values[k], false)) continue;
            if (!SetGoTo(at)) return Fail(err, none);
            return present ? 1 : Fail(err, JOBIF_ST_NO_RECORD);
        }
        if (column->complete) {
            S().pastEnd = true;
            return Fail(err, none);
        }
        // Not known yet: the host answers, and the answer is kept.
        if (!SetGoTo(at)) {
            if (S().at < 0 && column->values.size() == k) column->complete = true;
            return Fail(err, none);
        }
        const char* v = Value(S().openSet, item);
        column->Put(k, v);
        if (!v) return Fail(err, JOBIF_ST_NO_RECORD);
        if (PassesFilter(filter, v, false)) return 1;
    }
}

}  // namespace

bool HostCloseOpenSet()
{
    const UxKncHandle h = S().openSet;
    S().openSet = 0;
    S().setKey.clear();
    S().at = -1;
    S().pastEnd = false;
    if (!h || !Itf()) return true;
    return Itf()->RecClose(h) != 0;
}

int HostReadBlock(int32_t kind, const char* blockName, const char* subName, int32_t* block)
{
    S().blockKind = kind;
    S().blockName = StrCmpNoCase(blockName, "BOARD") == 0 ? "BoardLocation" : Text(blockName);
    S().subName = Text(subName);
    Put(block, kNoHandle);
    return 1;
}

int HostCountBlockFilter(int32_t kind, const char* blockName, const char* path, const char* item, const char* value,
                         int32_t* count, int32_t* filter, ErrRec* err)
{
    int32_t n = 0;
    if (path && std::strstr(path, "MARK")) {
        if (!OpenSet(kind, Text(blockName), path)) return Fail(err, JOBIF_ST_NO_SECTION);
        n = Count(S().openSet);
        SetFirst();
    } else {
        Remember(kind, blockName, path);
        S().moduleNumber = zep::ItemInt(value);
        const std::string wanted = Text(value);
        auto equal = [&](const char* v) { return wanted == v; };
        if (!CountRecords(kind, S().blockName, S().path, item, equal, &n, err)) return 0;
    }
    S().count = n;
    Put(count, n);
    Put(filter, kNoHandle);
    return 1;
}

int HostCountBlockConnect(int32_t kind, const char* blockName, const char* path, int32_t* count, int32_t* filter)
{
    Remember(kind, blockName, path);
    Put(count, S().count);
    Put(filter, kNoHandle);
    return 1;
}

int HostFreeFilterId(int listKind)
{
    Forget();
    HostCloseOpenSet();
    if (listKind == 8) {
        if (const auto& hook = GetJobAccessHooks().releaseHostJob) hook(S().jobArea);
        std::vector<int32_t>().swap(S().refList);
    }
    return 1;
}

int HostCountRefListId(const JobIfRefListParam* p, ErrRec* err)
{
    int32_t n = 0;
    if (p->listKind == 7) {
        const auto& hook = GetJobAccessHooks().placeOrderHasId;
        auto inOrder = [&](int32_t id) { return hook && hook(S().jobArea, id); };
        const std::string block = Text(p->block2), path = Text(p->path2);
        FilterColumn* column = AnswersKept() ? ColumnOf(SetKey(p->kind2, block, path, 0, ""), "ID") : nullptr;
        if (!CountRecords(p->kind2, block, path, "ID", inOrder, &n, err, column)) return 0;
    } else {
        // The feeder unit reads the paired module through this layer (access
        // kind 8) while it builds the table.
        std::vector<int32_t> ids;
        if (const auto& hook = GetJobAccessHooks().pairModuleSeqTable; hook && !hook(S().jobArea, ids, err)) return 0;
        std::sort(ids.begin(), ids.end());
        S().refList = std::move(ids);
        n = static_cast<int32_t>(S().refList.size());
    }
    Remember(p->kind2, p->block2, p->path2);
    S().count = n;
    Put(p->count, n);
    Put(p->filter, kNoHandle);
    return 1;
}

int HostOpenSection(const char* path, int32_t* section, ErrRec* err, JobIfAccessKind accessKind)
{
    const AccessKindRule* rule = FindAccessKind(accessKind);
    if (!rule) {
        Put(section, 0);
        return Fail(err, JOBIF_ST_BAD_ARGUMENT);
    }
    bool opened = true;
    switch (rule->open) {
    case OpenRule::SimplePath:
    case OpenRule::SubPath:
        S().path = S().subName + FromFirstDot(path);
        if (rule->open == OpenRule::SubPath) opened = OpenSet(S().blockKind, S().blockName, S().path);
        break;
    case OpenRule::CountPathPlus: {
        std::string q = S().path;
        const char* name = path ? path : "";
        if (std::strlen(name) < q.size() && !EndsWithNoCase(q, name)) q += std::string(".") + name;
        opened = OpenSet(S().blockKind, S().blockName, q);
        break;
    }
    case OpenRule::SubName:
        opened = OpenSet(S().blockKind, S().blockName, S().subName);
        break;
    case OpenRule::CountPath:
        opened = OpenSet(S().blockKind, S().blockName, S().path);
        break;
    case OpenRule::FeederSetup: {
        int16_t side = 0;
        std::string model;
        DownloadJob(side, model);
        opened = OpenSet(side == 0 ? 17 : 18, model, "MACHINECONFIG.FEEDERSETUP", side, model.c_str());
        break;
    }
    }
    if (!opened) {
        Put(section, 0);
        return Fail(err, JOBIF_ST_NO_SECTION);
    }
    Put(section, kNoHandle);
    return 1;
}

int HostCloseSection(ErrRec* err, JobIfAccessKind accessKind)
{
    const AccessKindRule* rule = FindAccessKind(accessKind);
    bool closed = true;
    if (rule && rule->closeSet) closed = HostCloseOpenSet();
    if (!rule || !rule->keepPath) S().path.clear();
    return closed ? 1 : Fail(err, JOBIF_ST_CLOSE_FAILED);
}

int HostMoveRecord(int mode, ErrRec* err, JobIfAccessKind accessKind)
{
    const AccessKindRule* rule = FindAccessKind(accessKind);
    if (rule && rule->filter != Filter::None) return FilteredMove(mode, rule->filter, err);
    switch (mode) {
    case JOBIF_MOVE_FIRST:
        return SetFirst() ? 1 : Fail(err, JOBIF_ST_NO_RECORD);
    case JOBIF_MOVE_LAST: {
        // The host answers the number of records; walk to the last one.
        const int n = Count(S().openSet);
        if (n <= 0 || !SetFirst()) return Fail(err, JOBIF_ST_NO_RECORD);
        for (int i = 1; i < n; ++i)
            if (!SetNext()) return Fail(err, JOBIF_ST_NO_RECORD);
        return 1;
    }
    case JOBIF_MOVE_NEXT:
        // A filtered move that ended on kept answers is past the last record.
        if (S().pastEnd) return Fail(err, JOBIF_ST_NO_NEXT);
        return SetNext() ? 1 : Fail(err, JOBIF_ST_NO_NEXT);
    default:
        return Fail(err, JOBIF_ST_BAD_ARGUMENT);
    }
}

int HostGetItemValue(const char* item, char* buffer, uint32_t* size, ErrRec* err, JobIfAccessKind accessKind)
{
    if (!buffer || !size || *size == 0) return Fail(err, JOBIF_ST_BAD_ARGUMENT);
    const AccessKindRule* rule = FindAccessKind(accessKind);
    State& s = S();
    BDataCheckIF* itf = Itf();
    const char* v = nullptr;
    if (rule && rule->open == OpenRule::SimplePath) {
        if (item && itf) {
            std::string& full = s.itemPath;  // kept: no allocation per item
            full.assign(s.path).append(1, '.').append(item);
            v = itf->ReadSimpleItem(s.blockKind, s.blockName.c_str(), full.c_str());
        }
    } else if (!s.pastEnd) {
        TextColumn* kept = s.at >= 0 && !s.setKey.empty() && itf ? TextColumnOf(s.setSerial, s.setKey, item) : nullptr;
        if (!kept || !kept->Find(static_cast<size_t>(s.at), &v)) {
            v = Value(s.openSet, item);
            if (kept) kept->Put(static_cast<size_t>(s.at), v);
        }
    }
    if (!v) return Fail(err, JOBIF_ST_NO_ITEM);
    const size_t n = strnlen(v, *size - 1);
    std::memcpy(buffer, v, n);
    buffer[n] = '\0';
    *size = static_cast<uint32_t>(n);
    return 1;
}

}  // namespace jobaccess
