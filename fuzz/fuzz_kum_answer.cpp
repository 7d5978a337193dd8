// The user-server client's item finder and log-on answer reader over chains
// built from the input: first byte the control-area error choice, the rest the
// answer (header and items) split across blocks of the sizes the next bytes give.
#include <algorithm>
#include <cstring>

#include "FuzzCmm.h"
#include "Kum.h"
#include "PcMsg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = FuzzCmmStart();
    if (!started || size < 3) return 0;
    const uint32_t errors[4] = {0, 0x615D, 0x615F, 0xD80D};
    const uint32_t error = errors[data[0] & 3];
    const uint32_t firstRoom = 1 + data[1] % 200;
    const uint32_t room = 1 + data[2] % 64;
    data += 3;
    size -= 3;
    if (size > 4096) return 0;
    const uint32_t free2 = FuzzFreeBlocks(2);
    const uint32_t count = 1 + static_cast<uint32_t>(size > firstRoom ? (size - firstRoom + room - 1) / room : 0);
    MsgBlock* m = nullptr;
    ErrRec err;
    if (!CMM_GetMem(0, 2, count, &m, &err)) return 0;
    pcmsg::ClearCtl(m);
    pcmsg::Ctl(m)[0] = pcmsg::kTypeUser;
    pcmsg::SetCtlWord(m, 2, error);
    size_t at = 0;
    for (MsgBlock* b = m; b; b = b->pst_next) {
        const size_t cap = b == m ? firstRoom : room;
        const size_t n = std::min(cap, size - at);
        if (b != m) b->pst_data = b->Data();
        if (n) std::memcpy(b->pst_data, data + at, n);
        b->us_size = static_cast<uint16_t>(n);
        at += n;
    }
    KumLogonRead r;
    KUM_ReadLogonAnswer(m, &r);
    uint8_t value[1024];
    uint32_t len = 0;
    for (int tag = 0; tag < 256; tag += 17) {
        const int f = pcmsg::FindItem(m, static_cast<uint8_t>(tag), value, sizeof value, &len);
        if (f == 1 && len > sizeof value) __builtin_trap();
    }
    CMM_RelMem(m, &err);
    if (FuzzFreeBlocks(2) != free2) __builtin_trap();
    return 0;
}
