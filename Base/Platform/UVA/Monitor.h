// The monitor console's commands of the base process: one table of name,
// handler and texts, walked by MON_Dispatch (installed as the platform
// monitor's command hook by the base start). Memory commands work on a
// simulated machine memory, file commands on the drive "A:" through the file
// layer, never above it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Finds and runs the command of argv[0]; 1 when found.
int MON_Dispatch(int argc, const char* const argv[]);
// Installs MON_Dispatch as the monitor's command hook and resets the state
// (working directory "A:", last dump address 0, memory cleared).
void MON_Install();

// The simulated machine memory: MON_MEMORY_SIZE bytes from address 0.
constexpr uint32_t MON_MEMORY_SIZE = 0x10000;
uint8_t* MON_Memory();

// The working directory (tests).
std::string MON_WorkingDirectory();

// Replaces the date setter of `date` (null: the OS layer's). Tests never set
// the real clock.
using MonSetDate = int (*)(int year, int month, int day, int hour, int minute, int second);
void MON_SetDateSetter(MonSetDate setter);

// ---- Pieces (pure; tests and fuzzing) ------------------------------------------------
// value * 16 + digit for each of count characters (A-F either case 10-15; any
// other character its decimal digit value, 0 when not a digit).
uint32_t MON_ParseHex(size_t count, const char* text);
// A hexadecimal word of dm and sm ("0x" allowed); false when text has no digit.
bool MonHexWord(const char* text, uint32_t* value);
// Up to three decimal numbers of word separated by sep; answers how many.
int MonNumbers(const char* word, char sep, int out[3]);
// The path rule of the file commands: false when it does not fit 255 bytes.
bool MonPath(const std::string& wd, const char* name, std::string* out);
// The cd normaliser: the new working directory for arg (null: none); false
// when the result does not fit.
bool MonCdPath(const std::string& wd, const char* arg, std::string* out);
