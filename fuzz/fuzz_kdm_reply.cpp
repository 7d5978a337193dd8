// The job-data client's reply handling over arbitrary replies: the first
// input byte picks how many bytes each block of the chain holds, the rest is
// the reply. An open, a block read, a count and a close each take the reply
// (stamps are not checked here: the queue matches them); the scan and the
// copy of block data never read outside the chain, and every block goes back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzCmm.h"
#include "JobApi.h"
#include "KdmClient.h"
#include "KdmRequest.h"
#include "MGRfunc.h"
#include "zep/Platform.h"
#include "zep/TrsTrace.h"

namespace {

const uint8_t* g_data = nullptr;
size_t g_size = 0;
uint32_t g_per = 4096;

int Exchange(uint32_t, MsgBlock* request, uint32_t, MsgBlock** reply, ErrRec* err)
{
    ErrRec e;
    CMM_RelMem(request, &e);
    const uint32_t count = g_size == 0 ? 1 : static_cast<uint32_t>((g_size + g_per - 1) / g_per);
    if (!CMM_GetMem(0, 2, count, reply, &e)) {
        ErrSet(err, e.ErrCode);
        return 0;
    }
    size_t at = 0;
    for (MsgBlock* b = *reply; b; b = b->pst_next) {
        b->pst_data = b->Data();
        const size_t n = g_size - at < g_per ? g_size - at : g_per;
        if (n) std::memcpy(b->pst_data, g_data + at, n);
        b->us_size = static_cast<uint16_t>(n);
        at += n;
    }
    return 1;
}

void Quiet(const char*) {}

bool Start()
{
    PlatformSetVariant(kPlatformChecker);
    TRS_Init();
    if (!FuzzCmmStart()) return false;
    KDMAPI_Init(1);
    kdm::SetExchangeForTest(&Exchange);
    kdm::SetErrorSinkForTest(&Quiet);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = Start();
    if (!started) std::abort();
    if (size < 1 || size > 200 * 4096) return 0;
    g_per = 1 + (static_cast<uint32_t>(data[0]) * 4095u) / 255u;
    g_data = data + 1;
    g_size = size - 1;
    const uint32_t free2 = FuzzFreeBlocks(2);
    // A reply that needs more blocks than the pool holds is not one a link could deliver.
    if ((g_size + g_per - 1) / g_per > free2) return 0;

    // The scan alone over every reply tag.
    MsgBlock* chain = nullptr;
    ErrRec err;
    if (!Exchange(1, nullptr, 0, &chain, &err)) std::abort();
    for (const kdm::ReplyTag& t : kdm::ReplyTags()) {
        kdm::Found f;
        if (!kdm::ScanReply(chain, t.tag, f)) continue;
        if (t.longest && f.length > t.longest) std::abort();
        kdm::SmallValue(f);
        std::vector<uint8_t> out(f.length < 65536 ? f.length : 65536);
        if (kdm::Copy(f.value, out.data(), static_cast<uint32_t>(out.size())) > out.size()) std::abort();
    }
    CMM_RelMem(chain, &err);

    // Through the client.
    int32_t file = 0;
    if (KDMAPI_MgrOpen(1, 0, 2, 1, "JOB", "1", 1, "", 3, &file, &err)) {
        int32_t key = 0, count = 0, filter = 0;
        KDMAPI_MgrReadBlock(1, file, 5, "B", "", &key, &err);
        KDMAPI_MgrCountBlockFilter(1, file, 5, "B", "", "ID", "1", 1, nullptr, nullptr, 0, 0, &count, &filter,
                                   &err);
        KDMAPI_MgrReadBlockFilterId(1, file, filter, &key, &err);
        KDMAPI_MgrClose(1, file, &err);
        if (KDMAPI_ReadAreaStateForTest().inUse) std::abort();
    }
    if (FuzzFreeBlocks(2) != free2) std::abort();
    return 0;
}
