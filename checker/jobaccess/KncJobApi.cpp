// Job-data entry points: forwarding to the installed table.
#include "KncJobApi.h"

#include <utility>

namespace {

KncJobApi g_api;

// The client's code for a request it could not get answered, with the
// reason in SubErrCode.
constexpr uint32_t kNotAnswered = 0xB1;
// Reasons that leave the source as it was: the relay had too many requests
// pending, the link refused the request's arguments.
constexpr uint32_t kRelayBusy = 0x6187;
constexpr uint32_t kLinkArgument = 0x6189;
// The job server's answer that it does not know the open job: the relay
// logged on again and the jobs of its former log-on are gone.
constexpr uint32_t kUnknownJob = 0xB0;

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
    if (!err) return false;
    switch (err->ErrCode & 0xFF) {
    case kNotAnswered:
        return err->SubErrCode != 0 && err->SubErrCode != kRelayBusy && err->SubErrCode != kLinkArgument;
    case kUnknownJob:
        return true;
    default:
        return false;
    }
}

const KncJobLoss& KncJobSourceLoss() { return g_lost; }

void KncJobNoteLossReported()
{
    if (g_lost.lost) g_lost.reported = true;
}

void KncJobForgetLost() { g_lost = KncJobLoss{}; }

#define KNCJOB_DEFINE(name, how, client, params, args) \
    int KncJob##name params { return how(g_api.name, err, KNCJOB_UNPAREN args); }
KNCJOB_ENTRY_POINTS(KNCJOB_DEFINE)
#undef KNCJOB_DEFINE
