// Stand-in for the job-data request queues until the job-data request code
// lands: the starts create what the link's callbacks use (the queue locks and
// flags), and a reply handed to a queue is released with a trace line.
#include "JobApiQueues.h"

#include <cstdio>

#include "zep/CmmKernel.h"
#include "zep/KlOsInterface.h"
#include "zep/TrsTrace.h"

namespace {

int Start(int16_t lock, int16_t firstFlag)
{
    ErrRec err;
    if (!OSCreateOrResetLockObject(lock, lock, &err, 0)) return 0;
    return OSCreateOrClearEventFlag(firstFlag, static_cast<int16_t>(firstFlag + 1), 1, &err, 0);
}

void PutReply(int16_t trace, const char* name, MsgBlock* msg)
{
    char line[96];
    std::snprintf(line, sizeof line, "%s reply released (no job-data client)\n", name);
    TRS_WriteSysLog(trace, line);
    ErrRec err;
    if (!CMM_RelMem(msg, &err)) CMM_SystemDown(0xA0000 | 0x201);
}

}  // namespace

int JobApiStart() { return Start(JOBAPI_LOCK, JOBAPI_FLAG_REPLY); }
int LineApiStart() { return Start(LINEAPI_LOCK, LINEAPI_FLAG_REPLY); }
void JOBAPI_PutReply(MsgBlock* msg) { PutReply(JOBAPI, "JOBAPI", msg); }
void LINEAPI_PutReply(MsgBlock* msg) { PutReply(LINEAPI, "LINEAPI", msg); }
