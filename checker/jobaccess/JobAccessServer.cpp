// Job-access layer, job server: the KncJob entry points, with the order
// count of glue, inspection and solder-inspection orders, its pseudo filter
// ids and the filtered moves.
#include <cstdlib>
#include <cstring>

#include "ChkTrace.h"
#include "JobAccessState.h"
#include "KncJobApi.h"
#include "zep/ItemText.h"

namespace jobaccess {
namespace {

// Time slots of the trace.
constexpr int kSlotOpen = 0;
constexpr int kSlotReadBlock = 2;
constexpr int kSlotCreateData = 3;
constexpr int kSlotCloseData = 4;

// Filtered moves read the filter item into a buffer of this size, so a longer text is cut to 31
// characters by the end forced after each read.
constexpr uint32_t kItemBufferSize = 32;
// The order count compares item values of at most 8 characters.
constexpr uint32_t kOrderItemSize = 9;

// Traces a fixed marker and then the failing step, and answers 0 so that callers can return it
// directly; the status in err stays as the failing call set it.
int OrderFail(const char* step)
{
    ChkTrace("!!!!! s_CountGlueOrderRecord");
    ChkTrace(step);
    return 0;
}

// Closes the local data kept by the order count; the record stays as it is.
void DropKept()
{
    // The close reports into a scratch record, so the caller's err keeps the status of the failure
    // that led here.
    if (S().keptData) {
        ErrRec scratch;
        KncJobLocalCloseData(S().keptData, &scratch);
    }
    S().keptData = 0;
}

// Counts the records whose item equals the value, from the first record on
// until the end of the records.
bool CountSameValue(int32_t data, int32_t section, const char* item, const char* value, int32_t* n, ErrRec* err)
{
    *n = 0;
    // A first move that finds no record at all is a count of 0, not a failure; any other status
    // fails the count.
    if (!KncJobLocalMoveRecord(data, section, JOBIF_MOVE_FIRST, 1, err)) {
        const uint32_t st = JobIfStatus(err);
        return st == JOBIF_ST_NO_RECORD || st == JOBIF_ST_NO_NEXT;
    }
    for (;;) {
        // One byte more than the 8 characters compared; the end forced below makes a longer value
        // compare on its first 8 characters only.
        char buf[kOrderItemSize] = {};
        uint32_t size = sizeof buf;
        int32_t type = 0;
        if (!KncJobLocalGetItemValue(data, section, item, buf, &size, &type, err)) return false;
        buf[sizeof buf - 1] = '\0';
        // With a null value no record counts, so n stays 0.
        if (value && std::strcmp(buf, value) == 0) ++*n;
        // Running past the last record ends the count with true; err then still holds the end
        // status.
        if (!KncJobLocalMoveRecord(data, section, JOBIF_MOVE_NEXT, 1, err)) return JobIfStatus(err) == JOBIF_ST_NO_NEXT;
    }
}

// The order count: reads the block, keeps its local data and counts the
// records of the order section that belong to the module.
int OrderCount(int32_t job, int32_t kind, const char* blockName, const char* path, const char* item,
               const char* value, int32_t* count, int32_t* filter, ErrRec* err)
{
    // The section is chosen by case-sensitive search in the path: "X.INSPECTION" gives INSPECTION,
    // "X.SolderInspection" gives SolderInspection, and anything else, or a null path, gives GLUE.
    const char* section = "GLUE";
    if (path && std::strstr(path, "INSPECTION")) section = "INSPECTION";
    else if (path && std::strstr(path, "SolderInspection")) section = "SolderInspection";

    int32_t key = 0;
    if (!KncJobReadBlock(job, kind, blockName, path, &key, err)) return OrderFail("KncJobReadBlock Error");
    int32_t data = 0;
    if (!KncJobLocalCreateData(key, &data, err)) return OrderFail("KncJobLocalCreateData Error");
    // Kept before the section is opened, so each failure path below can close it through DropKept;
    // on success it stays for ServerCreateData to hand out.
    S().keptData = data;
    int32_t sec = 0;
    if (!KncJobLocalOpenSection(data, section, &sec, err)) {
        DropKept();
        return OrderFail("KncJobLocalOpenSection Error");
    }
    int32_t n = 0;
    if (!CountSameValue(data, sec, item, value, &n, err)) {
        ErrRec scratch;
        KncJobLocalCloseSection(data, sec, &scratch);
        DropKept();
        return OrderFail("s_CountSameModuleNumRecInGlueOrder");
    }
    // The normal end of CountSameValue leaves an end status in err, which must not reach the
    // caller of a count that succeeded.
    ErrClear(err);
    if (!KncJobLocalCloseSection(data, sec, err)) {
        DropKept();
        return OrderFail("KncJobLocalCloseSection Error");
    }
    S().moduleNumber = zep::ItemInt(value);
    S().count = n;
    if (count) *count = n;
    if (filter) *filter = JOBIF_ORDER_FILTER;
    // With no matching records the kept data is closed at once; the pseudo filter is still
    // answered, and creating data on it then gives 0.
    if (n == 0) DropKept();
    return 1;
}

}  // namespace

int ServerOpen(int32_t logonId, int32_t openType, int32_t serverType, const char* jobName, const char* revision,
               int32_t upperType, const char* groupName, int32_t* job, ErrRec* err)
{
    ChkTrace("KncJobOpen Start");
    ChkTraceTime(0, kSlotOpen, "KncJobOpen");
    const int r = KncJobOpen(logonId, openType, serverType, jobName, revision, upperType, groupName, job, err);
    ChkTraceTime(1, kSlotOpen, "KncJobOpen");
    ChkTrace("KncJobOpen End");
    return r;
}

int ServerReadBlock(int32_t job, int32_t kind, const char* blockName, const char* subName, int32_t* block,
                    ErrRec* err)
{
    ChkTraceTime(0, kSlotReadBlock, "KncJobReadBlock");
    const int r = KncJobReadBlock(job, kind, blockName, subName, block, err);
    ChkTraceTime(1, kSlotReadBlock, "KncJobReadBlock");
    return r;
}

int ServerCountBlockFilter(int32_t job, int32_t kind, const char* blockName, const char* path, const char* item,
                           const char* value, int32_t op, const char* item2, const char* value2, int32_t op2,
                           int32_t combination, int32_t* count, int32_t* filter, ErrRec* err)
{
    // A local record lets OrderCount and the status checks read statuses when the caller passes no
    // err.
    ErrRec local;
    if (!err) err = &local;
    // Only paths holding "MARK" or "PLACEMENT" reach the server's own filter count; every other
    // path takes the order count, which ignores op, item2, value2, op2 and combination.
    if (!path || (!std::strstr(path, "MARK") && !std::strstr(path, "PLACEMENT")))
        return OrderCount(job, kind, blockName, path, item, value, count, filter, err);
    ChkTrace("KncJobCountBlockFilter Start");
    const int r = KncJobCountBlockFilter(job, kind, blockName, path, item, value, op, item2, value2, op2, combination,
                                         count, filter, err);
    ChkTrace("KncJobCountBlockFilter End");
    return r;
}

// The connect reads nothing: it remembers the block for ServerReadBlockFilterId and answers the
// count of the last order count.
int ServerCountBlockConnect(int32_t kind, const char* blockName, const char* path, int32_t* count, int32_t* filter)
{
    S().blockKind = kind;
    S().blockName = blockName ? blockName : "";
    S().path = path ? path : "";
    if (count) *count = S().count;
    if (filter) *filter = JOBIF_CONNECT_FILTER;
    return 1;
}

int ServerReadBlockFilterId(int32_t job, int32_t filter, int32_t* block, ErrRec* err)
{
    // Pseudo ids are turned here into the kept block or a fresh read of the remembered block; only
    // real ids reach the server.
    if (filter == JOBIF_ORDER_FILTER) {
        if (block) *block = JOBIF_KEPT_BLOCK;
        return 1;
    }
    if (filter == JOBIF_CONNECT_FILTER)
        return KncJobReadBlock(job, S().blockKind, S().blockName.c_str(), S().path.c_str(), block, err);
    return KncJobReadBlockFilterId(job, filter, block, err);
}

int ServerFreeFilterId(int32_t job, int32_t filter, ErrRec* err)
{
    // Freeing a pseudo id only forgets the remembered values; the kept local data is closed by
    // ServerCloseData, not here.
    if (filter != JOBIF_ORDER_FILTER && filter != JOBIF_CONNECT_FILTER) return KncJobFreeFilterId(job, filter, err);
    S().moduleNumber = 0;
    S().count = 0;
    S().blockKind = 0;
    S().blockName.clear();
    S().path.clear();
    return 1;
}

int ServerCreateData(int32_t block, int32_t* data, ErrRec* err)
{
    if (block == JOBIF_KEPT_BLOCK) {
        if (data) *data = S().keptData;
        return 1;
    }
    ChkTraceTime(0, kSlotCreateData, "KncJobLocalCreateData");
    const int r = KncJobLocalCreateData(block, data, err);
    ChkTraceTime(1, kSlotCreateData, "KncJobLocalCreateData");
    return r;
}

int ServerCloseData(int32_t data, ErrRec* err)
{
    // Forgetting the handle first keeps a later DropKept from closing the same data a second time.
    if (data == S().keptData) S().keptData = 0;
    ChkTraceTime(0, kSlotCloseData, "KncJobLocalCloseData");
    const int r = KncJobLocalCloseData(data, err);
    ChkTraceTime(1, kSlotCloseData, "KncJobLocalCloseData");
    return r;
}

int ServerMoveRecord(int32_t data, int32_t section, int mode, int32_t flag, ErrRec* err, JobIfAccessKind accessKind)
{
    const AccessKindRule* rule = FindAccessKind(accessKind);
    // Kinds missing from the table, or not filtered in job-server mode, go straight to the server
    // with the caller's flag.
    if (!rule || !rule->serverFiltered) return KncJobLocalMoveRecord(data, section, mode, flag, err);
    ErrRec local;
    if (!err) err = &local;
    // The end of the records: no record at all for a first move, no further one for a next move.
    const uint32_t atEnd = mode == JOBIF_MOVE_FIRST ? JOBIF_ST_NO_RECORD : JOBIF_ST_NO_NEXT;
    auto moved = [&](int method) {
        return KncJobLocalMoveRecord(data, section, method, 1, err) != 0;
    };
    // Either end status becomes the one that fits the caller's mode, so a first move whose only
    // records fail the filter answers NO_RECORD and a next move answers NO_NEXT; any other failure
    // answers 0 with the server's status.
    auto ended = [&] {
        const uint32_t st = JobIfStatus(err);
        return st == JOBIF_ST_NO_NEXT || st == JOBIF_ST_NO_RECORD ? Fail(err, atEnd) : 0;
    };
    // On a filtered kind the last-record move is refused, since the filter is applied only while
    // walking forward.
    if (mode != JOBIF_MOVE_FIRST && mode != JOBIF_MOVE_NEXT) return Fail(err, JOBIF_ST_BAD_ARGUMENT);
    if (!moved(mode)) return ended();
    const char* item = FilterItem(rule->filter);
    for (;;) {
        char buf[kItemBufferSize] = {};
        uint32_t size = sizeof buf;
        int32_t type = 0;
        if (!KncJobLocalGetItemValue(data, section, item, buf, &size, &type, err)) {
            ChkTrace("FilteredMoveBegin");
            ChkTrace("!!!!! JobLocalGetItemValue");
            // A record without the filter item ends the move as having no record; other read
            // failures keep the server's status.
            return JobIfStatus(err) == JOBIF_ST_NO_ITEM ? Fail(err, JOBIF_ST_NO_RECORD) : 0;
        }
        buf[sizeof buf - 1] = '\0';
        if (PassesFilter(rule->filter, buf, true)) return 1;
        if (!moved(JOBIF_MOVE_NEXT)) return ended();
    }
}

}  // namespace jobaccess
