// What the job-data client's parts share: the area lock, the error line and
// record, the exchange of one request with its queue, the two areas' resets.
#pragma once
#include <cstdint>
#include <string>

#include "zep/CmmMsgBlock.h"
#include "zep/ErrRec.h"

namespace kdm {

constexpr int16_t kAreaLockJob = 168;
constexpr int16_t kAreaLockOther = 169;
constexpr uint32_t kLockWaitMs = 2000;

// Failure codes.
constexpr uint32_t kInvalidArg = 0x11;
constexpr uint32_t kBadFileId = 0x12;
constexpr uint32_t kNoItem = 0x16;
constexpr uint32_t kTooLarge = 0x91;
constexpr uint32_t kLockFailed = 0x92;
constexpr uint32_t kLogonId = 0xA1;
constexpr uint32_t kAreaUsed = 0xA3;
constexpr uint32_t kEditing = 0xA4;
constexpr uint32_t kSendFailed = 0xB1;

// 0 before the first KDMAPI_Init.
int16_t AreaLock();
void SetAreaLock(int16_t lock);
// Lock and unlock of the area lock: false when it cannot be taken or given
// back (no lock yet included).
bool LockArea();
bool UnlockArea();

// 0x6E00, or 0x6F00 for manager type 3.
uint32_t ErrBase(uint32_t managerType);

// The error line "[func][unit:line] kind message": into the client's log
// while one is open, else on standard error.
void PrintError(const char* func, const char* unit, long line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// Prints the line, sets ErrCode to the base plus code and SubErrCode; 0.
int Fail(ErrRec* err, uint32_t managerType, uint32_t code, uint32_t sub, const char* func, const char* unit,
         long line, const char* format, ...) __attribute__((format(printf, 8, 9)));
// Where error lines go (tests); null restores the log or standard error.
using ErrorSink = void (*)(const char* line);
void SetErrorSinkForTest(ErrorSink sink);

// The client's log: its error lines, in order, written in blocks from OpenLog
// to CloseLog, appended to the file (a path of the file system). With
// ZEP_KDM_LINES=stderr in the environment, or a file that cannot be opened,
// the lines go to standard error instead. The log file of the install tree:
constexpr const char* kLogFile = "Client\\Data\\KdmClient.log";
void OpenLog(const std::string& file);
void CloseLog();

// Sends the request through the queue of the manager type; the request is
// released in every case, the reply belongs to the caller.
int SendWait(uint32_t managerType, MsgBlock* request, uint32_t length, MsgBlock** reply, ErrRec* err);
// Replaces the queues (tests): the hook gets what SendWait gets.
using ExchangeHook = int (*)(uint32_t managerType, MsgBlock* request, uint32_t length, MsgBlock** reply,
                             ErrRec* err);
void SetExchangeForTest(ExchangeHook hook);

// Area resets of KDMAPI_Init.
void ResetReadArea();
void ResetLocalArea();

// The read data area as the local data functions use it.
struct ReadAreaView {
    uint32_t jobDataKey;
    uint32_t dataSize;
    uint8_t* data;
};
ReadAreaView ReadArea();
void SetEditFlag(uint32_t on);
// The rewrite of manager type 3 replaces the data and its size.
void SetReadAreaData(const uint8_t* data, uint32_t size);
constexpr uint32_t kReadAreaData = 5734368;
constexpr uint32_t kLocalAreaData = 8601568;

// Test hook: the next block read advances the key from this sequence.
void SetJobDataSequenceForTest(uint32_t sequence);

}  // namespace kdm
