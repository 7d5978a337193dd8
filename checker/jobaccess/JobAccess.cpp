// Job-access layer: the source switch, the access-kind table and the
// operations, each sending its work to the host emulation or the job server.
#include "JobAccess.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "CUnitControlDataCheck.h"
#include "JobAccessState.h"
#include "KncJobApi.h"
#include "zep/ItemText.h"

namespace jobaccess {

State& S()
{
    // Allocated once and never freed, so it outlives static destruction; JobAccessReset empties it
    // by assigning a fresh State.
    static State* s = new State;  // kept to the end: unloading resets through it
    return *s;
}

namespace {

// kind, open rule, close closes the set, close keeps the path, filter, filtered by the layer on the job server
const AccessKindRule kAccessKinds[] = {
    {JOBIF_ACCESS_ITEMS, OpenRule::SimplePath, false, false, Filter::None, false},
    {JOBIF_ACCESS_RECORDS, OpenRule::SubPath, true, false, Filter::None, false},
    {JOBIF_ACCESS_PLACE_ORDER, OpenRule::CountPathPlus, true, false, Filter::PlaceOrder, false},
    {JOBIF_ACCESS_SUB_NAME, OpenRule::SubName, true, false, Filter::None, false},
    {JOBIF_ACCESS_GLUE_MODULE, OpenRule::CountPath, true, false, Filter::ModuleNumber, true},
    {JOBIF_ACCESS_GLUE_ORDER, OpenRule::CountPath, false, false, Filter::GlueOrder, true},
    {JOBIF_ACCESS_FEEDER_SETUP, OpenRule::FeederSetup, true, true, Filter::None, false},
    {JOBIF_ACCESS_REF_LIST, OpenRule::SubPath, false, false, Filter::RefList, false},
    {JOBIF_ACCESS_INSPECTION_MODULE, OpenRule::CountPath, true, false, Filter::ModuleNumber, true},
    {JOBIF_ACCESS_INSPECTION_ORDER, OpenRule::CountPath, false, false, Filter::InspectionOrder, true},
    {JOBIF_ACCESS_SOLDER_MODULE, OpenRule::CountPath, true, false, Filter::ModuleNumber, true},
    {JOBIF_ACCESS_SOLDER_ORDER, OpenRule::CountPath, false, false, Filter::SolderOrder, true},
};

bool SeqOrderHasId(SeqOrderKind kind, bool server, int32_t id)
{
    // Without the hook no id is in any order, so the filter rejects every record.
    const auto& hook = GetJobAccessHooks().seqOrderHasId;
    if (!hook) return false;
    // On the job server the hook gets unitIndex halved and unitIndex itself (unitIndex 5 gives 2
    // and 5); on the host it gets jobArea and -1.
    return server ? hook(kind, S().unitIndex / 2, S().unitIndex, id) : hook(kind, S().jobArea, -1, id);
}

}  // namespace

const AccessKindRule* FindAccessKind(JobIfAccessKind kind)
{
    // The rows by kind, made once from the table.
    static const auto byKind = [] {
        // Sixteen slots indexed by kind; at() throws while building if a table kind is 16 or more,
        // and kinds without a row stay null.
        std::array<const AccessKindRule*, 16> t{};
        for (const AccessKindRule& r : kAccessKinds) t.at(static_cast<size_t>(r.kind)) = &r;
        return t;
    }();
    // Negative kinds, kinds of 16 or more and kinds with no row all give null.
    return kind >= 0 && static_cast<size_t>(kind) < byKind.size() ? byKind[static_cast<size_t>(kind)] : nullptr;
}

// Only the module filter reads "ModuleNumber"; every other filter, None included, reads "ID".
const char* FilterItem(Filter f) { return f == Filter::ModuleNumber ? "ModuleNumber" : "ID"; }

// The text is read as a number by zep::ItemInt before the numeric check.
bool PassesFilter(Filter f, const char* text, bool server) { return PassesFilter(f, zep::ItemInt(text), server); }

bool PassesFilter(Filter f, int32_t v, bool server)
{
    switch (f) {
    case Filter::None:
        return true;
    case Filter::ModuleNumber:
        return v == S().moduleNumber;
    case Filter::PlaceOrder: {
        const auto& hook = GetJobAccessHooks().placeOrderHasId;
        // Without the place-order hook nothing passes.
        return hook && hook(S().jobArea, v);
    }
    case Filter::GlueOrder:
        return SeqOrderHasId(SeqOrderKind::Glue, server, v);
    case Filter::InspectionOrder:
        return SeqOrderHasId(SeqOrderKind::Inspection, server, v);
    case Filter::SolderOrder:
        return SeqOrderHasId(SeqOrderKind::SolderInspection, server, v);
    case Filter::RefList:
        // binary_search needs refList sorted ascending; an empty list rejects every value.
        return std::binary_search(S().refList.begin(), S().refList.end(), v);
    }
    // Reached only for a value outside the enumerators.
    return false;
}

int Fail(ErrRec* err, uint32_t st)
{
    // The status is ORed into JOBIF_ERR_BASE; 0 is the failure result, against 1 for success
    // elsewhere in this layer.
    ErrSet(err, JOBIF_ERR_BASE | st, 0);
    return 0;
}

}  // namespace jobaccess

using namespace jobaccess;

namespace {

// The source kind set by SetJobSource picks the branch of every operation.
bool Server() { return S().sourceKind == JOB_SOURCE_SERVER; }

}  // namespace

JobAccessHooks& GetJobAccessHooks()
{
    static JobAccessHooks* hooks = new JobAccessHooks;  // kept to the end
    return *hooks;
}

void SetJobSource(int jobArea, int sourceKind)
{
    S().jobArea = jobArea;
    S().sourceKind = sourceKind;
    // Switching source also calls KncJobForgetLost, whatever the new kind.
    KncJobForgetLost();
}

void SetVaJobSource(int sourceKind)
{
    // Does nothing when no archive-source hook is set.
    if (const auto& hook = GetJobAccessHooks().setVaArchiveSource) hook(sourceKind);
}

int IsIgnoreVADataCheck() { return IgnoreVADataCheck; }

int JobIfOpen(int32_t logonId, int32_t openType, int32_t serverType, const char* jobName, const char* revision,
              int32_t upperType, const char* groupName, int32_t* job, ErrRec* err, int unitIndex)
{
    // Stored before the branch; server-mode order filters read it through SeqOrderHasId.
    S().unitIndex = unitIndex;
    if (Server()) return ServerOpen(logonId, openType, serverType, jobName, revision, upperType, groupName, job, err);
    // The host handle is -1, not 0, so later calls pass their zero-handle checks and reach the
    // host branch.
    if (job) *job = -1;
    return 1;
}

int JobIfClose(int32_t job, ErrRec* err)
{
    // A zero handle or host mode succeeds without work.
    if (job == 0 || !Server()) return 1;
    return KncJobClose(job, err);
}

int JobIfReadBlock(int32_t job, int32_t kind, const char* blockName, const char* subName, int32_t* block,
                   ErrRec* err)
{
    // A zero job returns success and leaves *block untouched.
    if (job == 0) return 1;
    if (Server()) return ServerReadBlock(job, kind, blockName, subName, block, err);
    return HostReadBlock(kind, blockName, subName, block);
}

int JobIfCountBlockFilter(int32_t job, int32_t kind, const char* blockName, const char* path, const char* item,
                          const char* value, int32_t op, const char* item2, const char* value2, int32_t op2,
                          int32_t combination, int32_t* count, int32_t* filter, ErrRec* err)
{
    if (job == 0) return 1;
    if (Server())
        return ServerCountBlockFilter(job, kind, blockName, path, item, value, op, item2, value2, op2, combination,
                                      count, filter, err);
    // The host branch ignores the second condition and the combination.
    return HostCountBlockFilter(kind, blockName, path, item, value, count, filter, err);
}

// The unnamed parameters are passed on in neither mode.
int JobIfCountBlockConnect(int32_t job, int32_t, const char*, int32_t kind, const char* blockName, const char* path,
                           const char*, int32_t* count, int32_t* filter, ErrRec*)
{
    if (job == 0) return 1;
    if (Server()) return ServerCountBlockConnect(kind, blockName, path, count, filter);
    return HostCountBlockConnect(kind, blockName, path, count, filter);
}

int JobIfReadBlockFilterId(int32_t job, int32_t filter, int32_t* block, ErrRec* err)
{
    if (job == 0) return 1;
    if (Server()) return ServerReadBlockFilterId(job, filter, block, err);
    // In host mode the block is -1 and nothing is read.
    if (block) *block = -1;
    return 1;
}

int JobIfFreeFilterId(int32_t job, int32_t filter, ErrRec* err, int listKind)
{
    if (job == 0) return 1;
    if (Server()) return ServerFreeFilterId(job, filter, err);
    // The host frees by list kind rather than by filter id.
    return HostFreeFilterId(listKind);
}

int JobIfCountRefListId(const JobIfRefListParam* p)
{
    // A null parameter block fails with 0; a zero job succeeds with 1.
    if (!p) return 0;
    if (p->job == 0) return 1;
    ErrRec local;
    // Callees always get an ErrRec: a local one when the caller passed null.
    ErrRec* err = p->err ? p->err : &local;
    if (Server())
        return KncJobCountRefListId(p->job, p->kind1, p->block1, p->path1, p->item1, p->value1, p->op1, p->item2,
                                    p->value2, p->op2, p->combination, p->kind2, p->block2, p->path2, p->count,
                                    p->filter, err);
    return HostCountRefListId(p, err);
}

int JobIfLocalCreateData(int32_t block, int32_t* data, ErrRec* err)
{
    if (block == 0) return 1;
    if (Server()) return ServerCreateData(block, data, err);
    // Host mode gives -1 as the data handle, nonzero so the section calls below reach the host
    // branch.
    if (data) *data = -1;
    return 1;
}

int JobIfLocalCloseData(int32_t data, ErrRec* err)
{
    if (data == 0 || !Server()) return 1;
    return ServerCloseData(data, err);
}

int JobIfLocalOpenSection(int32_t data, const char* path, int32_t* section, ErrRec* err, JobIfAccessKind accessKind)
{
    if (data == 0) return 1;
    if (Server()) return KncJobLocalOpenSection(data, path, section, err);
    // The host call takes the access kind instead of the data handle.
    return HostOpenSection(path, section, err, accessKind);
}

int JobIfLocalCloseSection(int32_t data, int32_t section, ErrRec* err, JobIfAccessKind accessKind)
{
    // Either handle being zero returns success without work.
    if (data == 0 || section == 0) return 1;
    if (Server()) return KncJobLocalCloseSection(data, section, err);
    return HostCloseSection(err, accessKind);
}

int JobIfLocalMoveRecord(int32_t data, int32_t section, int mode, int32_t flag, ErrRec* err, JobIfAccessKind accessKind)
{
    if (data == 0 || section == 0) return 1;
    // Unlike the other server calls here, the move also takes the access kind.
    if (Server()) return ServerMoveRecord(data, section, mode, flag, err, accessKind);
    return HostMoveRecord(mode, err, accessKind);
}

int JobIfLocalGetItemValue(int32_t data, int32_t section, const char* item, char* buffer, uint32_t* size,
                           int32_t* type, ErrRec* err, JobIfAccessKind accessKind)
{
    if (data == 0 || section == 0) return 1;
    // The server call gets the type pointer; the host branch leaves *type unset.
    if (Server()) return KncJobLocalGetItemValue(data, section, item, buffer, size, type, err);
    return HostGetItemValue(item, buffer, size, err, accessKind);
}

void JobAccessReset()
{
    // Any open host set is closed before State is replaced.
    HostCloseOpenSet();
    S() = State{};
    KncJobForgetLost();
    // Answers stop being kept until the next JobAccessBeginCheck.
    ForgetAnswers(false);
}

// Starts each check with no answers and keeping switched on.
void JobAccessBeginCheck() { ForgetAnswers(true); }

void JobAccessEndCheck()
{
    // The set key is cleared before answers are dropped and keeping stops.
    S().setKey.clear();
    ForgetAnswers(false);
}

int JobAccessSourceKind() { return S().sourceKind; }
int JobAccessJobArea() { return S().jobArea; }
