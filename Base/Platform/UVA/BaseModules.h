// Start-up entry points of the base process's modules. Each module defines its
// own; those not built yet have a stand-in in BaseStandIns.cpp.
#pragma once
#include <cstdint>

#include "zep/ErrRec.h"

int COMAPI_Init(ErrRec* err);
int GRPB_Init(ErrRec* err);
int BIR_Init(ErrRec* err);
int BIRB_Init(ErrRec* err);
int KUM_Init(ErrRec* err);
int KDM_Init();
int COMC_Root(ErrRec* err);
int KNCPC_Init(ErrRec* err);
int COMP_CmmRoot(ErrRec* err);
int BMCC_Init(uint32_t moduleCount, ErrRec* err);

// The flag the module links wait on for their start.
constexpr int16_t BMCP_START_FLAG = 913;
