// libFuzzer target: an AvlInfo text of an approved vendor list (job data,
// outside input) through the state machine that counts its lines and the
// walk that hands out its names. Every name fits its 61 characters and holds
// no quote; no more lines count as complete than names were handed out, and
// a text without a syntax finding counts exactly its names.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "AvlInfoText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    // The job hands the text on as a C string.
    const size_t length = strnlen(text, size);
    int names = 0;
    const AvlState end = WalkAVLInfo(text, length, [&](const char* name, size_t n) {
        if (n > static_cast<size_t>(kAvlNameMax) || std::memchr(name, '"', n)) std::abort();
        if (name < text || name + n > text + length) std::abort();
        ++names;
    });
    const int counted = CountAVLInfoEntries(text, length);
    if (end > AVL_SYNTAX || counted > names) std::abort();
    if (!IsAVLInfoSyntaxError(end) && counted != names) std::abort();
    return 0;
}
