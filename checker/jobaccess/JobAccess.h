// The job-access layer: the one set of operations through which the data
// units read a job, whether it comes from the job server (source kind 2,
// through the KncJob entry points) or from the host (any other source kind,
// emulated on the host's record functions).
//
// Every operation answers 1 on success and 0 on failure with the status in
// the low byte of ErrCode. Handles are int32; in host mode every job, block,
// data, filter and section handle is -1. A handle of 0 is no handle: the
// operation does nothing and answers 1. The state is process-wide and serves
// one job at a time on the calling thread.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "StrCmpNoCase.h"
#include "zep/ErrRec.h"

// Statuses (low byte of ErrCode).
constexpr uint32_t JOBIF_ST_NO_ITEM = 0x61;
constexpr uint32_t JOBIF_ST_NO_BLOCK = 0xC1;
constexpr uint32_t JOBIF_ST_NO_NEXT = 0xCD;
constexpr uint32_t JOBIF_ST_NO_RECORD = 0xCE;
constexpr uint32_t JOBIF_ST_NO_SECTION = 0xD2;
// A bad argument (null buffer, unknown access kind or move mode).
constexpr uint32_t JOBIF_ST_BAD_ARGUMENT = 0x11;
// A host record set that would not close.
constexpr uint32_t JOBIF_ST_CLOSE_FAILED = 0xDD;
// Statuses set by the layer itself carry this high part, as those of the client.
constexpr uint32_t JOBIF_ERR_BASE = 0x6E00;

// Source kinds.
constexpr int JOB_SOURCE_HOST = 1;
constexpr int JOB_SOURCE_SERVER = 2;

// Job-server pseudo ids: an order count whose local data the layer keeps, a
// block remembered by JobIfCountBlockConnect, and the kept local data.
constexpr int32_t JOBIF_ORDER_FILTER = static_cast<int32_t>(0xF0F0F0F0u);
constexpr int32_t JOBIF_CONNECT_FILTER = static_cast<int32_t>(0xF0F0F0F1u);
constexpr int32_t JOBIF_KEPT_BLOCK = static_cast<int32_t>(0xF0F0F0F2u);

// Access kinds: how a unit's section, record and item operations reach the
// job (what the open opens, whether the close closes the host record set,
// which records the moves pass).
enum JobIfAccessKind : int {
    JOBIF_ACCESS_ITEMS = 1,              // items of a path read one by one; nothing opened
    JOBIF_ACCESS_RECORDS = 2,            // the records of a section of the block
    JOBIF_ACCESS_PLACE_ORDER = 3,        // placements in the placement order
    JOBIF_ACCESS_SUB_NAME = 4,           // the section named by the block's sub-name
    JOBIF_ACCESS_GLUE_MODULE = 5,        // glue records of the module under check
    JOBIF_ACCESS_GLUE_ORDER = 6,         // glue records in the glue order
    JOBIF_ACCESS_FEEDER_SETUP = 8,       // the feeder set-up of the downloaded job's model
    JOBIF_ACCESS_REF_LIST = 9,           // records on the reference list
    JOBIF_ACCESS_INSPECTION_MODULE = 10, // inspection records of the module under check
    JOBIF_ACCESS_INSPECTION_ORDER = 11,  // inspection records in the inspection order
    JOBIF_ACCESS_SOLDER_MODULE = 12,     // solder-inspection records of the module under check
    JOBIF_ACCESS_SOLDER_ORDER = 13,      // solder-inspection records in their order
};

// Record moves.
constexpr int JOBIF_MOVE_FIRST = 1;
constexpr int JOBIF_MOVE_LAST = 2;
constexpr int JOBIF_MOVE_NEXT = 3;

inline uint32_t JobIfStatus(const ErrRec* err) { return err ? (err->ErrCode & 0xFF) : 0; }

// What the layer asks of units that come later. Each member is set by its
// owner; an empty member gives the answer written beside it.
enum class SeqOrderKind { Glue, Inspection, SolderInspection };
struct JobAccessHooks {
    // "ID" in the placement order table of the job area. Empty: no ids.
    std::function<bool(int jobArea, int32_t id)> placeOrderHasId;
    // "ID" found by the order search of the glue, inspection or
    // solder-inspection unit: of the unit index given to JobIfOpen (job
    // server), or of the job area's front (host; unitIndex is then -1).
    // Empty: no ids.
    std::function<bool(SeqOrderKind kind, int jobArea, int unitIndex, int32_t id)> seqOrderHasId;
    // The pair-module sequence table of the feeder unit's host-job instance
    // (created for it). Answers 1/0 with the record set. Empty: no ids, 1.
    std::function<int(int jobArea, std::vector<int32_t>& ids, ErrRec* err)> pairModuleSeqTable;
    // Releases the feeder unit's host-job instance. Empty: nothing.
    std::function<void(int jobArea)> releaseHostJob;
    // Side and machine model name of the job that the job area's production
    // program downloads. Empty: the job under check of the engine.
    std::function<bool(int jobArea, int16_t& side, std::string& model)> downloadJob;
    // The vision readers' own source switch. Empty: nothing.
    std::function<void(int sourceKind)> setVaArchiveSource;
};
JobAccessHooks& GetJobAccessHooks();

// Source switch, set by the engine for every job before its download; a job
// source lost in the download before is forgotten (KncJobApi.h).
void SetJobSource(int jobArea, int sourceKind);
void SetVaJobSource(int sourceKind);
int IsIgnoreVADataCheck();

int JobIfOpen(int32_t logonId, int32_t openType, int32_t serverType, const char* jobName, const char* revision,
              int32_t upperType, const char* groupName, int32_t* job, ErrRec* err, int unitIndex);
int JobIfClose(int32_t job, ErrRec* err);
int JobIfReadBlock(int32_t job, int32_t kind, const char* blockName, const char* subName, int32_t* block,
                   ErrRec* err);
int JobIfCountBlockFilter(int32_t job, int32_t kind, const char* blockName, const char* path, const char* item,
                          const char* value, int32_t op, const char* item2, const char* value2, int32_t op2,
                          int32_t combination, int32_t* count, int32_t* filter, ErrRec* err);
int JobIfCountBlockConnect(int32_t job, int32_t filterIn, const char* keyItem, int32_t kind, const char* blockName,
                           const char* path, const char* keyItem2, int32_t* count, int32_t* filter, ErrRec* err);
int JobIfReadBlockFilterId(int32_t job, int32_t filter, int32_t* block, ErrRec* err);
int JobIfFreeFilterId(int32_t job, int32_t filter, ErrRec* err, int listKind);

// Parameter block of JobIfCountRefListId: the records of the second section
// whose feeder passes the conditions on the first.
struct JobIfRefListParam {
    int32_t job = 0;
    int32_t kind1 = 0;
    const char* block1 = nullptr;
    const char* path1 = nullptr;
    const char* item1 = nullptr;
    const char* value1 = nullptr;
    int32_t op1 = 0;
    const char* item2 = nullptr;
    const char* value2 = nullptr;
    int32_t op2 = 0;
    int32_t combination = 0;
    int32_t kind2 = 0;
    const char* block2 = nullptr;
    const char* path2 = nullptr;
    int32_t* count = nullptr;
    int32_t* filter = nullptr;
    ErrRec* err = nullptr;
    int32_t listKind = 0;  // 7 the module's own placements, 8 the paired module's
};
int JobIfCountRefListId(const JobIfRefListParam* p);

int JobIfLocalCreateData(int32_t block, int32_t* data, ErrRec* err);
int JobIfLocalCloseData(int32_t data, ErrRec* err);
int JobIfLocalOpenSection(int32_t data, const char* path, int32_t* section, ErrRec* err, JobIfAccessKind accessKind);
int JobIfLocalCloseSection(int32_t data, int32_t section, ErrRec* err, JobIfAccessKind accessKind);
int JobIfLocalMoveRecord(int32_t data, int32_t section, int mode, int32_t flag, ErrRec* err, JobIfAccessKind accessKind);
// Reads an item of the current record as text into buffer, cut to *size - 1
// characters and ended; *size becomes the length of the text (host mode).
int JobIfLocalGetItemValue(int32_t data, int32_t section, const char* item, char* buffer, uint32_t* size,
                           int32_t* type, ErrRec* err, JobIfAccessKind accessKind);

// One check (the engine's run): host answers are kept from the begin to the
// end, so that the layer does not ask the host the same question twice.
void JobAccessBeginCheck();
void JobAccessEndCheck();

// ---- Inspection and reset (tests and library unload) ----------------------
// Forgets every remembered value and closes an open host record set; the
// hooks stay.
void JobAccessReset();
int JobAccessSourceKind();
int JobAccessJobArea();
