// KlOsInterface: the task-based OS layer both programs run on.
//
// Every operation takes an ErrRec* (may be null) and a report flag last,
// answers 1 for success and 0 for failure, and leaves its code in ErrCode.
// With the report flag set, any failure but a time-out raises OSErrorCall.
#pragma once
#include <cstdint>

#include "zep/ErrRec.h"

// Codes of the layer.
constexpr uint32_t OS_E_NOT_CREATED = 0xE001;
constexpr uint32_t OS_E_NO_MEMORY = 0xE002;
constexpr uint32_t OS_E_PARAM = 0xE003;
constexpr uint32_t OS_E_TIMEOUT = 0xE004;
constexpr uint32_t OS_E_NO_SLOT = 0xE005;
constexpr uint32_t OS_E_WAIT_PENDING = 0xE006;
constexpr uint32_t OS_E_BAD_ID = 0xE007;
constexpr uint32_t OS_E_NOT_SUPPORTED = 0xE008;
constexpr uint32_t OS_E_SYSTEM = 0xE009;

constexpr int OS_TASK_SLOTS = 255;
constexpr int OS_LOCK_OBJECTS = 1024;
constexpr int OS_MEM_POOLS = 16;
constexpr uint32_t OS_NO_TIMEOUT = 0xFFFFFFFFu;
constexpr uint32_t OS_LAYER_POOL_SIZE = 0x3E0000;

// Fixed semaphore numbers of the platform.
constexpr int16_t OS_SEM_TABLES = 0;
constexpr int16_t OS_SEM_EVENTFLAGS = 1;
constexpr int16_t OS_SEM_EVENTTRACE = 2;
constexpr int16_t OS_SEM_MSGBLOCKS = 109;
constexpr int16_t OS_SEM_TIMERS = 110;
constexpr int16_t OS_SEM_COMMTRACE = 171;
constexpr int16_t OS_SEM_SYSLOG = 172;

// Task entry routine; receives the argument given at creation.
using OSTaskEntry = void (*)(uint32_t arg);

// Shared closing step of every operation.
int OSSetResult(uint32_t code, ErrRec* err, int report);
// The fatal error report: a trace line and a line on standard error.
void OSErrorCall(ErrRec* err = nullptr);

int OSInitialize(ErrRec* err, int report);
int OSCreateTask(int mode, OSTaskEntry entry, uint32_t arg, int16_t priority, uint32_t stackSize,
                 uint16_t* taskId, ErrRec* err, int report);
int OSDeleteTask(int16_t taskId, ErrRec* err, int report);
int OSGetTaskId(uint16_t* taskId, ErrRec* err, int report);
int OSResumeTask(int16_t taskId, ErrRec* err, int report);
int OSExitTask(int16_t taskId, ErrRec* err, int report);
int OSSleep(uint32_t ms, ErrRec* err, int report);
int OSWakeupTask(int16_t taskId, ErrRec* err, int report);
int OSCreateLockObject(int16_t first, int16_t last, ErrRec* err, int report);
int OSLockObject(int16_t id, uint32_t timeoutMs, ErrRec* err, int report);
int OSUnlockObject(int16_t id, ErrRec* err, int report);
void OSDummy();
// Entry points that exist only for their callers; they fail with 0xE008.
int OSNotSupported0(ErrRec* err, int report);
int OSNotSupported16(uint16_t a, uint16_t b, ErrRec* err, int report);
int OSNotSupported32(uint32_t a, uint32_t b, ErrRec* err, int report);

// Memory pools.
int OSCreateMemPool(uint32_t size, uint32_t address, uint16_t* poolId, ErrRec* err, int report);
int OSDeleteMemPool(uint16_t poolId, ErrRec* err, int report);
int OSAllocMemory(uint16_t poolId, uint32_t size, void** block, ErrRec* err, int report);
int OSFreeMemory(int16_t poolId, void* block, ErrRec* err, int report);

// Date and time.
int OSGetDate(uint16_t* year, uint8_t* month, uint8_t* day, uint8_t* hour, uint8_t* minute,
              uint8_t* second, ErrRec* err, int report);
int OSGetLocalDate(uint16_t* year, uint8_t* month, uint8_t* day, uint8_t* hour, uint8_t* minute,
                   uint8_t* second, ErrRec* err, int report);
int OSSetDate(int16_t year, int8_t month, int8_t day, int8_t hour, int8_t minute, int8_t second,
              ErrRec* err, int report);
int OSSetLocalDate(int16_t year, int8_t month, int8_t day, int8_t hour, int8_t minute,
                   int8_t second, ErrRec* err, int report);
int OSGetTimeZone(int32_t* bias, int32_t* daylight, ErrRec* err, int report);
int OSSetTimeZone(int32_t bias, int32_t daylightBias, ErrRec* err, int report);
int OSGetSystemTime(uint32_t* low, uint32_t* high, ErrRec* err, int report);
int OSReadSystemTime(uint32_t* low, uint32_t* high);

// Event flags. 1024 flags, ids 0 to 1023; every flag of both
// deliverables is created in mode 1 (the first waiter that takes it clears it).
constexpr int OS_EVENT_FLAGS = 1024;
constexpr uint32_t OS_EVENT_LIST_MAX = 64;
// Flag states.
constexpr uint8_t OS_FLAG_CLEAR = 128;
constexpr uint8_t OS_FLAG_SET = 129;
// Operations of OSSetEventFlag.
constexpr uint8_t OS_FLAG_OR = 0;
constexpr uint8_t OS_FLAG_AND = 1;
constexpr uint8_t OS_FLAG_XOR = 2;
constexpr uint8_t OS_FLAG_SET_VALUE = 3;

int OSCreateEventFlag(int16_t first, int16_t last, uint8_t mode, ErrRec* err, int report);
// module: the caller's module number, kept with the flag for the OS event trace.
int OSSetEventFlag(uint16_t module, int16_t id, uint32_t value, uint8_t op, ErrRec* err,
                   int report);
// Waits until one flag of the list is set (time-out in ms, 0 tests once,
// OS_NO_TIMEOUT waits without limit). which and value are written only when
// both are given. The caller must be a task of the layer.
int OSWaitAnyEvent(uint16_t module, uint32_t count, const int16_t* ids, uint32_t timeoutMs,
                   uint16_t* which, uint32_t* value, ErrRec* err, int report);
// Waits until every flag of the list is set.
int OSWaitAllEvent(uint16_t module, uint32_t count, const int16_t* ids, uint32_t timeoutMs,
                   ErrRec* err, int report);
int OSGetEventFlag(uint16_t id, uint8_t* state, uint8_t* mode, uint32_t* value, ErrRec* err,
                   int report);
int OSClearEventFlag(uint16_t id, ErrRec* err, int report);
int OSClearEventFlags(uint32_t count, const int16_t* ids, ErrRec* err, int report);
// OSClearEventFlags under the single name, as the base process calls it.
inline int OSClearEventFlag(uint32_t count, const int16_t* ids, ErrRec* err, int report)
{
    return OSClearEventFlags(count, ids, err, report);
}
int OSSetEventFlagMode(uint32_t count, const int16_t* ids, uint8_t mode, ErrRec* err,
                       int report);

// ---- Port helpers ----------------------------------------------------------
// Validation step of OSSetDate: 0 or OS_E_PARAM.
uint32_t OSCheckDate(int year, int month, int day, int hour, int minute, int second);
// Platform thread priority for a layer priority; false when it is refused.
bool OSMapPriority(int16_t priority, int* platformPriority);
// Threads are never killed from outside: OSDeleteTask of another task asks it
// to stop, and it ends at its next wait in this layer (sleep, lock, event wait)
// or when it polls this flag. A long-running loop outside the layer polls it.
bool OSTaskStopRequested();
// Ends the calling task when it has been asked to stop (does not return then).
void OSTaskCheckStop();
// A number naming the thread of the task now in a slot for its whole life (0:
// no task there). Take it before OSDeleteTask frees the slot.
uint64_t OSTaskSerial(int16_t taskId);
// Waits (ms of real time) until the thread of a task serial has finished, and
// joins it; false when it still runs after ms (it stays asked to stop, and a
// later wait or OSShutdown joins it). The layer joins the threads of the tasks
// it asks to stop; a task that ends on its own lets its thread go as it ends.
bool OSWaitTaskEnded(uint64_t serial, uint32_t ms);
// Repeatable starts (a module start that runs again in one process): as
// OSCreateLockObject / OSCreateEventFlag, but an object that exists already is
// kept and made free / clear. Only for objects no live task uses.
int OSCreateOrResetLockObject(int16_t first, int16_t last, ErrRec* err, int report);
int OSCreateOrClearEventFlag(int16_t first, int16_t last, uint8_t mode, ErrRec* err, int report);
// Number of tasks now waiting in OSWaitAnyEvent / OSWaitAllEvent (diagnostics).
int OSEventFlagWaiters();
// Whether OSInitialize has run.
bool OSIsStarted();
// Stops every task and waits up to waitMs (real time) for their threads, joining
// them. When all have ended it clears every table and deletes the lock objects:
// the layer is as before OSInitialize, and the answer is true. When a task is
// left (blocked outside the layer, or the caller itself) nothing is freed: the
// layer stays started as it is, a line on standard error says so, and the
// answer is false; a later OSShutdown waits for the task again. Used when the
// library is unloaded and between tests.
constexpr uint32_t OS_SHUTDOWN_WAIT_MS = 5000;
bool OSShutdown(uint32_t waitMs = OS_SHUTDOWN_WAIT_MS);

// The OS event trace.
#include "zep/OsEventTrace.h"
