// MOI, the distribution of machine operation information: messages of command
// number 100 from the modules, queued by COMC, are stamped with the base's UTC
// date and time and copied to every PC program that subscribed to their event
// id (COMC's subscription table, semaphore 116). The MOI log is rotated when
// it has grown to MOI_LOG_LIMIT bytes.
#pragma once
#include <cstdint>

#include "zep/CmmMsgBlock.h"

constexpr int16_t MOI_CALLER = 12;
constexpr int16_t MOI_SENDER = 8;  // COMC_MOI
constexpr uint32_t MOI_LOG_LIMIT = 10000000;
constexpr const char* MOI_LOG = "C:\\Kelo\\User\\Moi\\MOILOG";
constexpr uint32_t MOI_STAMP_OFFSET = 32;
constexpr uint32_t MOI_STAMP_SIZE = 16;

void MOI_Task(uint32_t arg);
// Handles one message of the queue (trace, stamp, rotate, forward) and
// releases it.
void MOI_Handle(MsgBlock* msg);
// Writes the 16-byte stamp "YYYYMMDDhhmmss\r\n"; 0 (nothing written) when no
// valid date was had.
int s_bMoi_setDate(uint8_t* out);
int MOI_RotateLog();
// Sends a copy of msg to every subscription of id; 1.
int MOI_Forward(MsgBlock* msg, uint32_t id);

// ---- Pieces (pure; tests and fuzzing) ----------------------------------------------
// The event id: decimal digits of payload bytes 0 to 5 up to the first
// non-digit, read only within the available bytes.
uint32_t MoiEventId(const uint8_t* payload, uint32_t available);
// Whether a subscription entry (header, count, ids) lists id.
bool MoiSubscribed(const uint8_t* entry, uint32_t size, uint32_t id);
// Addresses a copy's header (60 bytes) to the subscriber of entry.
void MoiAddress(uint8_t* header, const uint8_t* entry);
// The date check of the stamp: true when valid.
bool MoiDateValid(int year, int month, int day, int hour, int minute, int second);
