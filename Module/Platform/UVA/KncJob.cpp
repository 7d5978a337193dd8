// Job-access entry points of the job-data client.
#include "KncJob.h"

#include "MGRfunc.h"
#include "MGRfuncEx.h"

namespace kncjob {
namespace {

constexpr uint32_t kJobData = 1;
constexpr int32_t kDataTypeJob = 3;

}  // namespace

int KncJobOpen(int32_t logonId, int32_t openType, int32_t serverType, const char* fileName, const char* revision,
               int32_t upperType, const char* upperName, int32_t* fileId, ErrRec* err)
{
    return KDMAPI_MgrOpen(kJobData, static_cast<uint32_t>(logonId), openType, serverType, fileName, revision,
                          upperType, upperName, kDataTypeJob, fileId, err);
}

int KncJobClose(int32_t fileId, ErrRec* err) { return KDMAPI_MgrClose(kJobData, fileId, err); }

int KncJobReadBlock(int32_t fileId, int32_t blockType, const char* blockName, const char* ncPath,
                    int32_t* jobDataKey, ErrRec* err)
{
    return KDMAPI_MgrReadBlock(kJobData, fileId, blockType, blockName, ncPath, jobDataKey, err);
}

int KncJobCountBlockFilter(int32_t fileId, int32_t blockType, const char* dataName, const char* ncPath,
                           const char* item1, const char* value1, int32_t operator1, const char* item2,
                           const char* value2, int32_t operator2, int32_t combination, int32_t* recordCount,
                           int32_t* filterId, ErrRec* err)
{
    return KDMAPI_MgrCountBlockFilter(kJobData, fileId, blockType, dataName, ncPath, item1, value1, operator1,
                                      item2, value2, operator2, combination, recordCount, filterId, err);
}

int KncJobCountBlockConnect(int32_t fileId, int32_t blockType1, const char* dataName1, const char* ncPath1,
                            const char* keyItem1, int32_t blockType2, const char* dataName2, const char* ncPath2,
                            const char* keyItem2, int32_t* recordCount, int32_t* filterId, ErrRec* err)
{
    return KDMAPI_MgrCountBlockConnect(kJobData, fileId, blockType1, dataName1, ncPath1, keyItem1, blockType2,
                                       dataName2, ncPath2, keyItem2, recordCount, filterId, err);
}

int KncJobReadBlockFilterId(int32_t fileId, int32_t filterId, int32_t* jobDataKey, ErrRec* err)
{
    return KDMAPI_MgrReadBlockFilterId(kJobData, fileId, filterId, jobDataKey, err);
}

int KncJobFreeFilterId(int32_t fileId, int32_t filterId, ErrRec* err)
{
    return KDMAPI_MgrFreeFilterId(kJobData, fileId, filterId, err);
}

int KncJobCountRefListId(int32_t fileId, int32_t blockType1, const char* dataName1, const char* ncPath1,
                         const char* item1, const char* value1, int32_t operator1, const char* item2,
                         const char* value2, int32_t operator2, int32_t combination, int32_t blockType2,
                         const char* dataName2, const char* ncPath2, int32_t* recordCount, int32_t* filterId,
                         ErrRec* err)
{
    return KDMAPI_MgrCountRefListId(kJobData, fileId, blockType1, dataName1, ncPath1, item1, value1, operator1,
                                    item2, value2, operator2, combination, blockType2, dataName2, ncPath2,
                                    recordCount, filterId, err);
}

int KncJobLocalCreateData(int32_t jobDataKey, int32_t* ncDataKey, ErrRec* err)
{
    return KDMAPI_CreateNcData(kJobData, jobDataKey, ncDataKey, err);
}

int KncJobLocalCloseData(int32_t ncDataKey, ErrRec* err) { return KDMAPI_CloseNcData(kJobData, ncDataKey, err); }

int KncJobLocalOpenSection(int32_t ncDataKey, const char* sectionPath, int32_t* sectionIndex, ErrRec* err)
{
    return KDMAPI_OpenNcSection(kJobData, ncDataKey, sectionPath, sectionIndex, err);
}

int KncJobLocalCloseSection(int32_t ncDataKey, int32_t sectionIndex, ErrRec* err)
{
    return KDMAPI_CloseNcSection(kJobData, ncDataKey, sectionIndex, err);
}

int KncJobLocalMoveRecord(int32_t ncDataKey, int32_t sectionIndex, int32_t method, int32_t count, ErrRec* err)
{
    return KDMAPI_MoveNcRecord(kJobData, ncDataKey, sectionIndex, method, count, err);
}

int KncJobLocalGetItemValue(int32_t ncDataKey, int32_t sectionIndex, const char* itemName, char* buffer,
                            uint32_t* bufferSize, int32_t* itemType, ErrRec* err)
{
    return KDMAPI_GetNcItemValue(kJobData, ncDataKey, sectionIndex, itemName, buffer, bufferSize, itemType, err);
}

}  // namespace kncjob
