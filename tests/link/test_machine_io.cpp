// The machine I/O read.
#include <gtest/gtest.h>

#include "link/MachineIo.h"

// Index counts words and count bytes: count 20 from index 0 gives five words, count 7 one word.
// Every case returns 1 and leaves err alone; a refused read (code 81, under four bytes, or a range
// past the five-word area such as index 3 with 12 bytes) writes nothing.
TEST(MachineIo, BaseAreaAndRefusals)
{
    struct {
        uint16_t code;
        uint32_t index, count;
        uint32_t expected[5];
    } const cases[] = {
        {80, 0, 20, {0x00100000u, 0, 0, 0, 1}},
        {80, 4, 4, {1, 9, 9, 9, 9}},
        {80, 0, 7, {0x00100000u, 9, 9, 9, 9}},  // count / 4 words
        {81, 0, 20, {9, 9, 9, 9, 9}},
        {80, 0, 3, {9, 9, 9, 9, 9}},
        {80, 3, 12, {9, 9, 9, 9, 9}},  // would run past the area
        {80, 6, 4, {9, 9, 9, 9, 9}},
        {80, 0xFFFFFFFFu, 8, {9, 9, 9, 9, 9}},
    };
    for (const auto& c : cases) {
        // Prefilled with 9 so words left untouched show.
        uint32_t out[5] = {9, 9, 9, 9, 9};
        ErrRec err{7, 7};
        EXPECT_EQ(1, ReadMachineIo(c.code, c.index, c.count, out, &err));
        for (int i = 0; i < 5; ++i) EXPECT_EQ(c.expected[i], out[i]) << c.code << " " << c.index << " " << i;
        EXPECT_EQ(7u, err.ErrCode);
    }
}

TEST(MachineIo, ModuleSideArea)
{
    const uint32_t area[4] = {0x82000000u, 0, 0, 0};
    // Reads then come from the caller's area; null and 0 switch back to the base area, whose first
    // word is 0x00100000.
    MachineIoUseArea(area, 4);
    uint32_t out[2] = {};
    ReadMachineIo(80, 0, 4, out, nullptr);
    EXPECT_EQ(0x82000000u, out[0]);
    MachineIoUseArea(nullptr, 0);
    ReadMachineIo(80, 0, 4, out, nullptr);
    EXPECT_EQ(0x00100000u, out[0]);
}
