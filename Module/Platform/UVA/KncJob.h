// KncJob: the fourteen job-access entry points of the job-data client. Each
// fixes the manager type to 1 (the open also the data type to 3) and hands
// its arguments on, in order, to the client (MGRfunc) or the local data
// (MGRfuncEx). The job-access layer reaches them through its KncJobApi
// table, whose default they are.
#pragma once
#include <cstdint>

#include "zep/ErrRec.h"

namespace kncjob {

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

}  // namespace kncjob
