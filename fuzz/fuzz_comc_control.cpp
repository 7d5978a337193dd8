// The data of the control commands: a registration list checked against the
// known ids, and, when it passes, merged into the default list. Nothing is read
// past the data; a merge keeps every stored event and item.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ComcTables.h"
#include "zep/ByteOrder.h"

namespace {

bool Known(uint32_t id, std::span<const uint32_t> list)
{
    for (uint32_t x : list)
        if (x == id) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096) return 0;
    // A copy of exactly size bytes, so that a read past it is seen.
    std::vector<uint8_t> list(data, data + size);
    const ComcRegistrationCheck known{[](uint32_t id) { return Known(id, ComcKnownEvents()); },
                                      [](uint32_t id) { return Known(id, ComcKnownItems()); }, 13, 20};
    const uint32_t code = ComcCheckRegistration(list.data(), static_cast<uint32_t>(size), known);
    if (code != 0 && (code < 0x61C8 || code > 0x61CE)) std::abort();
    uint8_t stored[600];
    const uint32_t n = ComcWriteDefaultRegistration(stored, sizeof stored);
    std::vector<uint8_t> out(4096);
    const uint32_t m = ComcMergeRegistration(stored, n, list.data(), static_cast<uint32_t>(size), out.data(),
                                             static_cast<uint32_t>(out.size()));
    if (code == 0) {
        if (m < n || ComcCheckRegistration(out.data(), m, known) != 0) std::abort();
        if (zep::GetLe32(out.data()) != 13) std::abort();
    }
    return 0;
}
