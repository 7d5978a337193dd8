/*
 * Zeroes a pin record and marks its insert order as not given.
 */
#include "BackupPinSeqRec.h"

#include <cstring>

BackupPinSeqRec* InitBackupPinSeqRec(BackupPinSeqRec* r)
{
    std::memset(r, 0, sizeof *r);
    r->InsertOrder = -1;
    return r;
}
