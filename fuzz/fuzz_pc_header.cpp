// The PC-side connections' header check and the relay's reads of a job-server
// message: a header that passes is followed by the input's body in one block
// and read as the relay reads a reply (sequence, flags, the job-open bytes).
#include <cstring>

#include "FuzzCmm.h"
#include "PcMsg.h"
#include "zep/ByteOrder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = FuzzCmmStart();
    if (!started || size < 5 + pcmsg::kHdrSize) return 0;
    const uint8_t type = data[0];
    const uint32_t logon = zep::GetLe32(data + 1);
    const uint8_t* h = data + 5;
    if (!pcmsg::HeaderGood(h, type, logon)) return 0;
    const uint32_t body = zep::GetLe32(h + 12);
    if (body > pcmsg::kMaxBody) __builtin_trap();
    if (h[0] != type || ((h[1] & 0xC0) == 0xC0)) __builtin_trap();
    const size_t have = size - 5 - pcmsg::kHdrSize;
    if (have < body || body > 4096 - 48) return 0;
    MsgBlock* m = nullptr;
    ErrRec err;
    if (!CMM_GetMem(0, 2, 1, &m, &err)) return 0;
    pcmsg::ClearCtl(m);
    std::memcpy(m->pst_data, h, pcmsg::kHdrSize + body);
    m->us_size = static_cast<uint16_t>(pcmsg::kHdrSize + body);
    volatile uint16_t seq = zep::GetLe16(m->pst_data + 8);
    (void)seq;
    const uint8_t* p = m->pst_data;
    volatile bool opened = m->us_size >= 34 && (p[1] & 3) == 3 && p[16] == 17 && p[20] == 0 && p[25] == 0x98;
    (void)opened;
    CMM_RelMem(m, &err);
    return 0;
}
