// The data of the group commands: decoded item by item, and run through an
// active group (two members, two resources) whose replies, asynchronous
// commands and timers are counted. Nothing is read past the data; codes stay
// within the group's decoding codes; messages fit the buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "GrpbGroup.h"

namespace {

class Ports : public GrpbPorts {
public:
    int Reply(const ComapiHandle&, const uint8_t*, uint32_t n, uint32_t, uint32_t, uint32_t*) override
    {
        if (n > GRPB_BUFFER_SIZE) std::abort();
        return 1;
    }
    int SendAsync(const uint8_t*, uint32_t, const uint8_t*, uint32_t n, uint32_t*) override
    {
        if (n > GRPB_BUFFER_SIZE) std::abort();
        return 1;
    }
    int StartTimer(int32_t, uint32_t arg, uint32_t* id, uint32_t*) override
    {
        *id = ++next;
        last = arg;
        return 1;
    }
    int CancelTimer(uint32_t) override { return 1; }
    int WriteFile(const uint8_t*, uint32_t, ErrRec*) override { return 1; }
    void SysLog(const char*) override {}
    uint32_t next = 0, last = 0;
};

MsgBlock g_command;

std::vector<uint8_t> Record()
{
    std::vector<uint8_t> r(GRPB_RECORD_SIZE, 0);
    r[1] = 2;
    r[2] = 1;
    const uint8_t slots[2][3][3] = {{{1, 1, 1}, {2, 2, 1}, {1, 3, 2}}, {{1, 4, 2}, {1, 5, 0}, {255, 6, 0}}};
    for (int m = 0; m < 2; ++m) {
        uint8_t* b = r.data() + 4 + 32 * m;
        b[0] = static_cast<uint8_t>(m + 1);
        b[5] = 3;
        for (int p = 0; p < 3; ++p) {
            b[8 + p] = slots[m][p][0];
            b[16 + p] = slots[m][p][1];
            b[24 + p] = slots[m][p][2];
        }
    }
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > GRPB_BUFFER_SIZE + 1) return 0;
    std::vector<uint8_t> items(data + 1, data + size);
    GrpbDecoded d;
    const uint32_t code = GrpbDecode(items.data(), items.size(), &d);
    if (code != 0 && (code < 25008 || code > 25022 || code == 25017 || code == 25018 || code == 25019 ||
                      code == 25021))
        std::abort();
    if (code == 0 && (d.variant < 1 || d.variant > 5)) std::abort();

    static Ports ports;
    static GrpbGroup group(&ports);
    group.Init();
    ErrRec err;
    const std::vector<uint8_t> record = Record();
    group.Start(&err);
    if (!group.SetGroupInfo(record.data(), &err) || !group.Stop(&err)) std::abort();
    // The first byte picks the command and whether a time-out follows.
    const uint32_t command = 0x04000000u | (0xC1 + data[0] % 5);
    std::memcpy(group.MessageBuffer(), items.data(), items.size());
    const ComapiHandle handle = data[0] & 0x80 ? ComapiHandle{} : ComapiHandle{1, &g_command};
    group.OnCommand(command, static_cast<uint32_t>(items.size()), handle);
    if (data[0] & 0x40) group.OnTimeout(static_cast<uint8_t>(ports.last >> 16), static_cast<uint8_t>(ports.last));
    // An offered record of the same bytes.
    if (items.size() >= GRPB_RECORD_SIZE) {
        group.Start(&err);
        group.SetGroupInfo(items.data(), &err);
    }
    return 0;
}
