// KncJob: the fourteen job-access entry points of the job-data client. Each
// fixes the manager type to 1 (the open also the data type to 3) and hands
// its arguments on, in order, to the client (MGRfunc) or the local data
// (MGRfuncEx). The job-access layer reaches them through its KncJobApi
// table, whose default they are.
#pragma once
#include <cstdint>

#include "zep/ErrRec.h"

// The entry points, each once: X(name, how the job-access layer forwards it
// (Request: a request on the open job; Forward: the open, the close and the
// local data), the client's function, (parameters), (arguments but the
// record)). KncJob<name> is the entry point.
#define KNCJOB_ENTRY_POINTS(X) \
    X(Open, Forward, MgrOpenJob, (int32_t logonId, int32_t openType, int32_t serverType, const char* fileName, \
      const char* revision, int32_t upperType, const char* upperName, int32_t* fileId, ErrRec* err), (logonId, \
      openType, serverType, fileName, revision, upperType, upperName, fileId)) \
    X(Close, Forward, KDMAPI_MgrClose, (int32_t fileId, ErrRec* err), (fileId)) \
    X(ReadBlock, Request, KDMAPI_MgrReadBlock, (int32_t fileId, int32_t blockType, const char* blockName, \
      const char* ncPath, int32_t* jobDataKey, ErrRec* err), (fileId, blockType, blockName, ncPath, jobDataKey)) \
    X(CountBlockFilter, Request, KDMAPI_MgrCountBlockFilter, (int32_t fileId, int32_t blockType, \
      const char* dataName, const char* ncPath, const char* item1, const char* value1, int32_t operator1, \
      const char* item2, const char* value2, int32_t operator2, int32_t combination, int32_t* recordCount, \
      int32_t* filterId, ErrRec* err), (fileId, blockType, dataName, ncPath, item1, value1, operator1, item2, \
      value2, operator2, combination, recordCount, filterId)) \
    X(CountBlockConnect, Request, KDMAPI_MgrCountBlockConnect, (int32_t fileId, int32_t blockType1, \
      const char* dataName1, const char* ncPath1, const char* keyItem1, int32_t blockType2, const char* dataName2, \
      const char* ncPath2, const char* keyItem2, int32_t* recordCount, int32_t* filterId, ErrRec* err), (fileId, \
      blockType1, dataName1, ncPath1, keyItem1, blockType2, dataName2, ncPath2, keyItem2, recordCount, filterId)) \
    X(ReadBlockFilterId, Request, KDMAPI_MgrReadBlockFilterId, (int32_t fileId, int32_t filterId, \
      int32_t* jobDataKey, ErrRec* err), (fileId, filterId, jobDataKey)) \
    X(FreeFilterId, Request, KDMAPI_MgrFreeFilterId, (int32_t fileId, int32_t filterId, ErrRec* err), (fileId, \
      filterId)) \
    X(CountRefListId, Request, KDMAPI_MgrCountRefListId, (int32_t fileId, int32_t blockType1, \
      const char* dataName1, const char* ncPath1, const char* item1, const char* value1, int32_t operator1, \
      const char* item2, const char* value2, int32_t operator2, int32_t combination, int32_t blockType2, \
      const char* dataName2, const char* ncPath2, int32_t* recordCount, int32_t* filterId, ErrRec* err), (fileId, \
      blockType1, dataName1, ncPath1, item1, value1, operator1, item2, value2, operator2, combination, blockType2, \
      dataName2, ncPath2, recordCount, filterId)) \
    X(LocalCreateData, Forward, KDMAPI_CreateNcData, (int32_t jobDataKey, int32_t* ncDataKey, ErrRec* err), \
      (jobDataKey, ncDataKey)) \
    X(LocalCloseData, Forward, KDMAPI_CloseNcData, (int32_t ncDataKey, ErrRec* err), (ncDataKey)) \
    X(LocalOpenSection, Forward, KDMAPI_OpenNcSection, (int32_t ncDataKey, const char* sectionPath, \
      int32_t* sectionIndex, ErrRec* err), (ncDataKey, sectionPath, sectionIndex)) \
    X(LocalCloseSection, Forward, KDMAPI_CloseNcSection, (int32_t ncDataKey, int32_t sectionIndex, ErrRec* err), \
      (ncDataKey, sectionIndex)) \
    X(LocalMoveRecord, Forward, KDMAPI_MoveNcRecord, (int32_t ncDataKey, int32_t sectionIndex, int32_t method, \
      int32_t count, ErrRec* err), (ncDataKey, sectionIndex, method, count)) \
    X(LocalGetItemValue, Forward, KDMAPI_GetNcItemValue, (int32_t ncDataKey, int32_t sectionIndex, \
      const char* itemName, char* buffer, uint32_t* bufferSize, int32_t* itemType, ErrRec* err), (ncDataKey, \
      sectionIndex, itemName, buffer, bufferSize, itemType))

#define KNCJOB_UNPAREN(...) __VA_ARGS__

namespace kncjob {

#define KNCJOB_DECLARE(name, how, client, params, args) int KncJob##name params;
KNCJOB_ENTRY_POINTS(KNCJOB_DECLARE)
#undef KNCJOB_DECLARE

}  // namespace kncjob
