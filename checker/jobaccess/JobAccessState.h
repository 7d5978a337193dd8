// Inside of the job-access layer: its process-wide state, the access-kind
// table and the two emulations (host, job server) behind the operations.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "HostAnswers.h"
#include "JobAccess.h"
#include "ZEPChk0480.h"

namespace jobaccess {

struct State {
    int jobArea = 0;
    int sourceKind = 0;
    int unitIndex = 0;  // given to JobIfOpen
    // Remembered block: by JobIfReadBlock and the counts (host), by
    // JobIfCountBlockConnect (job server).
    int32_t blockKind = 0;
    std::string blockName;
    std::string subName;  // host: sub-name of the last JobIfReadBlock
    std::string path;     // remembered section path
    std::string itemPath;  // host: section path "." item of the last item read
    UxKncHandle openSet = 0;  // host: the open record set
    // Host: the kept answers of the open set (empty: none kept), the record
    // its cursor is on (-1: not known), and whether a move ended on kept
    // answers without moving the cursor past the last record.
    std::string setKey;
    uint64_t setSerial = 0;  // of the open set: each open gets a new one
    int32_t at = -1;
    bool pastEnd = false;
    // Last count (host) or order count (job server).
    int32_t moduleNumber = 0;
    int32_t count = 0;
    std::vector<int32_t> refList;  // sorted ascending
    int32_t keptData = 0;          // job server: local data of the last order count
};
State& S();

// How the section, record and item operations treat an access kind.
enum class OpenRule {
    SimplePath,     // P := sub-name + path from its first '.'; nothing opened
    SubPath,        // as SimplePath, then open P
    CountPathPlus,  // open P extended by the given name
    SubName,        // open the sub-name
    CountPath,      // open P
    FeederSetup,    // open the feeder set-up of the downloaded job's model
};
enum class Filter { None, PlaceOrder, ModuleNumber, GlueOrder, InspectionOrder, SolderOrder, RefList };
struct AccessKindRule {
    JobIfAccessKind kind;
    OpenRule open;
    bool closeSet;        // the section close closes the host record set
    bool keepPath;        // the section close keeps the remembered path
    Filter filter;
    bool serverFiltered;  // the layer filters the moves in job-server mode too
};
// Null for a kind the table does not hold.
const AccessKindRule* FindAccessKind(JobIfAccessKind kind);
// The filter item of a kind's filter: "ModuleNumber" or "ID".
const char* FilterItem(Filter f);
// Whether an item text passes the filter (the text read as a decimal number).
bool PassesFilter(Filter f, const char* text, bool server);
bool PassesFilter(Filter f, int32_t value, bool server);

// Sets status st (with JOBIF_ERR_BASE) and answers 0.
int Fail(ErrRec* err, uint32_t st);

// ---- Host emulation ---------------------------------------------------------
int HostReadBlock(int32_t kind, const char* blockName, const char* subName, int32_t* block);
int HostCountBlockFilter(int32_t kind, const char* blockName, const char* path, const char* item, const char* value,
                         int32_t* count, int32_t* filter, ErrRec* err);
int HostCountBlockConnect(int32_t kind, const char* blockName, const char* path, int32_t* count, int32_t* filter);
int HostFreeFilterId(int listKind);
int HostCountRefListId(const JobIfRefListParam* p, ErrRec* err);
int HostOpenSection(const char* path, int32_t* section, ErrRec* err, JobIfAccessKind accessKind);
int HostCloseSection(ErrRec* err, JobIfAccessKind accessKind);
int HostMoveRecord(int mode, ErrRec* err, JobIfAccessKind accessKind);
int HostGetItemValue(const char* item, char* buffer, uint32_t* size, ErrRec* err, JobIfAccessKind accessKind);
// Closes the open host record set, if any; false when the host refuses.
bool HostCloseOpenSet();

// ---- Job server -------------------------------------------------------------
int ServerOpen(int32_t logonId, int32_t openType, int32_t serverType, const char* jobName, const char* revision,
               int32_t upperType, const char* groupName, int32_t* job, ErrRec* err);
int ServerReadBlock(int32_t job, int32_t kind, const char* blockName, const char* subName, int32_t* block,
                    ErrRec* err);
int ServerCountBlockFilter(int32_t job, int32_t kind, const char* blockName, const char* path, const char* item,
                           const char* value, int32_t op, const char* item2, const char* value2, int32_t op2,
                           int32_t combination, int32_t* count, int32_t* filter, ErrRec* err);
int ServerCountBlockConnect(int32_t kind, const char* blockName, const char* path, int32_t* count,
                            int32_t* filter);
int ServerReadBlockFilterId(int32_t job, int32_t filter, int32_t* block, ErrRec* err);
int ServerFreeFilterId(int32_t job, int32_t filter, ErrRec* err);
int ServerCreateData(int32_t block, int32_t* data, ErrRec* err);
int ServerCloseData(int32_t data, ErrRec* err);
int ServerMoveRecord(int32_t data, int32_t section, int mode, int32_t flag, ErrRec* err, JobIfAccessKind accessKind);

}  // namespace jobaccess
