// The job-data client's shared parts: area lock, error line, exchange.
#include "KdmClient.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "JobApi.h"
#include "zep/KlOsInterface.h"

namespace kdm {
namespace {

// The area lock id shared by every thread; it stays 0 until SetAreaLock, and while it is 0
// LockArea and UnlockArea answer false without calling the OS.
std::atomic<int16_t> g_lock{0};
std::atomic<ErrorSink> g_sink{nullptr};
std::atomic<ExchangeHook> g_exchange{nullptr};

constexpr size_t kMessageBuffer = 1024;
constexpr size_t kLineBuffer = 2048;
constexpr size_t kLogBuffer = 64 * 1024;

// The open log; null: standard error.
struct Log {
    std::mutex mu;
    std::FILE* file = nullptr;
};
Log& TheLog()
{
    static Log* log = new Log;  // kept to the end: a task may still print
    return *log;
}

void Write(const char* line)
{
    Log& log = TheLog();
    std::lock_guard<std::mutex> lock(log.mu);
    std::fputs(line, log.file ? log.file : stderr);
}
// The kind word of every line of this client (error).
constexpr const char* kKindError = "\xE7\x95\xB0\xE5\xB8\xB8";

// The message is formatted first into its own 1024-byte buffer, then wrapped into a 2048-byte
// line; both calls truncate, so an overlong message shortens the line instead of overrunning it. A
// test sink, when set, takes the line instead of the log.
void VPrint(const char* func, const char* unit, long line, const char* format, va_list args)
{
    char message[kMessageBuffer];
    std::vsnprintf(message, sizeof message, format, args);
    char text[kLineBuffer];
    std::snprintf(text, sizeof text, "[%s][%s:%5ld] %s %s\n", func, unit, static_cast<long>(static_cast<int32_t>(line)),
                  kKindError, message);
    if (ErrorSink sink = g_sink.load()) sink(text);
    else Write(text);
}

}  // namespace

int16_t AreaLock() { return g_lock.load(); }
void SetAreaLock(int16_t lock) { g_lock = lock; }

bool LockArea()
{
    const int16_t lock = g_lock.load();
    // The OS lock waits at most kLockWaitMs for the object.
    return lock != 0 && OSLockObject(lock, kLockWaitMs, nullptr, 0);
}

bool UnlockArea()
{
    const int16_t lock = g_lock.load();
    return lock != 0 && OSUnlockObject(lock, nullptr, 0);
}

// Example: kLockFailed 0x92 gives 0x6E92 for manager type 1 and 0x6F92 for type 3; any type other
// than 3 uses the 0x6E00 base.
uint32_t ErrBase(uint32_t managerType) { return managerType == 3 ? 0x6F00 : 0x6E00; }

void PrintError(const char* func, const char* unit, long line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    VPrint(func, unit, line, format, args);
    va_end(args);
}

int Fail(ErrRec* err, uint32_t managerType, uint32_t code, uint32_t sub, const char* func, const char* unit,
         long line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    VPrint(func, unit, line, format, args);
    va_end(args);
    // Only the low byte of the code is added to the base, so the code's upper bits never reach
    // ErrCode.
    ErrSet(err, ErrBase(managerType) + (code & 0xFF), sub);
    return 0;
}

void SetErrorSinkForTest(ErrorSink sink) { g_sink = sink; }

void OpenLog(const std::string& file)
{
    // The earlier file is closed before the environment is read, so with ZEP_KDM_LINES=stderr a
    // log already open is closed too and lines go to standard error.
    CloseLog();
    const char* to = std::getenv("ZEP_KDM_LINES");
    if (to && std::strcmp(to, "stderr") == 0) return;
    std::FILE* f = std::fopen(file.c_str(), "ae");
    if (!f) return;
    // Full buffering of 64 KiB means lines reach the file in blocks, the rest at CloseLog's
    // fclose.
    std::setvbuf(f, nullptr, _IOFBF, kLogBuffer);
    Log& log = TheLog();
    std::lock_guard<std::mutex> lock(log.mu);
    log.file = f;
}

void CloseLog()
{
    Log& log = TheLog();
    std::lock_guard<std::mutex> lock(log.mu);
    if (log.file) std::fclose(log.file);
    log.file = nullptr;
}

int SendWait(uint32_t managerType, MsgBlock* request, uint32_t length, MsgBlock** reply, ErrRec* err)
{
    // A test hook replaces both queues; without one, only manager type 1 goes to the job queue and
    // every other type goes to the line queue.
    if (ExchangeHook hook = g_exchange.load()) return hook(managerType, request, length, reply, err);
    return managerType == 1 ? JOBAPI_SendWait(request, length, reply, err)
                            : LINEAPI_SendWait(request, length, reply, err);
}

void SetExchangeForTest(ExchangeHook hook) { g_exchange = hook; }

}  // namespace kdm
