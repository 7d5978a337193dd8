// Position codes: the edge cases, every decoding range, and the slot tables
// checked slot by slot against the same tables written out here as plain
// conditions.
#include "PosCode.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

// ---- the slot tables as plain conditions (a second reading) ----------------------

bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Expected group for stage type t and slot s: 0 for a slot that is accepted without a special
// group, -1 where the type leaves the slot undefined, and -1 for every unlisted type. Ranges are
// tried in order, so the first match wins; for type 13, slot 14 lies in no range and gives -1,
// while slot 25 gives 3.
int RefPosGroup(int t, int s)
{
    switch (t) {
    case 1: case 2: return 0;
    case 3: return In(s, 25, 44) ? 3 : 0;
    case 4: return In(s, 0, 19) ? 2 : In(s, 25, 44) ? 3 : 0;
    case 5: return 1;
    // There is no lower bound here, so negative slots on types 6 and 20 also give group 9.
    case 6: case 20: return s < 48 ? 9 : 0;
    case 7: return s < 24 ? 10 : 0;
    case 8: return s < 42 ? 11 : 0;
    case 9: return s < 42 ? 12 : 0;
    // Types from 11 up tell 0 (accepted, no group) apart from -1 (undefined); the slot gaps such
    // as 9 on type 11 are the -1 cases.
    case 11: return In(s, 0, 8) ? 0 : In(s, 10, 19) ? 4 : -1;
    case 12: return (In(s, 0, 24) || In(s, 37, 44)) ? 0 : In(s, 26, 36) ? 6 : -1;
    case 13: return In(s, 0, 13) ? 0 : In(s, 15, 24) ? 5 : In(s, 25, 44) ? 3 : -1;
    case 22: return (In(s, 0, 13) || In(s, 37, 44)) ? 0 : In(s, 15, 25) ? 5 : In(s, 26, 36) ? 6 : -1;
    case 23: return In(s, 5, 14) ? 4 : In(s, 15, 24) ? 5 : In(s, 25, 44) ? 3 : -1;
    case 32: return In(s, 5, 14) ? 4 : In(s, 15, 25) ? 5 : In(s, 26, 36) ? 6 : -1;
    case 102: return In(s, 0, 24) ? 0 : In(s, 28, 41) ? 8 : -1;
    case 103: return In(s, 3, 16) ? 7 : In(s, 25, 44) ? 3 : -1;
    case 112: return In(s, 0, 13) ? 0 : In(s, 15, 25) ? 5 : In(s, 28, 41) ? 8 : -1;
    case 122: return In(s, 5, 14) ? 4 : In(s, 15, 25) ? 5 : In(s, 28, 41) ? 8 : -1;
    case 202: return In(s, 3, 16) ? 7 : In(s, 17, 24) ? 0 : In(s, 28, 41) ? 8 : -1;
    case 1001: return s == 25 ? 16 : 0;
    case 1002: return s == 0 ? 15 : s == 25 ? 16 : 0;
    default: return -1;
    }
}

using Pos = std::tuple<int, int, int>;  // location, number, sub-number; (-9,-9,-9) none

// Expected (location, number, sub-number) of a slot. Example for type 6, slot 29: location 1 since
// 29 > 23, number (29 % 24) / 2 + 1 = 3, sub-number 29 % 2 + 1 = 2, which is the "B-3-2" name in
// the position-name tests.
Pos RefUnitSlotPosition(int t, int s)
{
    // A location of -9 marks "no position"; the sweep below turns it into an expected return value
    // of 0.
    const Pos none{-9, -9, -9};
    switch (t) {
    case 3: return In(s, 25, 44) ? Pos{1, s - 24, 1} : none;
    case 4: return In(s, 0, 19) ? Pos{0, s + 1, 1} : In(s, 25, 44) ? Pos{1, s - 24, 1} : none;
    // Type 5 has no range check, so every slot, negatives included, gets a position; with C++
    // truncation, slot -3 gives number 0 and sub-number 0.
    case 5: return Pos{0, s / 2 + 1, s % 2 + 1};
    case 6: case 20: return In(s, 0, 47) ? Pos{s > 23 ? 1 : 0, (s % 24) / 2 + 1, s % 2 + 1} : none;
    case 7: return In(s, 0, 23) ? Pos{s > 11 ? 1 : 0, s % 12 + 1, 1} : none;
    case 8: case 9: return In(s, 0, 41) ? Pos{0, s / 2 + 1, s % 2 + 1} : none;
    case 11: return In(s, 10, 15) ? Pos{0, s - 9, 1} : none;
    case 12: return In(s, 26, 31) ? Pos{2, s - 25, 1} : none;
    case 13: return In(s, 15, 20) ? Pos{1, s - 14, 1} : In(s, 25, 44) ? Pos{1, s - 24, 1} : none;
    case 22: return In(s, 15, 20) ? Pos{1, s - 14, 1} : In(s, 26, 31) ? Pos{2, s - 25, 1} : none;
    case 23:
        return In(s, 5, 10) ? Pos{0, s - 4, 1} : In(s, 15, 20) ? Pos{1, s - 14, 1}
             : In(s, 25, 44) ? Pos{1, s - 24, 1} : none;
    case 32:
        return In(s, 5, 10) ? Pos{0, s - 4, 1} : In(s, 15, 20) ? Pos{1, s - 14, 1}
             : In(s, 26, 31) ? Pos{2, s - 25, 1} : none;
    case 102: return In(s, 28, 37) ? Pos{4, s - 27, 1} : none;
    case 103: return In(s, 3, 12) ? Pos{3, s - 2, 1} : In(s, 25, 44) ? Pos{1, s - 24, 1} : none;
    case 112: return In(s, 15, 20) ? Pos{1, s - 14, 1} : In(s, 28, 37) ? Pos{4, s - 27, 1} : none;
    case 122:
        return In(s, 5, 10) ? Pos{0, s - 4, 1} : In(s, 15, 20) ? Pos{1, s - 14, 1}
             : In(s, 28, 37) ? Pos{4, s - 27, 1} : none;
    case 202: return In(s, 3, 12) ? Pos{3, s - 2, 1} : In(s, 28, 37) ? Pos{4, s - 27, 1} : none;
    case 1001: return s == 25 ? Pos{1, 1, 1} : none;
    case 1002: return s == 0 ? Pos{0, 1, 1} : s == 25 ? Pos{1, 1, 1} : none;
    default: return none;
    }
}

// Expected invalid flag: 1 when the type does not accept the slot, 0 otherwise. Unlisted types,
// such as 5, 23, 32, 103 and 122, default to 0 here, unlike the -1 default of the group table.
int RefInvalidSlot(int t, int s)
{
    switch (t) {
    case 1: case 2: return 1;
    case 3: return In(s, 25, 44) ? 0 : 1;
    case 4: return (In(s, 0, 19) || In(s, 25, 44)) ? 0 : 1;
    case 6: case 20: return In(s, 0, 47) ? 0 : 1;
    case 7: return In(s, 0, 23) ? 0 : 1;
    case 8: case 9: return In(s, 0, 41) ? 0 : 1;
    case 11: return In(s, 10, 19) ? 0 : 1;
    case 12: return In(s, 26, 36) ? 0 : 1;
    // The two ranges meet at 25, so the accepted slots of type 13 form the single run 15..44.
    case 13: return (In(s, 15, 25) || In(s, 25, 44)) ? 0 : 1;
    case 22: return In(s, 15, 36) ? 0 : 1;
    case 102: return In(s, 28, 41) ? 0 : 1;
    case 112: return (In(s, 15, 25) || In(s, 28, 41)) ? 0 : 1;
    case 202: return (In(s, 3, 16) || In(s, 28, 41)) ? 0 : 1;
    case 1001: return In(s, 25, 44) ? 0 : 1;
    case 1002: return (In(s, 0, 19) || In(s, 25, 44)) ? 0 : 1;
    default: return 0;
    }
}

// Besides the types with cases, the list holds types such as 0, 10, 14, 21, 101, 1000, 1003 and
// -1, so the default branch of each table is exercised too.
const int kStageTypes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 20, 21, 22, 23,
                           32, 101, 102, 103, 112, 122, 202, 1000, 1001, 1002, 1003, -1};

// Both fields start at 99, so an output the decoder leaves unwritten shows up as 99 in a failure
// message rather than as a plausible 0.
struct Decoded {
    int16_t stage = 99;
    int16_t slot = 99;
};

Decoded Decode(int16_t type, int16_t unitPosId, int32_t code, int16_t sub = 0)
{
    Decoded d;
    DecodePosCode(type, unitPosId, code, sub, &d.stage, &d.slot);
    return d;
}

Decoded DecodeUnit(int16_t type, int16_t unitPosId, int32_t code, int16_t sub = 0)
{
    Decoded d;
    DecodeUnitPosCode(type, unitPosId, code, sub, &d.stage, &d.slot);
    return d;
}

// The slot starts at 99 for the same reason as in Decoded.
int16_t FromPosNo(int16_t type, int16_t unitPosId, int16_t posNo, int16_t sub = 0)
{
    int16_t slot = 99;
    GetSlotIndexFromPosNo(type, unitPosId, posNo, sub, &slot);
    return slot;
}

}  // namespace

// Slots -60..80 reach beyond every range in the tables on both sides, so each bound and the
// out-of-range behaviour are compared for every type.
TEST(PosCode, SlotTablesMatchThePartSlotBySlot)
{
    for (int t : kStageTypes) {
        for (int s = -60; s <= 80; ++s) {
            const auto type = static_cast<int16_t>(t);
            const auto slot = static_cast<int16_t>(s);
            EXPECT_EQ(RefPosGroup(t, s), GetPosGroup(type, slot)) << "type " << t << " slot " << s;
            EXPECT_EQ(RefInvalidSlot(t, s), IsInvalidSlotForUnit(type, slot))
                << "type " << t << " slot " << s;
            // Outputs are preset to -9 because GetUnitSlotPosition writes nothing when it finds no
            // slot; the tuple then equals the reference "none" only if nothing was written.
            int16_t loc = -9, num = -9, sub = -9;
            const int found = GetUnitSlotPosition(type, slot, &loc, &num, &sub);
            const Pos ref = RefUnitSlotPosition(t, s);
            // The return value must be 1 exactly when the reference has a position.
            EXPECT_EQ(std::get<0>(ref) != -9 ? 1 : 0, found) << "type " << t << " slot " << s;
            EXPECT_EQ(ref, (Pos{loc, num, sub})) << "type " << t << " slot " << s;
        }
    }
}

TEST(PosCode, GetUnitSlotPositionWritesNothingWithoutSlot)
{
    int16_t loc = 7, num = 7, sub = 7;
    EXPECT_EQ(0, GetUnitSlotPosition(1, 5, &loc, &num, &sub));
    EXPECT_EQ(7, loc);
    EXPECT_EQ(7, num);
    EXPECT_EQ(7, sub);
    // Null location and sub-number pointers are skipped while the number is still written: slot 4
    // on type 4 gives 4 + 1 = 5.
    EXPECT_EQ(1, GetUnitSlotPosition(4, 4, nullptr, &num, nullptr));
    EXPECT_EQ(5, num);
}

TEST(PosCode, GetPosCodeStageAndFeederSlot)
{
    int16_t stage = 9;
    // The stage comes from the thousands digit: 2 in 12205 gives 1, and 1 in 31015 gives 0.
    GetPosCodeStage(12205, &stage);
    EXPECT_EQ(1, stage);
    GetPosCodeStage(31015, &stage);
    EXPECT_EQ(0, stage);
    GetPosCodeStage(10015, &stage);  // thousands digit 0
    EXPECT_EQ(-1, stage);
    // A null output pointer must be accepted.
    GetPosCodeStage(12205, nullptr);

    // Only lower three digits 001..045 count as feeder slots; 000, 046, 101 and 901 do not.
    EXPECT_EQ(1, IsFeederSlotCode(0, 11001));
    EXPECT_EQ(1, IsFeederSlotCode(0, 12045));
    EXPECT_EQ(0, IsFeederSlotCode(0, 11046));
    EXPECT_EQ(0, IsFeederSlotCode(0, 11000));
    EXPECT_EQ(0, IsFeederSlotCode(0, 11101));
    EXPECT_EQ(0, IsFeederSlotCode(0, 12901));
}

TEST(PosCode, GetTrayPosSide)
{
    // Group 9 splits 901..948 into side 0 (901..924) and side 1 (925..948); group 10 splits
    // 901..924 at 913. Any other group or code gives -1.
    const std::tuple<int, int, int> cases[] = {
        {9, 11901, 0}, {9, 11924, 0}, {9, 11925, 1}, {9, 11948, 1}, {9, 11949, -1}, {9, 11900, -1},
        {10, 12901, 0}, {10, 12912, 0}, {10, 12913, 1}, {10, 12924, 1}, {10, 12925, -1},
        {11, 11901, -1}, {0, 11005, -1},
    };
    for (const auto& [group, code, side] : cases) {
        int16_t out = 99;
        GetTrayPosSide(static_cast<int16_t>(group), code, &out);
        EXPECT_EQ(side, out) << group << " " << code;
    }
}

TEST(PosCode, PackAndUnpackSlotNo)
{
    for (int16_t t : {int16_t{6}, int16_t{20}}) {
        // On types 6 and 20, slots 48..56 pack down by 10 to 38..46 and unpack back up; 47 and 57
        // lie outside both runs and stay unchanged.
        EXPECT_EQ(38, PackSlotNo(t, 48));
        EXPECT_EQ(46, PackSlotNo(t, 56));
        EXPECT_EQ(47, PackSlotNo(t, 47));
        EXPECT_EQ(57, PackSlotNo(t, 57));
        EXPECT_EQ(48, UnpackSlotNo(t, 38));
        EXPECT_EQ(56, UnpackSlotNo(t, 46));
        EXPECT_EQ(37, UnpackSlotNo(t, 37));
        EXPECT_EQ(47, UnpackSlotNo(t, 47));
    }
    for (int16_t t : {int16_t{8}, int16_t{9}}) {
        // On types 8 and 9 the packed run is shorter: 42..54 moves down by 6 to 36..48, and the
        // neighbours 41, 55, 35 and 49 stay unchanged.
        EXPECT_EQ(36, PackSlotNo(t, 42));
        EXPECT_EQ(48, PackSlotNo(t, 54));
        EXPECT_EQ(41, PackSlotNo(t, 41));
        EXPECT_EQ(55, PackSlotNo(t, 55));
        EXPECT_EQ(42, UnpackSlotNo(t, 36));
        EXPECT_EQ(54, UnpackSlotNo(t, 48));
        EXPECT_EQ(35, UnpackSlotNo(t, 35));
        EXPECT_EQ(49, UnpackSlotNo(t, 49));
    }
    // Types without a gap pass slot numbers through unchanged in both directions.
    EXPECT_EQ(50, PackSlotNo(7, 50));
    EXPECT_EQ(40, UnpackSlotNo(1, 40));
}

TEST(PosCode, MakePosKey)
{
    // (stage + 1) * 2^20 + (n / 10) * 2^12 + (n % 10) * 2^8 + sub
    EXPECT_EQ(1 * 1048576 + 2 * 4096 + 3 * 256 + 4, MakePosKey(1, 23, 4));
    EXPECT_EQ(2 * 1048576 + 4 * 4096 + 5 * 256, MakePosKey(2, 45, 0));
    // The first argument is used as the multiplier itself, so all-zero arguments give key 0.
    EXPECT_EQ(0, MakePosKey(0, 0, 0));
    // a and b are taken as 16-bit values.
    EXPECT_EQ(MakePosKey(1, static_cast<int16_t>(65536 + 23), 4), MakePosKey(1, 23, 4));
}

TEST(PosCode, GetSubSlotIndex)
{
    // Sub-slots 0 and 2 keep the index, 1 moves it down one, 3 up one and 4 up two.
    EXPECT_EQ(14, GetSubSlotIndex(3, 14, 0));
    EXPECT_EQ(14, GetSubSlotIndex(3, 14, 2));
    EXPECT_EQ(13, GetSubSlotIndex(3, 14, 1));
    EXPECT_EQ(15, GetSubSlotIndex(3, 14, 3));
    EXPECT_EQ(16, GetSubSlotIndex(3, 14, 4));
    // Other sub-slots, k = ((index - 1) / 4) * 2.
    EXPECT_EQ(26, GetSubSlotIndex(1, 14, 5));
    EXPECT_EQ(26, GetSubSlotIndex(11, 14, 5));
    EXPECT_EQ(55, GetSubSlotIndex(6, 14, 5));
    EXPECT_EQ(56, GetSubSlotIndex(20, 3, 6));
    EXPECT_EQ(45, GetSubSlotIndex(7, 30, 5));   // ((30 - 27) / 4) * 2 = 0
    EXPECT_EQ(49, GetSubSlotIndex(7, 35, 5));   // ((35 - 27) / 4) * 2 = 4
    EXPECT_EQ(45, GetSubSlotIndex(7, 24, 5));   // (-3 / 4) = 0 toward zero
    EXPECT_EQ(43, GetSubSlotIndex(7, 20, 5));   // (-7 / 4) = -1
    // Types 8 and 9 have no index for sub-slots beyond 4.
    EXPECT_EQ(-1, GetSubSlotIndex(8, 14, 5));
    EXPECT_EQ(-1, GetSubSlotIndex(9, 14, 6));
    EXPECT_EQ(51, GetSubSlotIndex(3, 14, 5));   // other types: + k + 40
    EXPECT_EQ(51, GetSubSlotIndex(1001, 14, 5));
    EXPECT_EQ(20, GetSubSlotIndex(1, 0, 5));    // (-1 / 4) = 0 toward zero
    EXPECT_EQ(18, GetSubSlotIndex(1, -5, 5));   // (-6 / 4) = -1
    EXPECT_EQ(14, GetSubSlotIndex(1, -1, -1));  // sub-slot -1 is an "other" value
}

TEST(PosCode, DecodePosCodePartExamples)
{
    // Module 1, stage 2, position number 205, stage type 4.
    Decoded d = Decode(4, 2, 12205);
    // The thousands digit 2 gives stage 1; with UnitPosID 2, position numbers 201..210 map to
    // slots 0..9, so 205 is slot 4, which lies in type 4's group-2 range 0..19.
    EXPECT_EQ(1, d.stage);
    EXPECT_EQ(4, d.slot);
    EXPECT_EQ(2, GetPosGroup(4, d.slot));
    // 1903 and 1930 with UnitPosID 9 and stage type 6.
    d = DecodeUnit(6, 9, 1903);
    // With UnitPosID 9, position numbers 901..948 map to slots 0..47: 903 gives 2 and 930 gives
    // 29.
    EXPECT_EQ(0, d.stage);
    EXPECT_EQ(2, d.slot);
    d = DecodeUnit(6, 9, 1930);
    EXPECT_EQ(29, d.slot);
    EXPECT_EQ(2, Decode(6, 9, 1903).slot);
    // 1015 with sub-slot 1 on stage type 3; with sub-slot 5 on stage type 1.
    EXPECT_EQ(13, Decode(3, 0, 1015, 1).slot);
    EXPECT_EQ(26, Decode(1, 0, 1015, 5).slot);
    // 935 with UnitPosID 12.
    EXPECT_EQ(-1, Decode(8, 12, 1935).slot);
    EXPECT_EQ(34, FromPosNo(8, 12, 935));
}

TEST(PosCode, DecodePosCodeEveryRange)
{
    // Each UnitPosID owns one block of position numbers mapped onto a run of slots from a fixed
    // base, checked at its first, last and one-past-last entry; for example, 301..310 with
    // UnitPosID 3 maps to 25..34.
    const std::tuple<int, int, int> cases[] = {  // unitPosId, p, slot
        {0, 1, 0}, {0, 45, 44}, {0, 46, -1}, {0, 0, -1}, {1, 100, -1},
        {1, 101, 0}, {1, 142, 41}, {1, 143, -1},
        {2, 201, 0}, {2, 210, 9}, {2, 211, -1},
        {3, 301, 25}, {3, 310, 34}, {3, 311, -1},
        {4, 401, 10}, {4, 406, 15}, {4, 407, -1},
        {5, 501, 15}, {5, 506, 20}, {5, 507, -1},
        {6, 601, 26}, {6, 606, 31}, {6, 607, -1},
        {7, 701, 3}, {7, 710, 12}, {7, 711, -1},
        {8, 801, 28}, {8, 810, 37}, {8, 811, -1},
        {9, 901, 0}, {9, 948, 47}, {9, 949, -1}, {9, 900, -1},
        {11, 901, 0}, {11, 940, 39}, {11, 941, -1},
        {10, 901, 0}, {10, 924, 23}, {10, 925, -1},
        {12, 901, -1}, {12, 940, -1},
        {15, 901, 0}, {15, 902, -1}, {16, 901, 25}, {16, 902, -1},
        {0, 901, -1}, {13, 901, -1},
    };
    for (const auto& [uid, p, slot] : cases) {
        // 21000 + p always has thousands digit 1, so the stage is 0 in every case; type 3 with
        // sub-slot 0 leaves the decoded index unchanged.
        const Decoded d = Decode(3, static_cast<int16_t>(uid), 21000 + p);
        EXPECT_EQ(0, d.stage) << p;
        EXPECT_EQ(slot, d.slot) << "UnitPosID " << uid << " p " << p;
    }
}

TEST(PosCode, DecodePosCodeStage)
{
    EXPECT_EQ(0, Decode(1, 0, 1005).stage);
    EXPECT_EQ(1, Decode(1, 0, 2005).stage);
    EXPECT_EQ(-1, Decode(1, 0, 5).stage);     // t = 0
    EXPECT_EQ(-1, Decode(1, 0, 3005).stage);  // t = 3
    EXPECT_EQ(4, Decode(1, 0, 3005).slot);    // the slot does not depend on the stage
    const Decoded neg = Decode(1, 0, -12005);
    EXPECT_EQ(-1, neg.stage);
    EXPECT_EQ(-1, neg.slot);  // p taken as unsigned 16-bit
    // Both outputs may be null; with only the stage null, the slot is still written.
    DecodePosCode(1, 0, 12005, 0, nullptr, nullptr);
    int16_t slot = 99;
    DecodePosCode(1, 0, 12005, 0, nullptr, &slot);
    EXPECT_EQ(4, slot);
}

TEST(PosCode, SpecialDecoders)
{
    // Types 6 and 20: 39..45 -> GetSubSlotIndex(type, p + 9), 901..948 with 9.
    EXPECT_EQ(48, DecodeUnit(6, 0, 11039).slot);
    EXPECT_EQ(54, DecodeUnit(6, 0, 11045).slot);
    // 38 lies below the special range, and 005 is outside it, so both give -1.
    EXPECT_EQ(-1, DecodeUnit(6, 0, 11038).slot);
    EXPECT_EQ(-1, DecodeUnit(6, 0, 11005).slot);
    EXPECT_EQ(0, DecodeUnit(20, 9, 11901).slot);
    EXPECT_EQ(47, DecodeUnit(20, 9, 11948).slot);
    // Types 6 and 20 accept the 901..948 block only with UnitPosID 9.
    EXPECT_EQ(-1, DecodeUnit(6, 10, 11901).slot);
    EXPECT_EQ(55, DecodeUnit(20, 0, 11039, 5).slot);  // sub-slot 5 on type 20: + 50
    EXPECT_EQ(-1, DecodeUnit(6, 1, 11101).slot);      // generic ranges are not used
    // Type 7: 25..45 -> GetSubSlotIndex(7, p - 1), 901..924 with 10.
    EXPECT_EQ(24, DecodeUnit(7, 0, 12025).slot);
    EXPECT_EQ(44, DecodeUnit(7, 0, 12045).slot);
    EXPECT_EQ(-1, DecodeUnit(7, 0, 12024).slot);
    EXPECT_EQ(0, DecodeUnit(7, 10, 12901).slot);
    EXPECT_EQ(23, DecodeUnit(7, 10, 12924).slot);
    EXPECT_EQ(-1, DecodeUnit(7, 10, 12925).slot);
    // The special decoder still takes the stage from the thousands digit: 2 gives 1.
    EXPECT_EQ(1, DecodeUnit(7, 10, 12924).stage);
    // Types 8 and 9: 37..45 with UnitPosID 0 -> GetSubSlotIndex(8, p + 5),
    // 901..940 with 11 or 12.
    EXPECT_EQ(42, DecodeUnit(8, 0, 11037).slot);
    EXPECT_EQ(50, DecodeUnit(9, 0, 11045).slot);
    // The 37..45 run requires UnitPosID 0, and 36 is below it.
    EXPECT_EQ(-1, DecodeUnit(8, 11, 11037).slot);
    EXPECT_EQ(-1, DecodeUnit(8, 0, 11036).slot);
    EXPECT_EQ(0, DecodeUnit(8, 11, 11901).slot);
    EXPECT_EQ(39, DecodeUnit(9, 12, 11940).slot);
    // Unlike DecodePosCode, this decoder accepts UnitPosID 12 and maps 901..940 to 0..39.
    EXPECT_EQ(34, DecodeUnit(8, 12, 11935).slot);
    EXPECT_EQ(-1, DecodeUnit(8, 12, 11941).slot);
    EXPECT_EQ(-1, DecodeUnit(8, 0, 11037, 5).slot);  // sub-slot 5 on type 8: -1
    // Types 1001 and 1002: 1..45 -> GetSubSlotIndex(1001, p - 1), 901 with 15 / 16.
    EXPECT_EQ(0, DecodeUnit(1001, 0, 11001).slot);
    EXPECT_EQ(44, DecodeUnit(1002, 0, 11045).slot);
    EXPECT_EQ(0, DecodeUnit(1002, 15, 11901).slot);
    EXPECT_EQ(25, DecodeUnit(1001, 16, 11901).slot);
    // Position 901 is accepted only with UnitPosID 15 or 16.
    EXPECT_EQ(-1, DecodeUnit(1001, 9, 11901).slot);
    // Other types go to DecodePosCode.
    EXPECT_EQ(4, DecodeUnit(4, 2, 12205).slot);
    EXPECT_EQ(0, DecodeUnit(5, 1, 12101).slot);
    // DecodeSpecialUnitPosCode with a type without a decoder: slot -1.
    Decoded d;
    // The stage is still decoded even though the type has no special decoder.
    DecodeSpecialUnitPosCode(4, 2, 12205, 0, &d.stage, &d.slot);
    EXPECT_EQ(1, d.stage);
    EXPECT_EQ(-1, d.slot);
    // The named decoders directly.
    DecodePosCodeType7(7, 10, 11912, 0, &d.stage, &d.slot);
    EXPECT_EQ(0, d.stage);
    EXPECT_EQ(11, d.slot);
}

TEST(PosCode, GetSlotIndexFromPosNo)
{
    EXPECT_EQ(48, FromPosNo(6, 0, 39));
    EXPECT_EQ(54, FromPosNo(20, 0, 45));
    // Position 38 on type 6 and 36 on type 8 fall below the special runs and are mapped through
    // the UnitPosID 0 range 1..45 instead, giving 37 and 35, whereas the unit decoder returns -1
    // for them.
    EXPECT_EQ(37, FromPosNo(6, 0, 38));
    EXPECT_EQ(42, FromPosNo(8, 0, 37));
    EXPECT_EQ(50, FromPosNo(9, 0, 45));
    EXPECT_EQ(35, FromPosNo(8, 0, 36));
    EXPECT_EQ(13, FromPosNo(3, 0, 15, 1));
    EXPECT_EQ(26, FromPosNo(1, 0, 15, 5));
    EXPECT_EQ(55, FromPosNo(6, 0, 39, 5));
    EXPECT_EQ(4, FromPosNo(4, 2, 205));
    EXPECT_EQ(34, FromPosNo(8, 12, 935));
    // UnitPosID 11 and 12 give the same slot for 935.
    EXPECT_EQ(34, FromPosNo(8, 11, 935));
    EXPECT_EQ(-1, FromPosNo(8, 12, 941));
    EXPECT_EQ(47, FromPosNo(6, 9, 948));
    EXPECT_EQ(25, FromPosNo(1002, 16, 901));
    // Position numbers 0 and below give -1.
    EXPECT_EQ(-1, FromPosNo(1, 0, 0));
    EXPECT_EQ(-1, FromPosNo(1, 0, -5));
    GetSlotIndexFromPosNo(1, 0, 5, 0, nullptr);  // nothing when out is null
}
