// The record of one backup pin: taken from a BACKUPPIN line, its position
// turned into machine coordinates once the pin is taken.
#pragma once
#include <cstdint>

struct BackupPinSeqRec {
    int32_t Id;
    int16_t Level;  // 0 global, 1 local
    char Ref[32];
    double PosX;  // mm
    double PosY;  // mm
    int32_t InsertOrder;  // -1: not given
};

BackupPinSeqRec* InitBackupPinSeqRec(BackupPinSeqRec* r);
