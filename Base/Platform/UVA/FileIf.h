// File_IF: the machine platform's file operations over the C run-time.
//
// Every operation takes the file-layer lock (binary semaphore 55) first, maps
// the path (File_IF_MapDrive, then the platform's path mapping), opens in binary
// mode, and on failure writes a code into the optional error word and the
// marker "File_IF <operation> Err" into the OS event trace.
//
// Paths are Windows paths: "a:" becomes "C:", a path that starts with a slash
// or backslash is on C:, "." and ".." are resolved on the text and never climb
// above a drive's root (or above the working folder for a relative path). A
// path over 1027 characters, a colon past the drive, or a mode over 61
// characters is refused with 0xE901.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// Codes of the error word.
constexpr uint32_t FILE_E_INVAL = 0xE901;
constexpr uint32_t FILE_E_NOENT = 0xE902;
constexpr uint32_t FILE_E_BADF = 0xE903;
constexpr uint32_t FILE_E_ACCES = 0xE904;
constexpr uint32_t FILE_E_EXIST = 0xE905;
constexpr uint32_t FILE_E_MFILE = 0xE906;
constexpr uint32_t FILE_E_NOSPC = 0xE907;
constexpr uint32_t FILE_E_STREAM = 0x20;  // a stream's error indicator was set

constexpr int16_t FILE_IF_LOCK = 55;
constexpr size_t FILE_IF_PATH_MAX = 1027;
constexpr size_t FILE_IF_MODE_MAX = 61;

// Attributes of a search or stat record.
constexpr uint8_t FILE_ATTR_READONLY = 0x01;
constexpr uint8_t FILE_ATTR_FOLDER = 0x10;
constexpr uint8_t FILE_ATTR_ARCHIVE = 0x20;

// Filled by Kl_fsfirst / Kl_fsnext; the first 260 bytes belong to the caller.
struct KlSearchRec {
    char caller[260];
    uint32_t handle;  // 0: no search open
    uint16_t time;    // hour * 2048 + minute * 32 + second / 2 (local time)
    uint16_t date;    // (year - 1980) * 512 + month * 32 + day
    uint32_t size;
    uint8_t attrib;
    char shortName[13];  // the name cut to 12 characters
    char longName[260];
};

// Filled by Kl_fstat.
struct KlStatRec {
    uint32_t mtime;  // seconds since 1970
    uint32_t zero;
    uint32_t size;
    uint8_t attrib;
};

int File_IF_Init(uint32_t* err);
FILE* Kl_create(const char* path, uint32_t unused, uint32_t* err);
FILE* Kl_fopen(const char* path, const char* mode, uint32_t* err);
int Kl_fclose(FILE* stream, uint32_t* err);
uint32_t Kl_fread(void* buffer, uint32_t size, uint32_t count, FILE* stream, uint32_t* err);
uint32_t Kl_fwrite(const void* buffer, uint32_t size, uint32_t count, FILE* stream, uint32_t* err);
int Kl_fseek(FILE* stream, int32_t offset, int origin, uint32_t* err);
int Kl_fsfirst(const char* pattern, uint32_t unused, KlSearchRec* rec, uint32_t* err);
int Kl_fsnext(KlSearchRec* rec, uint32_t* err);
int Kl_remove(const char* path, uint32_t* err);
int Kl_rename(const char* oldPath, const char* newPath, uint32_t* err);
int Kl_mkdir(const char* path, uint32_t* err);
int Kl_rmdir(const char* path, uint32_t* err);
// Only checks that the folder can be entered: the working folder never changes.
int Kl_chdir(const char* path, uint32_t* err);
int Kl_fstat(const char* path, KlStatRec* rec, uint32_t* err);

// Copies path to out; "A:"/"a:" at its start becomes "C:".
void File_IF_MapDrive(const char* path, std::string& out);
// The Windows path after the drive mapping and the "."/".." resolution:
// "C:\x\y" for a path on a drive, "x\y" (or "") for a relative one. False for a
// path over 1027 characters or one with a colon past its drive.
bool File_IF_NormalisePath(const char* path, std::string& out);
// The file-system path of a Windows path (normalised, then mapped).
bool File_IF_HostPath(const char* path, std::string& out);
// Whether name matches pattern: '*' and '?' ignoring case; "*.*" is every name.
bool File_IF_Match(const char* pattern, const char* name);
// The code of a run-time error number.
uint32_t File_IF_MapErrno(int error);
