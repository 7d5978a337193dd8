// Start and stop of the virtual machine base and the module side of the link.
#pragma once
#include "zep/ErrRec.h"

extern "C" {
// 1 when the base process and the module side run; 0 with {phase, reason}.
int StartVirtualBase(ErrRec* rec);
// 1 when stopped (or nothing to stop); 0 with {0x4000, 7}.
int StopVirtualBase(ErrRec* rec);
}
