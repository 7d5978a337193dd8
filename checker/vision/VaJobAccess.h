// Job-data access of the vision archive readers: free functions over one
// process-wide state. Job-server mode (source kind 2) forwards to the KncJob
// entry points; any other source kind is host mode, where blocks and sections
// are played here and every item read becomes one host simple-item read of
// "<section slot>.<item>" in the remembered block.
//
// Handles in host mode: block key -1, local data key -1, section handle the
// complement of its slot index. A key or handle of 0 means none: the call
// answers 1 and writes nothing. Results are 1, or 0 with the status in the
// low byte of ErrCode (host mode: 97 item missing, 145 value longer than the
// buffer, with the length in the size). One reader at a time, one thread.
#pragma once
#include <cstdint>

#include "zep/ErrRec.h"

constexpr uint32_t VAJOB_ST_NO_ITEM = 0x61;
constexpr uint32_t VAJOB_ST_TOO_LONG_HOST = 0x91;
constexpr uint32_t VAJOB_ST_NO_BLOCK = 0xC1;
constexpr uint32_t VAJOB_ST_NO_DATA = 0xCE;
constexpr uint32_t VAJOB_ST_NO_SECTION = 0xD2;
constexpr uint32_t VAJOB_ST_TOO_LONG_SERVER = 0xD4;
constexpr int VAJOB_SECTION_SLOTS = 12;

void SetVaArchiveSource(int sourceKind);
int VaJobReadBlock(int32_t job, int32_t kind, const char* blockName, const char* subName, int32_t* blockKey,
                   ErrRec* rec);
int VaJobLocalCreateData(int32_t blockKey, int32_t* dataKey, ErrRec* rec);
int VaJobLocalCloseData(int32_t dataKey, ErrRec* rec);
int VaJobLocalOpenSection(int32_t dataKey, const char* path, int32_t* section, ErrRec* rec, int prefixFlag,
                          int slot);
int VaJobLocalCloseSection(int32_t dataKey, int32_t section, ErrRec* rec, int prefixFlag, int slot);
int VaJobLocalGetItemValue(int32_t dataKey, int32_t section, const char* item, char* buffer, uint32_t* size,
                           int32_t* type, ErrRec* rec, int prefixFlag, int slot);
// Remembers kind, sub-name "PARTSHAPE." + key and block name (both modes).
void VaJobSetPartShapeBlock(int32_t kind, const char* key, const char* blockName);

// The host's item read (ReadHostSimpleItem); a fuzzer or tool may put its
// own in place, null restores it.
using VaHostItemReader = const char* (*)(int kind, const char* block, const char* path);
void SetVaHostItemReader(VaHostItemReader reader);

// ---- Inspection and reset ------------------------------------------------------
void VaJobAccessReset();
int VaJobSourceKind();
// Remembered block of host mode, and the text of a section slot ("" when closed).
int32_t VaJobBlockKind();
const char* VaJobBlockName();
const char* VaJobSubName();
const char* VaJobSlotText(int slot);
