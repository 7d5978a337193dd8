// GRPB, group information: the group of this base (GrpbGroup) behind the
// start-up entry, the group task and the three calls of the base-information
// service. Commands of group 0x0400 come through the command API on event
// flag 985; time-outs come through an internal queue on event flag 986.
#pragma once
#include <cstdint>

#include "zep/ErrRec.h"

constexpr int16_t GRPB_LOCK = 185;
constexpr int16_t GRPB_QUEUE_LOCK = 186;
constexpr int16_t GRPB_TRACE = 23;        // GROUPAPB
constexpr uint32_t GRPB_DOWN = 19u << 16;  // "GROUPB Error", point 0
constexpr const char* GRPB_FILE = "C:/Kelo/System/Data/Host/GrpInfo.cfg";

int GRPB_Init(ErrRec* err);
void GRPB_Task(uint32_t arg);
// Called by the base-information service; the record (516 bytes) must stay
// valid until the call returns. 24995 when group information is busy.
int GRPB_Start(ErrRec* err);
int GRPB_SetGroupInfo(const uint8_t* record, ErrRec* err);
int GRPB_Stop(ErrRec* err);

// Writes data to path with the file layer, making the folders on its way:
// 0 with {step, file-layer code}.
int GRPB_WriteFile(const char* path, const uint8_t* data, uint32_t length, ErrRec* err);
// The group state (tests and dumps).
uint8_t GRPB_State();
