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
#define KNCJOB_MEMBER(name, how, client, params, args) int(*name) params = kncjob::KncJob##name;
    KNCJOB_ENTRY_POINTS(KNCJOB_MEMBER)
#undef KNCJOB_MEMBER
};

// Installs a table; a default-constructed table restores the client.
void SetKncJobApi(const KncJobApi& api);
const KncJobApi& GetKncJobApi();

// ---- A job source that is gone ----------------------------------------------
// A request on the open job fails because the source is gone when the client
// could not send it or got no answer of the job server (0xB1) and names why:
// the relay lost its log-on or is not logged on, no reply came in time, the
// link to the base failed. A relay with too many requests pending (0x6187)
// and a link that refused the request's arguments (0x6189) are not that. The
// job server's answer that it does not know the job (0xB0) is: the relay
// logged on again and forgot the jobs it had opened. An absent block or item
// is an answer, not this.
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

// The entry points of the job-access layer, one per entry of the table.
#define KNCJOB_DECLARE(name, how, client, params, args) int KncJob##name params;
KNCJOB_ENTRY_POINTS(KNCJOB_DECLARE)
#undef KNCJOB_DECLARE
