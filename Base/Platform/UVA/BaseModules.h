// Start-up entry points of the base process's modules, each defined by its
// own module.
#pragma once
#include <cstdint>

#include "zep/CmmMsgBlock.h"
#include "zep/ErrRec.h"
#include "Bir.h"

int COMAPI_Init(ErrRec* err);
int GRPB_Init(ErrRec* err);
int KUM_Init(ErrRec* err);
int KDM_Init();
int COMC_Root(ErrRec* err);
int KNCPC_Init(ErrRec* err);
int COMP_CmmRoot(ErrRec* err);
int BMCC_Init(uint32_t moduleCount, ErrRec* err);

// Route users of the module links (receivers and link callbacks).
int COMC_RecvFromModule(int16_t setter, MsgBlock* msg, ErrRec* err);
int COMC_LinkEvent(int16_t setter, uint32_t module, ErrRec* err);
int KDM_RecvRequest(int16_t caller, MsgBlock* msg, ErrRec* err);
int KDM_NotifyLinkDown(int16_t caller, uint32_t module, ErrRec* err);

// The flag the module links wait on for their start.
constexpr int16_t BMCP_START_FLAG = 913;
