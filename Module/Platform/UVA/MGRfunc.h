// MGRfunc: the job-data manager client. Each function checks its arguments,
// builds one KdmRequest, exchanges it through the queue of its manager type
// (1 JOBAPI, 3 LINEAPI) and checks the reply. One job is open at a time; a
// block read fills the one read data area, from which the local data
// functions (MGRfuncEx) build their sections.
//
// Every function answers 1, or 0 with ErrCode 0x6E00 + code (0x6F00 + code
// for manager type 3) and an error line on standard error. Before the first
// KDMAPI_Init every function answers 146.
#pragma once
#include <cstdint>

#include "zep/ErrRec.h"

int KDMAPI_MgrOpen(uint32_t managerType, uint32_t logonId, int32_t openType, int32_t serverType,
                   const char* fileName, const char* revision, int32_t upperType, const char* upperName,
                   int32_t dataType, int32_t* fileId, ErrRec* err);
int KDMAPI_MgrClose(uint32_t managerType, int32_t fileId, ErrRec* err);
int KDMAPI_MgrReadBlock(uint32_t managerType, int32_t fileId, int32_t blockType, const char* blockName,
                        const char* ncPath, int32_t* jobDataKey, ErrRec* err);
int KDMAPI_MgrCountBlockFilter(uint32_t managerType, int32_t fileId, int32_t blockType, const char* dataName,
                               const char* ncPath, const char* item1, const char* value1, int32_t operator1,
                               const char* item2, const char* value2, int32_t operator2, int32_t combination,
                               int32_t* recordCount, int32_t* filterId, ErrRec* err);
int KDMAPI_MgrCountBlockConnect(uint32_t managerType, int32_t fileId, int32_t blockType1, const char* dataName1,
                                const char* ncPath1, const char* keyItem1, int32_t blockType2,
                                const char* dataName2, const char* ncPath2, const char* keyItem2,
                                int32_t* recordCount, int32_t* filterId, ErrRec* err);
int KDMAPI_MgrReadBlockFilterId(uint32_t managerType, int32_t fileId, int32_t filterId, int32_t* jobDataKey,
                                ErrRec* err);
int KDMAPI_MgrFreeFilterId(uint32_t managerType, int32_t fileId, int32_t filterId, ErrRec* err);
int KDMAPI_MgrCountRefListId(uint32_t managerType, int32_t fileId, int32_t blockType1, const char* dataName1,
                             const char* ncPath1, const char* item1, const char* value1, int32_t operator1,
                             const char* item2, const char* value2, int32_t operator2, int32_t combination,
                             int32_t blockType2, const char* dataName2, const char* ncPath2,
                             int32_t* recordCount, int32_t* filterId, ErrRec* err);

// The read data area's state (tests).
struct KdmReadAreaState {
    uint32_t fileId, jobDataKey, dataSize, inUse, editFlag, serverType, dataType, dataId;
};
KdmReadAreaState KDMAPI_ReadAreaStateForTest();
