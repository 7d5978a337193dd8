// The job-data entry points (KncJob...) through which the job-access layer
// reads a job from the job server. Each forwards to the matching entry of a
// replaceable table whose default is the job-data client's (kncjob::);
// tests install their own. An empty entry answers 0 with KNCJOB_NO_CLIENT.
//
// Every entry point answers 1 or 0; on failure ErrCode is 0x6E00 plus the
// status (the callers look at its low byte). Keys, ids and counts are 32-bit.
#pragma once
#include <cstdint>

#include "KncJob.h"
#include "zep/ErrRec.h"

// No job-data client is installed.
constexpr uint32_t KNCJOB_NO_CLIENT = 0x6EFF;

struct KncJobApi {
    int (*Open)(int32_t logonId, int32_t openType, int32_t serverType, const char* fileName, const char* revision,
                int32_t upperType, const char* upperName, int32_t* fileId, ErrRec* err) = kncjob::KncJobOpen;
    int (*Close)(int32_t fileId, ErrRec* err) = kncjob::KncJobClose;
    int (*ReadBlock)(int32_t fileId, int32_t blockType, const char* blockName, const char* ncPath,
                     int32_t* jobDataKey, ErrRec* err) = kncjob::KncJobReadBlock;
    int (*CountBlockFilter)(int32_t fileId, int32_t blockType, const char* dataName, const char* ncPath,
                            const char* item1, const char* value1, int32_t operator1, const char* item2,
                            const char* value2, int32_t operator2, int32_t combination, int32_t* recordCount,
                            int32_t* filterId, ErrRec* err) = kncjob::KncJobCountBlockFilter;
    int (*CountBlockConnect)(int32_t fileId, int32_t blockType1, const char* dataName1, const char* ncPath1,
                             const char* keyItem1, int32_t blockType2, const char* dataName2, const char* ncPath2,
                             const char* keyItem2, int32_t* recordCount, int32_t* filterId, ErrRec* err) = kncjob::KncJobCountBlockConnect;
    int (*ReadBlockFilterId)(int32_t fileId, int32_t filterId, int32_t* jobDataKey, ErrRec* err) = kncjob::KncJobReadBlockFilterId;
    int (*FreeFilterId)(int32_t fileId, int32_t filterId, ErrRec* err) = kncjob::KncJobFreeFilterId;
    int (*CountRefListId)(int32_t fileId, int32_t blockType1, const char* dataName1, const char* ncPath1,
                          const char* item1, const char* value1, int32_t operator1, const char* item2,
                          const char* value2, int32_t operator2, int32_t combination, int32_t blockType2,
                          const char* dataName2, const char* ncPath2, int32_t* recordCount, int32_t* filterId,
                          ErrRec* err) = kncjob::KncJobCountRefListId;
    int (*LocalCreateData)(int32_t jobDataKey, int32_t* ncDataKey, ErrRec* err) = kncjob::KncJobLocalCreateData;
    int (*LocalCloseData)(int32_t ncDataKey, ErrRec* err) = kncjob::KncJobLocalCloseData;
    int (*LocalOpenSection)(int32_t ncDataKey, const char* sectionPath, int32_t* sectionIndex, ErrRec* err) = kncjob::KncJobLocalOpenSection;
    int (*LocalCloseSection)(int32_t ncDataKey, int32_t sectionIndex, ErrRec* err) = kncjob::KncJobLocalCloseSection;
    int (*LocalMoveRecord)(int32_t ncDataKey, int32_t sectionIndex, int32_t method, int32_t count,
                           ErrRec* err) = kncjob::KncJobLocalMoveRecord;
    int (*LocalGetItemValue)(int32_t ncDataKey, int32_t sectionIndex, const char* itemName, char* buffer,
                             uint32_t* bufferSize, int32_t* itemType, ErrRec* err) = kncjob::KncJobLocalGetItemValue;
};

// Installs a table; a default-constructed table restores the client.
void SetKncJobApi(const KncJobApi& api);
const KncJobApi& GetKncJobApi();

// ---- A job source that is gone ----------------------------------------------
// A request fails because the source is gone when the client could not send
// it or got no answer of the job server (0xB1) and names why: the relay lost
// its log-on or is not logged on, no reply came in time, the link to the base
// failed. An absent block or item is an answer, not this.
bool KncJobSourceGone(const ErrRec* err);
// Once a read, count or free of the open job fails so, the source stays lost:
// every further one answers the same failure at once, without a request. The
// open and the close still go to the client (the close frees its read area).
// KncJobForgetLost starts afresh (a new download, the library reset).
struct KncJobLoss {
    bool lost = false;
    bool reported = false;  // a report of the failure was written
    ErrRec failure;         // the first failure
};
const KncJobLoss& KncJobSourceLoss();
inline bool KncJobSourceLost() { return KncJobSourceLoss().lost; }
void KncJobNoteLossReported();
void KncJobForgetLost();

int KncJobOpen(int32_t logonId, int32_t openType, int32_t serverType, const char* fileName, const char* revision,
               int32_t upperType, const char* upperName, int32_t* fileId, ErrRec* err);
int KncJobClose(int32_t fileId, ErrRec* err);
int KncJobReadBlock(int32_t fileId, int32_t blockType, const char* blockName, const char* ncPath,
                    int32_t* jobDataKey, ErrRec* err);
int KncJobCountBlockFilter(int32_t fileId, int32_t blockType, const char* dataName, const char* ncPath,
                           const char* item1, const char* value1, int32_t operator1, const char* item2,
                           const char* value2, int32_t operator2, int32_t combination, int32_t* recordCount,
                           int32_t* filterId, ErrRec* err);
int KncJobCountBlockConnect(int32_t fileId, int32_t blockType1, const char* dataName1, const char* ncPath1,
                            const char* keyItem1, int32_t blockType2, const char* dataName2, const char* ncPath2,
                            const char* keyItem2, int32_t* recordCount, int32_t* filterId, ErrRec* err);
int KncJobReadBlockFilterId(int32_t fileId, int32_t filterId, int32_t* jobDataKey, ErrRec* err);
int KncJobFreeFilterId(int32_t fileId, int32_t filterId, ErrRec* err);
int KncJobCountRefListId(int32_t fileId, int32_t blockType1, const char* dataName1, const char* ncPath1,
                         const char* item1, const char* value1, int32_t operator1, const char* item2,
                         const char* value2, int32_t operator2, int32_t combination, int32_t blockType2,
                         const char* dataName2, const char* ncPath2, int32_t* recordCount, int32_t* filterId,
                         ErrRec* err);
int KncJobLocalCreateData(int32_t jobDataKey, int32_t* ncDataKey, ErrRec* err);
int KncJobLocalCloseData(int32_t ncDataKey, ErrRec* err);
int KncJobLocalOpenSection(int32_t ncDataKey, const char* sectionPath, int32_t* sectionIndex, ErrRec* err);
int KncJobLocalCloseSection(int32_t ncDataKey, int32_t sectionIndex, ErrRec* err);
int KncJobLocalMoveRecord(int32_t ncDataKey, int32_t sectionIndex, int32_t method, int32_t count, ErrRec* err);
int KncJobLocalGetItemValue(int32_t ncDataKey, int32_t sectionIndex, const char* itemName, char* buffer,
                            uint32_t* bufferSize, int32_t* itemType, ErrRec* err);
