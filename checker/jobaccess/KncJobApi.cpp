// Job-data entry points: forwarding to the installed table.
#include "KncJobApi.h"

#include <utility>

namespace {

KncJobApi g_api;

// The client's code for a request it could not get answered.
constexpr uint32_t kNotAnswered = 0xB1;

KncJobLoss g_lost;

// Calls the entry, or answers 0 with KNCJOB_NO_CLIENT when there is none.
template <typename Fn, typename... Args>
int Forward(Fn fn, ErrRec* err, Args&&... args)
{
    if (!fn) {
        ErrSet(err, KNCJOB_NO_CLIENT);
        return 0;
    }
    return fn(std::forward<Args>(args)..., err);
}

// Forward for a request on the open job: answered at once while the source
// is lost; a failure that says the source is gone makes it lost.
template <typename Fn, typename... Args>
int Request(Fn fn, ErrRec* err, Args&&... args)
{
    if (g_lost.lost) {
        if (err) *err = g_lost.failure;
        return 0;
    }
    ErrRec local;
    if (!err) err = &local;
    const int r = Forward(fn, err, std::forward<Args>(args)...);
    if (!r && KncJobSourceGone(err)) {
        g_lost.lost = true;
        g_lost.failure = *err;
    }
    return r;
}

}  // namespace

void SetKncJobApi(const KncJobApi& api) { g_api = api; }
const KncJobApi& GetKncJobApi() { return g_api; }

bool KncJobSourceGone(const ErrRec* err)
{
    return err && (err->ErrCode & 0xFF) == kNotAnswered && err->SubErrCode != 0;
}

const KncJobLoss& KncJobSourceLoss() { return g_lost; }

void KncJobNoteLossReported()
{
    if (g_lost.lost) g_lost.reported = true;
}

void KncJobForgetLost() { g_lost = KncJobLoss{}; }

int KncJobOpen(int32_t logonId, int32_t openType, int32_t serverType, const char* fileName, const char* revision,
               int32_t upperType, const char* upperName, int32_t* fileId, ErrRec* err)
{
    return Forward(g_api.Open, err, logonId, openType, serverType, fileName, revision, upperType, upperName,
                   fileId);
}

int KncJobClose(int32_t fileId, ErrRec* err) { return Forward(g_api.Close, err, fileId); }

int KncJobReadBlock(int32_t fileId, int32_t blockType, const char* blockName, const char* ncPath,
                    int32_t* jobDataKey, ErrRec* err)
{
    return Request(g_api.ReadBlock, err, fileId, blockType, blockName, ncPath, jobDataKey);
}

int KncJobCountBlockFilter(int32_t fileId, int32_t blockType, const char* dataName, const char* ncPath,
                           const char* item1, const char* value1, int32_t operator1, const char* item2,
                           const char* value2, int32_t operator2, int32_t combination, int32_t* recordCount,
                           int32_t* filterId, ErrRec* err)
{
    return Request(g_api.CountBlockFilter, err, fileId, blockType, dataName, ncPath, item1, value1, operator1,
                   item2, value2, operator2, combination, recordCount, filterId);
}

int KncJobCountBlockConnect(int32_t fileId, int32_t blockType1, const char* dataName1, const char* ncPath1,
                            const char* keyItem1, int32_t blockType2, const char* dataName2, const char* ncPath2,
                            const char* keyItem2, int32_t* recordCount, int32_t* filterId, ErrRec* err)
{
    return Request(g_api.CountBlockConnect, err, fileId, blockType1, dataName1, ncPath1, keyItem1, blockType2,
                   dataName2, ncPath2, keyItem2, recordCount, filterId);
}

int KncJobReadBlockFilterId(int32_t fileId, int32_t filterId, int32_t* jobDataKey, ErrRec* err)
{
    return Request(g_api.ReadBlockFilterId, err, fileId, filterId, jobDataKey);
}

int KncJobFreeFilterId(int32_t fileId, int32_t filterId, ErrRec* err)
{
    return Request(g_api.FreeFilterId, err, fileId, filterId);
}

int KncJobCountRefListId(int32_t fileId, int32_t blockType1, const char* dataName1, const char* ncPath1,
                         const char* item1, const char* value1, int32_t operator1, const char* item2,
                         const char* value2, int32_t operator2, int32_t combination, int32_t blockType2,
                         const char* dataName2, const char* ncPath2, int32_t* recordCount, int32_t* filterId,
                         ErrRec* err)
{
    return Request(g_api.CountRefListId, err, fileId, blockType1, dataName1, ncPath1, item1, value1, operator1,
                   item2, value2, operator2, combination, blockType2, dataName2, ncPath2, recordCount, filterId);
}

int KncJobLocalCreateData(int32_t jobDataKey, int32_t* ncDataKey, ErrRec* err)
{
    return Forward(g_api.LocalCreateData, err, jobDataKey, ncDataKey);
}

int KncJobLocalCloseData(int32_t ncDataKey, ErrRec* err) { return Forward(g_api.LocalCloseData, err, ncDataKey); }

int KncJobLocalOpenSection(int32_t ncDataKey, const char* sectionPath, int32_t* sectionIndex, ErrRec* err)
{
    return Forward(g_api.LocalOpenSection, err, ncDataKey, sectionPath, sectionIndex);
}

int KncJobLocalCloseSection(int32_t ncDataKey, int32_t sectionIndex, ErrRec* err)
{
    return Forward(g_api.LocalCloseSection, err, ncDataKey, sectionIndex);
}

int KncJobLocalMoveRecord(int32_t ncDataKey, int32_t sectionIndex, int32_t method, int32_t count, ErrRec* err)
{
    return Forward(g_api.LocalMoveRecord, err, ncDataKey, sectionIndex, method, count);
}

int KncJobLocalGetItemValue(int32_t ncDataKey, int32_t sectionIndex, const char* itemName, char* buffer,
                            uint32_t* bufferSize, int32_t* itemType, ErrRec* err)
{
    return Forward(g_api.LocalGetItemValue, err, ncDataKey, sectionIndex, itemName, buffer, bufferSize, itemType);
}
