// Job-access entry points of the job-data client.
#include "KncJob.h"

#include "MGRfunc.h"
#include "MGRfuncEx.h"

namespace kncjob {
namespace {

constexpr uint32_t kJobData = 1;
constexpr int32_t kDataTypeJob = 3;

// The open of a job: the log-on id unsigned, the data type fixed.
int MgrOpenJob(uint32_t manager, int32_t logonId, int32_t openType, int32_t serverType, const char* fileName,
               const char* revision, int32_t upperType, const char* upperName, int32_t* fileId, ErrRec* err)
{
    return KDMAPI_MgrOpen(manager, static_cast<uint32_t>(logonId), openType, serverType, fileName, revision,
                          upperType, upperName, kDataTypeJob, fileId, err);
}

}  // namespace

#define KNCJOB_DEFINE(name, how, client, params, args) \
    int KncJob##name params { return client(kJobData, KNCJOB_UNPAREN args, err); }
KNCJOB_ENTRY_POINTS(KNCJOB_DEFINE)
#undef KNCJOB_DEFINE

}  // namespace kncjob
