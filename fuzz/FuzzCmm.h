// Shared by the fuzz targets over message chains: the OS layer and the block
// pools started once, and a pool's free count to prove every block came back.
#pragma once
#include <cstdint>

#include "zep/CmmMsgBlock.h"
#include "zep/KlOsInterface.h"

inline bool FuzzCmmStart()
{
    ErrRec err;
    OSInitialize(&err, 0);
    return CMM_Init_Mem(&err) == 1;
}

inline uint32_t FuzzFreeBlocks(uint16_t pool)
{
    CmmPoolState s{};
    CMM_GetPoolState(pool, &s);
    return s.freeCount;
}
