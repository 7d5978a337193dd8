// One approved vendor list: its name and the part numbers it names, with
// their indexes in the part-number unit.
#pragma once
#include <cstdint>

using AVLPartName = char[64];

struct AVLDataRec {
    char Name[64];            // empty: a free entry
    AVLPartName* PartNums;    // Count names, in the order of the AvlInfo text
    int16_t* PartNumIndexes;  // parallel to PartNums
    int16_t Count;
    int16_t Capacity;         // most part numbers allowed
};

// Name empty, no lists, count and capacity 0.
AVLDataRec* InitAVLDataRec(AVLDataRec* rec);

// Cursor over every part-number name of every list.
struct AVLCursor {
    int16_t avl = 0;
    int16_t entry = 0;
};
