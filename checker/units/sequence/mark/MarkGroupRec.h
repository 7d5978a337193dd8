// The record of one mark group: its member marks, its reference marks and
// its position.
#pragma once
#include <cstdint>

struct MarkGroupRec {
    int32_t RefList[8];  // member mark ids; -1 empty
    char MainMark[32];
    char SubMark[32];
    char SubMark1[32];
    char SubMark2[32];
    int32_t SeqId;
    int16_t InsertOrder;
    double PosX;
    double PosY;
    int32_t UseFlag;
    int16_t UseMarkIndex[8];  // used members, packed from the first
    int16_t RefMarkIndex[4];  // MainMark, SubMark, SubMark1, SubMark2
};

MarkGroupRec* InitMarkGroupRec(MarkGroupRec* r);
