/*
 * Serves word reads from an area that MachineIoUseArea can swap, where null restores the built-in
 * five words. ReadMachineIo copies count/4 words starting at word index and always answers 1,
 * copying nothing on a wrong code, a count below 4 or a range past the area.
 */
#include "link/MachineIo.h"

#include <atomic>

namespace {

constexpr uint32_t kBaseArea[5] = {0x00100000u, 0, 0, 0, 1};

std::atomic<const uint32_t*> g_words{kBaseArea};
std::atomic<uint32_t> g_count{5};

}  // namespace

int ReadMachineIo(uint16_t code, uint32_t index, uint32_t count, uint32_t* out, ErrRec*)
{
    if (code != MACHINE_IO_READ || count < 4 || !out) return 1;
    const uint32_t* words = g_words.load();
    const uint32_t size = g_count.load();
    const uint32_t n = count / 4;
    // Index 4 with count 8 wants two of five words, and 2 > 1, so nothing is copied.
    if (index > size || n > size - index) return 1;  // would run past the area
    for (uint32_t i = 0; i < n; ++i) out[i] = words[index + i];
    return 1;
}

void MachineIoUseArea(const uint32_t* words, uint32_t count)
{
    if (!words) {
        words = kBaseArea;
        count = 5;
    }
    // Zeroing the count first means a reader that sees the new pointer never pairs it with the old
    // count.
    g_count.store(0);
    g_words.store(words);
    g_count.store(count);
}
