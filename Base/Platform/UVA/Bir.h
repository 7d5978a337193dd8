// BIR, base information: the base type, the module table fed by the modules'
// announces, the line's base information with the logical ids it gives the
// modules, and the task that serves command group 0x0000 (base information
// and the remote file service of BirFile) from one table of handlers.
#pragma once
#include <cstdint>

#include "Comapib.h"
#include "LineTable.h"
#include "zep/ErrRec.h"

constexpr int16_t BIR_TRACE = 13;  // BIR_AP
constexpr int16_t BIR_FLAG = 982;
constexpr int16_t BIR_LOCK = 183;
constexpr int16_t BIR_LOCK_SPARE = 182;
constexpr uint32_t BIR_BUFFER = 131272;
constexpr uint32_t BIR_DOWN = 17u << 16;  // "BIR Error", point 0
constexpr uint32_t BIR_LOGIC_ID_COMMAND = 0x00002022;
constexpr uint32_t BIR_LOGIC_ID_SIZE = 41;
constexpr uint32_t BIR_LINE_INFO_SIZE = 33;  // field A, direction, field B

// Codes.
constexpr uint32_t BIR_E_UNKNOWN = 0x61D2;
constexpr uint32_t BIR_E_LOGIC_ID = 0x61D3;
constexpr uint32_t BIR_E_TOO_BIG = 0x61D4;
constexpr uint32_t BIR_E_BASE_DATA = 0x61D5;
constexpr uint32_t BIR_E_DIRECTION = 0x61F0;
constexpr uint32_t BIR_E_TAG = 0x61F1;
constexpr uint32_t BIR_E_FATAL = 0x6142;
constexpr uint32_t BIR_E_WAIT = 0x6143;

struct BirModule {
    uint16_t number = 0;
    uint8_t present = 0;
    uint8_t code = 0;
    uint32_t logicId = 0;
    uint32_t expected = 0;
};

int BIR_Init(ErrRec* err);
void BIR_Task(uint32_t arg);
int BIR_SetModInfo(uint16_t module, uint16_t widthCode, ErrRec* err);
int BIR_ReadIOInfo(BirIoInfo* out, ErrRec* err);
int BIR_SetLogicId(const uint8_t* table, uint32_t ownIndex, ErrRec* err);
void BIR_GetLogicIds(uint32_t out[8]);
int BIR_OnModuleLinkDown(int16_t ignored, uint32_t module, ErrRec* err);
int BIR_ReadStoredBaseInfo(uint8_t* table, ErrRec* err);
int s_BIR_GenLogicId(const uint8_t* table, uint32_t ownIndex, ErrRec* err);

// ---- The 0x0022 items -----------------------------------------------------------------
enum class BirTarget : uint8_t {
    UserAddress, UserPort, FieldA, Direction, FieldB, Count, Base, Host, Type, Codes, Attrs,
};
struct BirItemRow {
    uint8_t tag;
    bool longForm;     // a 16-bit length (0x30) instead of one byte
    bool inBase;       // a sub-item of 0x30
    uint32_t limit;    // longest value
    uint32_t code;     // answered for a value too long or running past the data
    BirTarget target;
};
const BirItemRow* BIR_ItemRows(uint32_t* count);

// What the items of one 0x0022 command give: the table, the user-server
// address and port as received; the line information is written in place.
struct BirRegistration {
    uint8_t table[LINE_TABLE_SIZE] = {};
    uint32_t userAddress = 0;
    uint16_t userPort = 0;
    uint32_t bases = 0;
};
// Walks the items of data (size bytes); lineInfo (33 bytes) takes fields A, B
// and the direction as they come. 0, or the code with its detail in *detail.
uint32_t BIR_ReadItems(const uint8_t* data, uint32_t size, BirRegistration* out, uint8_t* lineInfo,
                       uint32_t* detail);

// BIR_ReadItems into BIR's own line information (under lock 183).
uint32_t BIR_RegisterItems(const uint8_t* data, uint32_t size, BirRegistration* out, uint32_t* detail);

// ---- Tests and dumps --------------------------------------------------------------------
BirModule BIR_Module(uint32_t module);
uint32_t BIR_BaseType();
// BIR's copy of the line table (516 bytes), the line information (33) and the id count.
uint32_t BIR_LineCopy(uint8_t* table, uint8_t* lineInfo);
// Builds the 0x0021 reply into out (at least 19 bytes); its length.
uint32_t BIR_BaseInfoReply(uint8_t* out);
// Where the 0x00002022 commands go; tests put a recorder in (null restores).
using BirSendAsync = int (*)(uint32_t module, uint32_t command, const uint8_t* data, uint32_t length);
void BIR_SetSendForTest(BirSendAsync send);

// ---- Remote file service and base trace files (BirFile.cpp) ---------------------------
constexpr uint32_t BIR_FILES = 32;
constexpr uint32_t BIR_PATH_MAX = 127;
constexpr int16_t BIRB_LOCK = 179;

int BIRB_Init(ErrRec* err);
int BIRB_WriteTraceFile(const char* path, uint32_t address, uint32_t size, ErrRec* err);
int BIR_BaseLogGuard(int mode, const char* path);
// Closes what the file table holds, clears it and the base-log time.
void BIR_FileReset();
// A file-service command (0x2004 to 0x200D): data of length bytes; the reply
// data go to reply (BIR_BUFFER bytes), their length to *replyLength, the
// result to err (which enters as {0x6100, 0}).
void BIR_FileCommand(uint32_t command, const uint8_t* data, uint32_t length, uint8_t* reply,
                     uint32_t* replyLength, ErrRec* err);
// The path a request name stands for, or false when it is refused: a name
// used unchanged begins with A: or C: and '/'; no "..", no link leading off
// drive C:, and the path fits 127 characters.
bool BIR_FilePath(const char* name, char* path, uint32_t size);
// The chunk step of the trace-file writer: writes part of the range and
// reports the count; 1 or 0 with its code in err. Tests replace it (null restores).
using BirbChunkStep = int (*)(const char* path, uint32_t address, uint32_t size, uint32_t* written, ErrRec* err);
void BIRB_SetChunkStepForTest(BirbChunkStep step);
uint32_t BIR_BaseLogSaves();
