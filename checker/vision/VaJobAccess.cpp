/*
 * Routes vision job-data access either to the job server API or, for the host source, to a local
 * emulation. The emulation keeps block kind, names and per-slot section paths in one process-wide
 * state. A host read builds the slot path, a dot and the item, then asks the installed host reader
 * or ReadHostSimpleItem. Job 0 and zero keys return 1 and do nothing. On the host side, a block
 * must be read and a slot's section opened before its items are read.
 */
#include "VaJobAccess.h"

#include <cstring>
#include <string>

#include "BDataCheckIF.h"
#include "JobAccess.h"
#include "KncJobApi.h"

namespace {

constexpr size_t kBlockNameMax = 127;
constexpr size_t kPathMax = 511;

struct VaJobState {
    int source = JOB_SOURCE_HOST;
    int32_t kind = 0;
    std::string blockName;
    std::string subName;
    std::string slots[VAJOB_SECTION_SLOTS];
    std::string itemPath;  // host: slot path "." item, kept from item to item
};

VaHostItemReader g_hostReader = nullptr;

VaJobState& S()
{
    // Allocated once and never freed, so the state is usable until the process ends.
    static VaJobState* state = new VaJobState;  // kept to the end
    return *state;
}

bool Server() { return S().source == JOB_SOURCE_SERVER; }

// Null gives an empty string; longer text is cut to max characters.
std::string Cut(const char* text, size_t max)
{
    std::string s = text ? text : "";
    if (s.size() > max) s.resize(max);
    return s;
}

bool SlotOk(int slot) { return slot >= 0 && slot < VAJOB_SECTION_SLOTS; }

void SetStatus(ErrRec* rec, uint32_t status)
{
    if (rec) rec->ErrCode = status;
}

}  // namespace

void SetVaArchiveSource(int sourceKind) { S().source = sourceKind; }

int VaJobReadBlock(int32_t job, int32_t kind, const char* blockName, const char* subName, int32_t* blockKey,
                   ErrRec* rec)
{
    if (job == 0) return 1;
    if (Server()) return KncJobReadBlock(job, kind, blockName, subName, blockKey, rec);
    S().kind = kind;
    S().blockName = Cut(blockName, kBlockNameMax);
    S().subName = Cut(subName, kPathMax);
    // Host keys are -1, which is non-zero, so the later calls are not skipped.
    if (blockKey) *blockKey = -1;
    return 1;
}

int VaJobLocalCreateData(int32_t blockKey, int32_t* dataKey, ErrRec* rec)
{
    if (blockKey == 0) return 1;
    if (Server()) return KncJobLocalCreateData(blockKey, dataKey, rec);
    if (dataKey) *dataKey = -1;
    return 1;
}

int VaJobLocalCloseData(int32_t dataKey, ErrRec* rec)
{
    if (dataKey == 0) return 1;
    if (Server()) return KncJobLocalCloseData(dataKey, rec);
    return 1;
}

int VaJobLocalOpenSection(int32_t dataKey, const char* path, int32_t* section, ErrRec* rec, int prefixFlag,
                          int slot)
{
    if (dataKey == 0) return 1;
    if (Server()) return KncJobLocalOpenSection(dataKey, path, section, rec);
    // The slot path is the sub name plus the path from its first dot, e.g. sub "PARTSHAPE.K" and
    // path "X.Y" give "PARTSHAPE.K.Y".
    if (prefixFlag == 1 && SlotOk(slot)) {
        const char* dot = path ? std::strchr(path, '.') : nullptr;
        S().slots[slot] = Cut((S().subName + (dot ? dot : "")).c_str(), kPathMax);
    }
    // E.g. slot 0 gives -1 and slot 2 gives -3, so sections of valid slots are never 0.
    if (section) *section = ~static_cast<int32_t>(slot);
    return 1;
}

int VaJobLocalCloseSection(int32_t dataKey, int32_t section, ErrRec* rec, int prefixFlag, int slot)
{
    (void)prefixFlag;
    if (dataKey == 0 || section == 0) return 1;
    if (Server()) return KncJobLocalCloseSection(dataKey, section, rec);
    if (SlotOk(slot)) S().slots[slot].clear();
    return 1;
}

int VaJobLocalGetItemValue(int32_t dataKey, int32_t section, const char* item, char* buffer, uint32_t* size,
                           int32_t* type, ErrRec* rec, int prefixFlag, int slot)
{
    if (dataKey == 0 || section == 0) return 1;
    if (Server()) return KncJobLocalGetItemValue(dataKey, section, item, buffer, size, type, rec);
    // Host reads need prefixFlag 1, a valid slot and a size; otherwise the call returns 1 with
    // nothing read.
    if (prefixFlag != 1 || !SlotOk(slot) || !size) return 1;
    std::string& path = S().itemPath;
    path.assign(S().slots[slot]).append(1, '.').append(item ? item : "");
    if (path.size() > kPathMax) path.resize(kPathMax);
    const char* text = (g_hostReader ? g_hostReader : &ReadHostSimpleItem)(S().kind, S().blockName.c_str(),
                                                                           path.c_str());
    if (!text) {
        SetStatus(rec, VAJOB_ST_NO_ITEM);
        return 0;
    }
    const size_t length = std::strlen(text);
    // On entry *size is the buffer size and the text must fit with its terminator; otherwise *size
    // gets the text length and the call fails, e.g. 8 characters in 8 bytes.
    if (length >= *size) {
        *size = static_cast<uint32_t>(length);
        SetStatus(rec, VAJOB_ST_TOO_LONG_HOST);
        return 0;
    }
    if (buffer) std::memcpy(buffer, text, length + 1);
    *size = static_cast<uint32_t>(length);
    return 1;
}

void VaJobSetPartShapeBlock(int32_t kind, const char* key, const char* blockName)
{
    S().kind = kind;
    S().subName = Cut((std::string("PARTSHAPE.") + (key ? key : "")).c_str(), kPathMax);
    S().blockName = Cut(blockName, kBlockNameMax);
}

void SetVaHostItemReader(VaHostItemReader reader) { g_hostReader = reader; }

// Restores the defaults, including the host source; the installed host reader is kept.
void VaJobAccessReset() { S() = VaJobState{}; }
int VaJobSourceKind() { return S().source; }
int32_t VaJobBlockKind() { return S().kind; }
const char* VaJobBlockName() { return S().blockName.c_str(); }
const char* VaJobSubName() { return S().subName.c_str(); }
const char* VaJobSlotText(int slot) { return SlotOk(slot) ? S().slots[slot].c_str() : ""; }
