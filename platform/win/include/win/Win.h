// Stand-in for the few Windows services the programs rely on.
// Everything here is plain POSIX underneath; no other folder includes system
// headers for these jobs.
#pragma once
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace win {

// ---- Time scale -----------------------------------------------------------
// ZEP_TIME_SCALE (read once, default 1) divides long time-outs and the OS
// layer's tick, so tests of minute-long rules run in milliseconds.
unsigned TimeScale();
void SetTimeScaleForTest(unsigned scale);  // 0 restores the environment value
constexpr uint32_t kInfinite = 0xFFFFFFFFu;
// ms divided by the scale; kInfinite stays; a non-zero time stays at least 1.
uint32_t ScaleMs(uint32_t ms);

// ---- Error box and trace sink ----------------------------------------------
// The modal error box has no place here: the text goes to standard error and
// to the trace sink (when one is set). Never blocks, never ends the process.
using TraceSink = void (*)(const char* line);
void SetTraceSink(TraceSink sink);
void ErrorBox(const char* text, const char* caption);

// ---- System clock -----------------------------------------------------------
// Sets the clock from broken-down time (UTC when utc is true, else local).
// Answers false when the process may not set the clock.
using ClockSetter = bool (*)(const std::tm& t, bool utc);
bool SetSystemClock(const std::tm& t, bool utc);
void SetClockSetterForTest(ClockSetter setter);  // nullptr restores the real one

// ---- Environment ------------------------------------------------------------
// Value of an environment variable; false when it is not set.
bool GetEnv(const char* name, std::string& value);

// ---- Paths ------------------------------------------------------------------
// ZEP_DRIVE_ROOT names the folder that holds the drives: "C:\KeloMarvo\x.ini"
// maps to "$ZEP_DRIVE_ROOT/c/KeloMarvo/x.ini". Unset, it is "/var/lib/zep".
std::string DriveRoot();
// Maps a Windows path to the file system: drive letter under the drive root,
// backslashes to slashes. A component that does not exist with this case is
// matched case-insensitively against what is there. Relative paths stay relative.
std::string MapPath(const std::string& winPath);

// ---- Profile (ini) files ----------------------------------------------------
// GetPrivateProfileString semantics: section and key case-insensitive, value
// trimmed of blanks (and one pair of surrounding quotes), default when the file,
// section or key is missing, result cut to size-1 characters. Returns the count
// of characters copied. The file name is a Windows path (mapped).
uint32_t GetPrivateProfileStringA(const char* section, const char* key, const char* def,
                                  char* out, uint32_t size, const char* file);
std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& def, const std::string& file);
// GetPrivateProfileInt semantics: leading decimal digits of the value, else def.
int GetPrivateProfileIntA(const char* section, const char* key, int def, const char* file);

// ---- Dynamic libraries --------------------------------------------------------
// Loads by the exact file name ("US.dll"): a name with a folder is mapped and
// loaded from there; a bare name is looked for in the folder of the running
// program, then through the loader's usual search. nullptr when it fails.
using Library = void*;
Library LoadLibraryA(const char* name);
void* GetProcAddress(Library lib, const char* name);
void FreeLibrary(Library lib);
// Folder (with a trailing '/') of the loaded object that holds addr.
std::string ModuleFolder(const void* addr);
// A language library exports its string table as
//   extern "C" int ZepLoadString(unsigned id, char* buf, int size);
// LoadStringA semantics: copies at most size-1 characters and a terminating
// zero, returns the count copied, 0 when the number is not in the table.
int LoadStringA(Library lib, unsigned id, char* buf, int size);

// ---- Processes ------------------------------------------------------------------
constexpr uint32_t kStillActive = 259;
struct Process;  // opaque
using ProcessHandle = std::shared_ptr<Process>;
// Starts path (a Windows path, mapped) with args; its standard output and error
// go to logFile (appended; empty: inherited). nullptr when it cannot start.
ProcessHandle CreateChildProcess(const std::string& path, const std::vector<std::string>& args,
                                 const std::string& logFile);
// kStillActive while running; the exit code after; false when it cannot be read.
bool GetExitCodeProcess(const ProcessHandle& p, uint32_t& code);
int ProcessId(const ProcessHandle& p);

// ---- Named auto-reset events (work across processes) ----------------------------
struct Event;  // opaque
using EventHandle = std::shared_ptr<Event>;
// Creates the event (not signalled) or opens it when it exists already.
EventHandle CreateNamedEvent(const std::string& name);
// Opens an existing event; nullptr when there is none.
EventHandle OpenNamedEvent(const std::string& name);
bool SetEvent(const EventHandle& e);
constexpr int kWaitTimeout = -1;
constexpr int kWaitFailed = -2;
// Waits until one of the events is set (and takes it back, auto-reset); returns
// its index, kWaitTimeout, or kWaitFailed. The timeout is not scaled here.
int WaitForEvents(const std::vector<EventHandle>& events, uint32_t timeoutMs);
// Dropping the last handle of the creating process removes the name.

// ---- Named mutex -------------------------------------------------------------------
// A process-wide lock by name that the kernel releases when its holder dies.
struct NamedMutex;  // opaque
using MutexHandle = std::shared_ptr<NamedMutex>;
// Takes the lock without waiting; nullptr when another holder has it (or on
// failure, with busy false). Dropping the handle releases the lock.
MutexHandle TryLockNamedMutex(const std::string& name, bool* busy = nullptr);

// Prefix that keeps the named objects of one drive root apart from another's.
std::string IpcNamespace();

}  // namespace win
