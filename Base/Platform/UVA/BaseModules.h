// Start-up entry points of the base process's modules. Each module defines its
// own; those not built yet have a stand-in in BaseStandIns.cpp.
#pragma once
#include <cstdint>

#include "zep/CmmMsgBlock.h"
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

// Route users of the module links (receivers and link callbacks).
int COMC_RecvFromModule(int16_t setter, MsgBlock* msg, ErrRec* err);
int COMC_LinkEvent(int16_t setter, uint32_t module, ErrRec* err);
int KDM_RecvRequest(int16_t caller, MsgBlock* msg, ErrRec* err);
int KDM_NotifyLinkDown(int16_t caller, uint32_t module, ErrRec* err);
int BIR_OnModuleLinkDown(int16_t ignored, uint32_t module, ErrRec* err);
int BIR_SetModInfo(uint16_t module, uint16_t widthCode, ErrRec* err);
void BIR_GetLogicIds(uint32_t out[8]);
// A saved line table (516 bytes): nothing is saved, 0.
int BIR_ReadStoredBaseInfo(uint8_t* table, ErrRec* err);
// The last announce BIR_SetModInfo took (stand-in; tests); false when none.
bool BIR_LastAnnounceForTest(uint16_t* module, uint16_t* widthCode);

// The flag the module links wait on for their start.
constexpr int16_t BMCP_START_FLAG = 913;

// Writes size bytes of the base trace from machine address into the file
// name; 1, or 0 with the writer's codes.
int BIRB_WriteTraceFile(const char* name, uint32_t address, uint32_t size, ErrRec* err);
