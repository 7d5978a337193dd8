// The command header decoder with the routing decision of communication
// control: any 60 bytes from any source, over tables drawn from the input.
// A refused message keeps its header; a module decision names module 1 to 8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ComcRoute.h"
#include "zep/ByteOrder.h"

namespace {

uint8_t g_tables[16];

ComcRouteView View()
{
    ComcRouteView v;
    v.ownAddress = zep::GetBe32(g_tables);
    v.findBase = [](uint32_t h, uint32_t* a, uint32_t* b) {
        *a = g_tables[4];
        *b = g_tables[5];
        return (h & 0xFF) == g_tables[6];
    };
    v.hasPcHost = [](uint32_t h) { return (h & 0xFF) == g_tables[7]; };
    v.findPc = [](uint32_t c, uint32_t* h, uint32_t* p) {
        *h = g_tables[8];
        *p = g_tables[9];
        return (c & 0xFF) == g_tables[10];
    };
    v.next = [](uint32_t s, uint32_t* n, uint32_t* h) {
        *n = g_tables[11] % 10;
        *h = g_tables[12] & 1 ? 0 : g_tables[6];
        return s % 2 == 0;
    };
    v.back = [](uint32_t s, uint32_t* n, uint32_t* h) {
        *n = g_tables[13] % 10;
        *h = 0;
        return s % 3 == 0;
    };
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 + sizeof g_tables) return 0;
    const ComcSource source = static_cast<ComcSource>(data[0] % 3);
    std::memcpy(g_tables, data + 1, sizeof g_tables);
    data += 1 + sizeof g_tables;
    size -= 1 + sizeof g_tables;
    ComapiHeader h;
    if (!DecodeComapiHeader(data, size, &h)) return 0;
    const ComapiHeader before = h;
    const ComcDecision d = ComcRoute(source, h, View());
    uint8_t a[COMAPI_HEADER_SIZE], b[COMAPI_HEADER_SIZE];
    EncodeComapiHeader(before, a);
    EncodeComapiHeader(h, b);
    if (d.action == ComcAction::Error) {
        if (std::memcmp(a, b, sizeof a) != 0) std::abort();
        if (d.code < 0x61C1 || d.code > 0x61C4) std::abort();
    }
    if (d.action == ComcAction::Module && (d.module < 1 || d.module > 8)) std::abort();
    if (std::memcmp(a, data, sizeof a) != 0) std::abort();  // the decoder reads what the encoder writes
    ComapiHeader again = h;
    (void)ComcForwardToHost(again, View());
    return 0;
}
