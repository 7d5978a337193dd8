// The job-data manager client.
#include "MGRfunc.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "BmccModule.h"
#include "KdmArgCheck.h"
#include "KdmClient.h"
#include "KdmReplyCache.h"
#include "KdmRequest.h"
#include "zep/CmmMsgBlock.h"
#include "zep/KlOsInterface.h"

using namespace kdm;

namespace {

// Acts as the client side of a job server: each KDMAPI function checks its arguments, builds a
// tagged request with RequestBuilder, and sends it through Exchange. Exchange checks the relay
// error, the acknowledge bits and the result byte of the reply. The functions then pick tagged
// items out of the reply. All of them share g_area, the single read data area guarded by
// LockArea/UnlockArea. KDMAPI_MgrOpen claims the area and records the job's identity, and later
// calls must pass the file id it returned. Block reads copy data into the area and advance its job
// data key, and KDMAPI_MgrClose clears the area and advances the file id. ResetReadArea must run
// first so that the area has its buffer.
constexpr const char* kUnit = "MGRfunc";

// State of the one open job and of the data last read. fileId and jobDataKey each keep a 1 in the
// top byte and a 24-bit sequence below it. inUse holds from a successful open claim until close. A
// job counts as open while serverType, dataType or dataId is nonzero. data points at the
// kReadAreaData-byte buffer that ResetReadArea attaches, and dataSize bytes of it are valid.
struct ReadDataArea {
    uint32_t fileId = 0;
    uint32_t jobDataKey = 0;
    uint32_t dataSize = 0;
    uint32_t inUse = 0;
    uint32_t editFlag = 0;
    uint32_t serverType = 0;
    uint32_t dataType = 0;
    uint32_t dataId = 0;
    uint8_t* data = nullptr;
};

// Shared with the local data functions through ReadArea, SetReadAreaData and SetEditFlag.
ReadDataArea g_area;
// Top byte 1 with sequence 0, the value both sequences start from after ResetReadArea; FileIdOk
// and the key checks reject any value whose top byte is not 1.
constexpr uint32_t kStart = 0x01000000;
// The job server's refusal of a block it does not hold: an answer.
constexpr uint32_t kNoBlock = 0xC1;

// The next id of an area's sequence: after 0xFFFFFF it goes on at 1.
uint32_t NextId(uint32_t id)
{
    // Example: NextId(0x01000005) gives 0x01000006, and NextId(0x01FFFFFF) makes seq 0x1000000,
    // which wraps to give 0x01000001; sequence 0 is therefore only seen right after a reset.
    uint32_t seq = (id & 0xFFFFFF) + 1;
    if (seq > 0xFFFFFF) seq = 1;
    return kStart | seq;
}

// Open stores all three fields and close clears all three, so any nonzero field means a job is
// open.
bool JobOpen() { return g_area.serverType || g_area.dataType || g_area.dataId; }

// Expands to Fail with the caller's err, mgr and func and the current line, so it only compiles
// where those names are in scope; the KDMAPI functions return its result directly.
#define KDM_FAIL(code, sub, ...) Fail(err, mgr, code, sub, func, kUnit, __LINE__, __VA_ARGS__)

// Entry of every function: the record cleared, the client started.
bool Enter(uint32_t mgr, const char* func, ErrRec* err)
{
    // Without a record there is nowhere to store the error, so it is only printed.
    if (!err) {
        PrintError(func, kUnit, __LINE__, "ERROR_INFO is NULL.");
        return false;
    }
    // The record is cleared first so a call that succeeds leaves no earlier error behind.
    ErrClear(err);
    // A zero lock name is reported as a lock failure before any argument is looked at.
    if (AreaLock() == 0) {
        KDM_FAIL(kLockFailed, 0, "Lock Error LockName[0x%08X].", 0u);
        return false;
    }
    return true;
}

bool ManagerOk(uint32_t mgr, const char* func, ErrRec* err)
{
    if (KDMAPI_CheckManagerType(mgr) == kArgOk) return true;
    KDM_FAIL(kInvalidArg, 0, "Invalid Value, ManagerType[0x%02X].", mgr);
    return false;
}

bool Lock(uint32_t mgr, const char* func, ErrRec* err)
{
    // On failure the message carries the lock name from AreaLock.
    if (LockArea()) return true;
    KDM_FAIL(kLockFailed, 0, "Lock Error LockName[0x%08X].", static_cast<unsigned>(AreaLock()));
    return false;
}

bool Unlock(uint32_t mgr, const char* func, ErrRec* err)
{
    if (UnlockArea()) return true;
    KDM_FAIL(kLockFailed, 0, "UnLock Error LockName[0x%08X].", static_cast<unsigned>(AreaLock()));
    return false;
}

// The file id checks; the close adds the edit flag.
bool FileIdOk(uint32_t mgr, int32_t given, bool close, const char* func, ErrRec* err)
{
    // The signed id is read as unsigned, so a negative id has a top byte of 0x80 or more and fails
    // the first test.
    const uint32_t id = static_cast<uint32_t>(given);
    if ((id >> 24) != 1) {
        KDM_FAIL(kBadFileId, 0, "Invalid Value, FileID[0x%08lX] USE_COUNT[%d].", static_cast<unsigned long>(id), 1);
        return false;
    }
    // Only the current file id passes; close advances g_area.fileId, so the id of a closed job
    // stops matching.
    if (g_area.fileId != id) {
        KDM_FAIL(kBadFileId, 0, "Invalid Value, FileID[0x%08lX] != [0x%08lX].",
                 static_cast<unsigned long>(g_area.fileId), static_cast<unsigned long>(id));
        return false;
    }
    // Catches an id that matches while no job is open, for example kStart right after
    // ResetReadArea.
    if (!JobOpen()) {
        KDM_FAIL(kBadFileId, 0, "Invalid Value, FileID[0x%08lX].", static_cast<unsigned long>(id));
        return false;
    }
    // Only close checks the edit flag, which the local data functions set for manager type 3 and
    // clear when their data is closed.
    if (close && g_area.editFlag) {
        KDM_FAIL(kEditing, 0, "edit area still is expanding.");
        return false;
    }
    return true;
}

// A block's type (manager type 1 only), name and NC path.
bool BlockOk(uint32_t mgr, int32_t type, const char* name, const char* path, const char* typeText,
             const char* nameText, const char* pathText, const char* func, ErrRec* err)
{
    // Only manager type 1 has its block type checked, but the name and the NC path are checked for
    // every manager type.
    const uint32_t t = static_cast<uint32_t>(type);
    if (mgr == 1 && KDMAPI_CheckBlockType(mgr, t) != kArgOk) {
        KDM_FAIL(kInvalidArg, 0, "Invalid Value, %s[0x%02lX].", typeText, static_cast<unsigned long>(t));
        return false;
    }
    if (KDMAPI_CheckName(mgr, t, name) != kArgOk) {
        KDM_FAIL(kInvalidArg, 0, "Invalid Value, LengthOver or IllegalValue in %s.", nameText);
        return false;
    }
    if (KDMAPI_CheckPath(mgr, kFieldNcPath, path) != kArgOk) {
        KDM_FAIL(kInvalidArg, 0, "Invalid Value, LengthOver or IllegalValue in %s.", pathText);
        return false;
    }
    return true;
}

// Tolerates null. Any error from releasing goes to a local record that is thrown away, so the
// caller's err keeps its error.
void Release(MsgBlock* m)
{
    ErrRec e;
    if (m) CMM_RelMem(m, &e);
}

// Lets close tell a failure that happened before anything was sent from one that happened after.
enum class Sent { No, Yes };

// The job server refused the request with a result word.
int Refused(uint32_t mgr, const char* refusal, uint32_t result, const char* func, ErrRec* err)
{
    // The low byte of the result becomes the error code and the whole word is printed; a result of
    // 0x000000C1 gives code 0xC1.
    return KDM_FAIL(result & 0xFF, 0, "%s, Result[0x%02X] and LastError[0x%08lX].", refusal, result & 0xFFu,
                    static_cast<unsigned long>(result));
}

// Builds, sends and checks one request. On success *reply holds the reply
// (the caller releases it); *sent tells whether the request went out, and
// *refused (when given) the result word of a refusal of the job server.
int Exchange(uint32_t mgr, uint8_t command, const RequestBuilder& b, const char* refusal, const char* func,
             MsgBlock** reply, Sent* sent, ErrRec* err, uint32_t* refused = nullptr)
{
    *reply = nullptr;
    *sent = Sent::No;
    // Cleared so that a caller only sees a nonzero value after a refusal, not after any other
    // failure.
    if (refused) *refused = 0;
    // An item larger than one memory block cannot be written, so this is checked before any memory
    // is taken.
    if (b.LargestItem() > kBlockData)
        return KDM_FAIL(kInvalidArg, 0, "Invalid Value, Item Size[%ld] is over MEMORYBLOCK.",
                        static_cast<long>(b.LargestItem()));
    const uint32_t itemLength = b.ItemLength();
    const uint32_t blocks = b.BlockCount();
    uint16_t task = 0;
    ErrRec e;
    // The task id is the owner passed to CMM_GetMem.
    if (!OSGetTaskId(&task, &e, 0)) return KDM_FAIL(kLockFailed, 0, "failed to get TaskID.");
    MsgBlock* chain = nullptr;
    // On failure the memory layer's own codes are copied into err instead of going through Fail.
    if (!CMM_GetMem(task, 2, blocks, &chain, &e)) {
        PrintError(func, kUnit, __LINE__, "failed to get MEMORYBLOCK.");
        ErrSet(err, e.ErrCode, e.SubErrCode);
        return 0;
    }
    uint32_t low = 0, high = 0;
    // The low word of the time goes into the request header written by b.Write.
    if (!OSGetSystemTime(&low, &high, &e, 0)) {
        Release(chain);
        return KDM_FAIL(kLockFailed, e.ErrCode, "Read Module Address Failed.");
    }
    // The second argument is 0 for manager type 1 and 1 for any other type. A false result ends
    // the build and the chain is released.
    if (!b.Write(chain, mgr == 1 ? 0 : 1, BMCC_OwnModule(), low, command)) {
        Release(chain);
        return Fail(err, mgr, kInvalidArg, 0, "s_SendDataParamAdd", kUnit, __LINE__, "NEXT MEMORYBLOCK is NULL.");
    }
    *sent = Sent::Yes;
    MsgBlock* answer = nullptr;
    // From here on the request may have reached the server, which is why *sent was set before this
    // call. The length sent is the header plus the items.
    if (!SendWait(mgr, chain, kHeadSize + itemLength, &answer, &e))
        return KDM_FAIL(kSendFailed, e.ErrCode, "Send Failed.");
    uint32_t relay = 0, detail = 0;
    // The relay fields are read little-endian, while the result word below is read big-endian.
    if (!ReadLe32(answer, kOffRelayError, relay) || !ReadLe32(answer, kOffRelayDetail, detail)) {
        Release(answer);
        return KDM_FAIL(kSendFailed, 0, "Send Failed, Reply Size[%ld].", static_cast<long>(ChainLength(answer)));
    }
    // A nonzero relay error means the transport failed and the detail word is only printed.
    if (relay != 0) {
        Release(answer);
        return KDM_FAIL(kSendFailed, relay, "Send Failed, ErrorCode[0x%08lX] and SubErrorCode[0x%08lX].",
                        static_cast<unsigned long>(relay), static_cast<unsigned long>(detail));
    }
    const uint64_t size = ChainLength(answer);
    uint8_t ack = 0;
    uint32_t result = 0;
    // Rejects a reply shorter than the header, or one from which the acknowledge byte or result
    // word cannot be read.
    if (size < kHeadSize || !ReadByte(answer, kOffAck, ack) || !ReadBe32(answer, kOffResult, result)) {
        Release(answer);
        return KDM_FAIL(kSendFailed, 0, "Send Failed, Reply Size[%ld].", static_cast<long>(size));
    }
    // Both low bits must be set: an acknowledge byte of 0x03 or 0x07 passes, and 0x01 fails.
    if ((ack & 3) != 3) {
        Release(answer);
        return KDM_FAIL(kSendFailed, 0, "Nc Protocol Data is Not Affirmative[0x%02X].", ack & 3u);
    }
    // Any nonzero low byte is a refusal; the full word goes to *refused so that the block read can
    // keep a kNoBlock answer.
    if ((result & 0xFF) != 0) {
        Release(answer);
        if (refused) *refused = result;
        return Refused(mgr, refusal, result, func, err);
    }
    *reply = answer;
    return 1;
}

// Declared ahead because StoreBlock ends by calling it.
int Stored(uint32_t mgr, uint32_t size, int32_t* key, const char* func, ErrRec* err);

// The block data of a read reply into the area; the new job data key.
int StoreBlock(uint32_t mgr, MsgBlock* reply, int32_t* key, const char* func, ErrRec* err)
{
    Found f;
    // The reply must carry the data tag, and its length is checked against the area before the
    // lock is taken.
    if (!ScanReply(reply, kTagData, f)) {
        Release(reply);
        return KDM_FAIL(kNoItem, 0, "Data is not exist, TAG-ID is not DATA[0x%02X].", kTagData);
    }
    if (f.length > kReadAreaData) {
        Release(reply);
        return KDM_FAIL(kTooLarge, 0, "Don't Allocate Memory. ParamDataSize[%ld].", static_cast<long>(f.length));
    }
    // The reply is released on every path, including a failed lock.
    if (!Lock(mgr, func, err)) {
        Release(reply);
        return 0;
    }
    // Fewer bytes copied than the tag's length counts as invalid data.
    const uint32_t copied = Copy(f.value, g_area.data, f.length);
    Release(reply);
    if (copied < f.length) {
        // Clears both the partial copy and any older data, leaving size 0. UnlockArea is used so
        // that an unlock failure cannot replace the error reported next.
        std::memset(g_area.data, 0, std::max(copied, g_area.dataSize));
        g_area.dataSize = 0;
        UnlockArea();
        return KDM_FAIL(kNoItem, 0, "Data is not Invalid. Param[%ld] SetData[%ld].", static_cast<long>(f.length),
                        static_cast<long>(copied));
    }
    // Stored finishes the copy under the same lock and releases it.
    return Stored(mgr, copied, key, func, err);
}

// Under the lock, after the copy of size bytes into the area: the rest of the
// former data cleared, the size kept, the new job data key; unlocks.
int Stored(uint32_t mgr, uint32_t size, int32_t* key, const char* func, ErrRec* err)
{
    // Example: old size 100 and new size 60 zero bytes 60 to 99, so the area beyond dataSize stays
    // zero.
    if (size < g_area.dataSize) std::memset(g_area.data + size, 0, g_area.dataSize - size);
    g_area.dataSize = size;
    // The key advances on every read, even of the same block, so data keys taken before this read
    // no longer match.
    g_area.jobDataKey = NextId(g_area.jobDataKey);
    *key = static_cast<int32_t>(g_area.jobDataKey);
    // If the unlock fails, the key is handed back as 0 along with the failure.
    if (!Unlock(mgr, func, err)) {
        *key = 0;
        return 0;
    }
    return 1;
}

// A kept answer of a block read, as the read of it answered.
int FromKept(uint32_t mgr, const KeptBlock& kept, int32_t* key, const char* func, ErrRec* err)
{
    // A kept refusal is reported just as the refused exchange reported it, with the same text and
    // result word.
    if (kept.refusal) return Refused(mgr, "Read Failed", kept.refusal, func, err);
    if (!Lock(mgr, func, err)) return 0;
    const uint32_t size = static_cast<uint32_t>(kept.data.size());
    // The kept bytes replace the area's data, and Stored clears whatever remains of the older,
    // longer data.
    if (size) std::memcpy(g_area.data, kept.data.data(), size);
    return Stored(mgr, size, key, func, err);
}

// Filter id and record count of a count reply.
int FinishCount(uint32_t mgr, MsgBlock* reply, int32_t* count, int32_t* filter, const char* func, ErrRec* err)
{
    // Both tags are looked for even when the first is missing, and a missing value is returned as
    // 0. The reply is released whatever the outcome.
    Found f;
    bool ok = true;
    *filter = 0;
    *count = 0;
    if (ScanReply(reply, kTagFilterId, f)) *filter = static_cast<int32_t>(SmallValue(f));
    else {
        ok = false;
        KDM_FAIL(kNoItem, 0, "Data is not exist, TAG-ID is not FILTERID[0x%02X].", kTagFilterId);
    }
    if (ScanReply(reply, kTagRecordCount, f)) *count = static_cast<int32_t>(SmallValue(f));
    else {
        ok = false;
        KDM_FAIL(kNoItem, 0, "Data is not exist, TAG-ID is not FILTERRESNUM[0x%02X].", kTagRecordCount);
    }
    Release(reply);
    return ok ? 1 : 0;
}

// Clears the claim even when the lock cannot be taken, so a failed open never leaves the area
// marked used.
void FreeArea()
{
    if (LockArea()) {
        g_area.inUse = 0;
        UnlockArea();
    } else {
        g_area.inUse = 0;
    }
}

// Every request after open names the job by these two items, which the open stored.
void JobItems(RequestBuilder& b)
{
    b.Byte(kTagDataType, g_area.dataType);
    b.Id(kTagDataId, g_area.dataId);
}

// Condition 1 is always sent; item2, value2 and op2 are sent only when combination is nonzero, and
// are ignored when it is 0.
void Conditions(RequestBuilder& b, const char* item1, const char* value1, int32_t op1, const char* item2,
                const char* value2, int32_t op2, int32_t combination)
{
    b.Open(kTagFilter);
    b.Byte(kTagCombination, static_cast<uint32_t>(combination));
    b.Open(kTagCondition1);
    b.Text(kTagItemName, item1);
    b.Text(kTagValue, value1);
    b.Byte(kTagOperator, static_cast<uint32_t>(op1));
    b.Close();
    if (combination != 0) {
        b.Open(kTagCondition2);
        b.Text(kTagItemName, item2);
        b.Text(kTagValue, value2);
        b.Byte(kTagOperator, static_cast<uint32_t>(op2));
        b.Close();
    }
    b.Close();
}

// The connect count passes withKey true and sends each block's key item; the reference-list count
// passes false and sends no key.
void Block(RequestBuilder& b, uint8_t group, int32_t type, const char* name, const char* path, const char* key,
           bool withKey)
{
    b.Open(group);
    b.Byte(kTagBlockType, static_cast<uint32_t>(type));
    b.Text(kTagBlockName, name);
    b.Text(kTagNcPath, path);
    if (withKey) b.Text(kTagItemName, key);
    b.Close();
}

}  // namespace

namespace kdm {

// The buffer is made on the first call and never freed, so g_area.data stays valid across resets.
// Each call zeroes the buffer and all fields. The first open then returns kStart as its file id,
// and the first read returns 0x01000001.
void ResetReadArea()
{
    static std::vector<uint8_t>* data = new std::vector<uint8_t>(kReadAreaData);  // kept for the process
    std::fill(data->begin(), data->end(), 0);
    g_area = {};
    g_area.data = data->data();
    g_area.fileId = kStart;
    g_area.jobDataKey = kStart;
}

// Read without taking the lock.
ReadAreaView ReadArea() { return {g_area.jobDataKey, g_area.dataSize, g_area.data}; }
void SetEditFlag(uint32_t on) { g_area.editFlag = on; }

// Does nothing when the area has no buffer or size exceeds it. Example: old size 100 and new size
// 40 clear bytes 0 to 99 and then copy 40, so no tail of old data remains. The job data key is not
// changed.
void SetReadAreaData(const uint8_t* data, uint32_t size)
{
    if (!g_area.data || size > kReadAreaData) return;
    std::memset(g_area.data, 0, std::max(size, g_area.dataSize));
    if (size) std::memcpy(g_area.data, data, size);
    g_area.dataSize = size;
}

// Keeps the top byte at 1; a sequence of 0xFFFFFF makes the next read wrap to 0x01000001.
void SetJobDataSequenceForTest(uint32_t sequence) { g_area.jobDataKey = kStart | (sequence & 0xFFFFFF); }

}  // namespace kdm

// Copies the fields without taking the lock.
KdmReadAreaState KDMAPI_ReadAreaStateForTest()
{
    return {g_area.fileId,     g_area.jobDataKey, g_area.dataSize, g_area.inUse,
            g_area.editFlag,   g_area.serverType, g_area.dataType, g_area.dataId};
}

int KDMAPI_MgrOpen(uint32_t mgr, uint32_t logonId, int32_t openType, int32_t serverType, const char* fileName,
                   const char* revision, int32_t upperType, const char* upperName, int32_t dataType,
                   int32_t* fileId, ErrRec* err)
{
    const char* func = "KDMAPI_MgrOpen";
    if (!Enter(mgr, func, err)) return 0;
    if (!fileId) return KDM_FAIL(kInvalidArg, 0, "Invalid Return-Parameter. File-ID is NULL.");
    const uint32_t server = static_cast<uint32_t>(serverType);
    if (KDMAPI_CheckManagerType(mgr) != kArgOk || KDMAPI_CheckServerType(mgr, server) != kArgOk)
        return KDM_FAIL(kInvalidArg, 0, "Invalid Value, ManagerType[0x%02X] or ServerType[0x%02lX].", mgr,
                        static_cast<unsigned long>(server));
    // Manager type 3 stores server type 1 whatever was passed, which is nonzero, so JobOpen holds
    // once the open succeeds.
    const uint32_t storedServer = mgr == 3 ? 1 : server;
    if (logonId != 0) return KDM_FAIL(kLogonId, 0, "Invalid Value, LogonID is NOT NULL.");
    const uint32_t type = static_cast<uint32_t>(dataType);
    if (KDMAPI_CheckDataType(mgr, type) != kArgOk)
        return KDM_FAIL(kInvalidArg, 0, "Invalid Value, DataType[0x%02lX] in ManagerType[0x%02X].",
                        static_cast<unsigned long>(type), mgr);
    if (KDMAPI_CheckOpenType(mgr, static_cast<uint32_t>(openType)) != kArgOk)
        return KDM_FAIL(kInvalidArg, 0, "Invalid Value, OpneType[0x%02lX].", static_cast<unsigned long>(openType));
    if (KDMAPI_CheckName(mgr, type, fileName) != kArgOk)
        return KDM_FAIL(kInvalidArg, 0, "Invalid Value, LengthOver or IllegalValue in FileName.");
    // The revision is checked and sent only for manager type 1.
    if (mgr == 1 && KDMAPI_CheckPath(mgr, kFieldRevision, revision) != kArgOk)
        return KDM_FAIL(kInvalidArg, 0, "Invalid Value, LengthOver or IllegalValue in Revision.");
    bool upper = false;
    const uint32_t upperKind = static_cast<uint32_t>(upperType);
    // CheckUpper sets upper when an upper type and name are to be sent; only then is the name
    // checked and sent.
    if (KDMAPI_CheckUpper(mgr, upperKind, upperName, &upper) != kArgOk)
        return KDM_FAIL(kInvalidArg, 0, "Invalid Value, UpperType[0x%02lX] or UpperName[%s].",
                        static_cast<unsigned long>(upperKind), upperName ? upperName : "");
    if (upper && KDMAPI_CheckName(mgr, upperKind, upperName) != kArgOk)
        return KDM_FAIL(kInvalidArg, 0, "Invalid Value, LengthOver or IllegalValue in UpperName.");

    // The claim is tested and set under the lock, so a second open fails with kAreaUsed until
    // close, or a failed open, frees the area.
    if (!Lock(mgr, func, err)) return 0;
    if (g_area.inUse) {
        UnlockArea();
        return KDM_FAIL(kAreaUsed, 0, "ReadDataArea is Used.");
    }
    g_area.inUse = 1;
    // If the unlock fails, the claim is undone so that the area is not left held.
    if (!Unlock(mgr, func, err)) {
        g_area.inUse = 0;
        return 0;
    }

    RequestBuilder b;
    b.Byte(kTagDataType, type);
    b.Text(kTagFileName, fileName);
    if (mgr == 1) b.Text(kTagRevision, revision);
    b.Byte(kTagOpenType, static_cast<uint32_t>(openType));
    if (upper) {
        b.Byte(kTagUpperType, upperKind);
        b.Text(kTagUpperName, upperName);
    }
    MsgBlock* reply = nullptr;
    Sent sent;
    // Any failed exchange frees the claim so that a later open can run.
    if (!Exchange(mgr, kCmdOpen, b, "Open Failed", func, &reply, &sent, err)) {
        FreeArea();
        return 0;
    }
    Found f;
    if (!ScanReply(reply, kTagDataId, f)) {
        Release(reply);
        FreeArea();
        return KDM_FAIL(kNoItem, 0, "Data is not exist, TAG-ID is not DATAID[0x%02X].", kTagDataId);
    }
    const uint32_t dataId = SmallValue(f);
    Release(reply);
    // If this lock fails, the job fields stay empty and the claim is dropped, so the file id is
    // never handed out.
    if (!Lock(mgr, func, err)) {
        g_area.inUse = 0;
        return 0;
    }
    g_area.serverType = storedServer;
    g_area.dataType = type;
    g_area.dataId = dataId;
    *fileId = static_cast<int32_t>(g_area.fileId);
    UnlockArea();
    // Null names are kept as empty strings; the revision is kept only for manager type 1, and the
    // upper name only when one was sent.
    SetCachedJob({mgr, type, fileName ? fileName : "", mgr == 1 && revision ? revision : "",
                  upper && upperName ? upperName : ""});
    return 1;
}

int KDMAPI_MgrClose(uint32_t mgr, int32_t fileId, ErrRec* err)
{
    const char* func = "KDMAPI_MgrClose";
    if (!Enter(mgr, func, err) || !ManagerOk(mgr, func, err)) return 0;
    // Passing true adds the edit check, so close is refused while local NC data is being edited.
    if (!FileIdOk(mgr, fileId, true, func, err)) return 0;
    RequestBuilder b;
    JobItems(b);
    MsgBlock* reply = nullptr;
    Sent sent;
    const int ok = Exchange(mgr, kCmdClose, b, "Close Failed", func, &reply, &sent, err);
    Release(reply);
    // When nothing was sent, the job stays open and the area is untouched, so close can be called
    // again.
    if (sent == Sent::No) return ok;
    // Once the request went out, the local job is closed even if the server refused. The
    // exchange's error is saved because Lock and Unlock write err, and it is restored at the end.
    const ErrRec outcome = *err;
    if (!Lock(mgr, func, err)) return 0;
    std::memset(g_area.data, 0, g_area.dataSize);
    g_area.inUse = 0;
    g_area.dataSize = 0;
    g_area.serverType = 0;
    g_area.dataType = 0;
    g_area.dataId = 0;
    // The new file id makes the old one fail FileIdOk. The cached job is dropped together with the
    // area's data.
    g_area.fileId = NextId(g_area.fileId);
    ClearCachedJob();
    if (!Unlock(mgr, func, err)) return 0;
    *err = outcome;
    return ok;
}

int KDMAPI_MgrReadBlock(uint32_t mgr, int32_t fileId, int32_t blockType, const char* blockName, const char* ncPath,
                        int32_t* jobDataKey, ErrRec* err)
{
    const char* func = "KDMAPI_MgrReadBlock";
    if (!Enter(mgr, func, err)) return 0;
    if (!jobDataKey) return KDM_FAIL(kInvalidArg, 0, "Invalid Return-Parameter. JobDataKey is NULL.");
    if (!ManagerOk(mgr, func, err)) return 0;
    const uint32_t t = static_cast<uint32_t>(blockType);
    // Manager type 1 names the block by type and name; manager type 3 names it by path alone.
    if (mgr == 1) {
        if (KDMAPI_CheckBlockType(mgr, t) != kArgOk)
            return KDM_FAIL(kInvalidArg, 0, "Invalid Value, BlockType[0x%02lX].", static_cast<unsigned long>(t));
        if (KDMAPI_CheckName(mgr, t, blockName) != kArgOk)
            return KDM_FAIL(kInvalidArg, 0, "Invalid Value, LengthOver or IllegalValue in BlockName.");
    }
    if (KDMAPI_CheckPath(mgr, kFieldNcPath, ncPath) != kArgOk)
        return KDM_FAIL(kInvalidArg, 0, "Invalid Value, LengthOver or IllegalValue in NC-Path.");
    // The file id check and the job items are read under one lock, so they come from the same job.
    if (!Lock(mgr, func, err)) return 0;
    if (!FileIdOk(mgr, fileId, false, func, err)) {
        UnlockArea();
        return 0;
    }
    RequestBuilder b;
    JobItems(b);
    if (!Unlock(mgr, func, err)) return 0;
    if (mgr == 1) {
        b.Byte(kTagBlockType, t);
        b.Text(kTagBlockName, blockName);
    }
    b.Text(kTagNcPath, ncPath);
    // What the request names of the block: manager type 3 sends only the path.
    const uint32_t keptType = mgr == 1 ? t : 0;
    const char* keptName = mgr == 1 ? blockName : "";
    // A kept answer for the same type, name and path is served without sending anything; it can
    // hold data or a refusal.
    if (const KeptBlock* kept = FindKeptBlock(keptType, keptName, ncPath))
        return FromKept(mgr, *kept, jobDataKey, func, err);
    MsgBlock* reply = nullptr;
    Sent sent;
    uint32_t refused = 0;
    if (!Exchange(mgr, kCmdReadBlock, b, "Read Failed", func, &reply, &sent, err, &refused)) {
        // Only a refusal with kNoBlock is kept, so any other failure is tried again on the next
        // call.
        if ((refused & 0xFF) == kNoBlock) KeepBlock(keptType, keptName, ncPath, refused, nullptr, 0);
        return 0;
    }
    if (!StoreBlock(mgr, reply, jobDataKey, func, err)) return 0;
    // What was stored is kept under this block's type, name and path for later reads.
    KeepBlock(keptType, keptName, ncPath, 0, g_area.data, g_area.dataSize);
    return 1;
}

int KDMAPI_MgrCountBlockFilter(uint32_t mgr, int32_t fileId, int32_t blockType, const char* dataName,
                               const char* ncPath, const char* item1, const char* value1, int32_t operator1,
                               const char* item2, const char* value2, int32_t operator2, int32_t combination,
                               int32_t* recordCount, int32_t* filterId, ErrRec* err)
{
    const char* func = "KDMAPI_MgrCountBlockFilter";
    if (!Enter(mgr, func, err)) return 0;
    if (!recordCount || !filterId)
        return KDM_FAIL(kInvalidArg, 0, "Invalid Return-Parameter. JobRecordLen or FilterID is NULL.");
    if (!ManagerOk(mgr, func, err)) return 0;
    if (!BlockOk(mgr, blockType, dataName, ncPath, "BlockType", "DataName", "NC-Path", func, err)) return 0;
    if (!FileIdOk(mgr, fileId, false, func, err)) return 0;
    RequestBuilder b;
    JobItems(b);
    // The block type is sent for every manager type, though BlockOk checks it only for manager
    // type 1.
    b.Byte(kTagBlockType, static_cast<uint32_t>(blockType));
    b.Text(kTagBlockName, dataName);
    b.Text(kTagNcPath, ncPath);
    Conditions(b, item1, value1, operator1, item2, value2, operator2, combination);
    MsgBlock* reply = nullptr;
    Sent sent;
    if (!Exchange(mgr, kCmdCountFilter, b, "Read Failed", func, &reply, &sent, err)) return 0;
    return FinishCount(mgr, reply, recordCount, filterId, func, err);
}

int KDMAPI_MgrCountBlockConnect(uint32_t mgr, int32_t fileId, int32_t blockType1, const char* dataName1,
                                const char* ncPath1, const char* keyItem1, int32_t blockType2,
                                const char* dataName2, const char* ncPath2, const char* keyItem2,
                                int32_t* recordCount, int32_t* filterId, ErrRec* err)
{
    const char* func = "KDMAPI_MgrCountBlockConnect";
    if (!Enter(mgr, func, err)) return 0;
    if (!recordCount || !filterId)
        return KDM_FAIL(kInvalidArg, 0, "Invalid Return-Parameter. JobRecordLen or FilterID is NULL.");
    if (!ManagerOk(mgr, func, err)) return 0;
    if (!BlockOk(mgr, blockType1, dataName1, ncPath1, "BlockType1", "DataName1", "NC-Path1", func, err)) return 0;
    if (!BlockOk(mgr, blockType2, dataName2, ncPath2, "DataType2", "DataName2", "NC-Path2", func, err)) return 0;
    if (!FileIdOk(mgr, fileId, false, func, err)) return 0;
    RequestBuilder b;
    JobItems(b);
    // Both blocks go with their key item names.
    Block(b, kTagBlock1, blockType1, dataName1, ncPath1, keyItem1, true);
    Block(b, kTagBlock2, blockType2, dataName2, ncPath2, keyItem2, true);
    MsgBlock* reply = nullptr;
    Sent sent;
    if (!Exchange(mgr, kCmdCountConnect, b, "Read Failed", func, &reply, &sent, err)) return 0;
    return FinishCount(mgr, reply, recordCount, filterId, func, err);
}

int KDMAPI_MgrReadBlockFilterId(uint32_t mgr, int32_t fileId, int32_t filterId, int32_t* jobDataKey, ErrRec* err)
{
    const char* func = "KDMAPI_MgrReadBlockFilterId";
    if (!Enter(mgr, func, err)) return 0;
    if (!jobDataKey) return KDM_FAIL(kInvalidArg, 0, "Invalid Return-Parameter. JobDataKey is NULL.");
    if (!ManagerOk(mgr, func, err)) return 0;
    if (!FileIdOk(mgr, fileId, false, func, err)) return 0;
    RequestBuilder b;
    JobItems(b);
    // Takes a filter id returned by one of the count calls; the data it reads is stored like a
    // block read but is not kept.
    b.Id(kTagFilterId, static_cast<uint32_t>(filterId));
    MsgBlock* reply = nullptr;
    Sent sent;
    if (!Exchange(mgr, kCmdReadFilter, b, "Read Failed", func, &reply, &sent, err)) return 0;
    return StoreBlock(mgr, reply, jobDataKey, func, err);
}

int KDMAPI_MgrFreeFilterId(uint32_t mgr, int32_t fileId, int32_t filterId, ErrRec* err)
{
    const char* func = "KDMAPI_MgrFreeFilterId";
    if (!Enter(mgr, func, err) || !ManagerOk(mgr, func, err)) return 0;
    if (!FileIdOk(mgr, fileId, false, func, err)) return 0;
    RequestBuilder b;
    JobItems(b);
    b.Id(kTagFilterId, static_cast<uint32_t>(filterId));
    MsgBlock* reply = nullptr;
    Sent sent;
    // The reply carries nothing needed beyond its success.
    if (!Exchange(mgr, kCmdFreeFilter, b, "FreeFilterId Failed", func, &reply, &sent, err)) return 0;
    Release(reply);
    return 1;
}

int KDMAPI_MgrCountRefListId(uint32_t mgr, int32_t fileId, int32_t blockType1, const char* dataName1,
                             const char* ncPath1, const char* item1, const char* value1, int32_t operator1,
                             const char* item2, const char* value2, int32_t operator2, int32_t combination,
                             int32_t blockType2, const char* dataName2, const char* ncPath2, int32_t* recordCount,
                             int32_t* filterId, ErrRec* err)
{
    const char* func = "KDMAPI_MgrCountRefListId";
    if (!Enter(mgr, func, err)) return 0;
    if (!recordCount || !filterId)
        return KDM_FAIL(kInvalidArg, 0, "Invalid Return-Parameter. JobRecordLen or FilterID is NULL.");
    if (!ManagerOk(mgr, func, err)) return 0;
    if (!BlockOk(mgr, blockType1, dataName1, ncPath1, "DataType1", "DataName1", "NC-Path1", func, err)) return 0;
    if (!BlockOk(mgr, blockType2, dataName2, ncPath2, "DataType2", "DataName2", "NC-Path2", func, err)) return 0;
    if (!FileIdOk(mgr, fileId, false, func, err)) return 0;
    RequestBuilder b;
    JobItems(b);
    // The order on the wire is block 1, then the conditions, then block 2, and neither block
    // carries a key item.
    Block(b, kTagBlock1, blockType1, dataName1, ncPath1, nullptr, false);
    Conditions(b, item1, value1, operator1, item2, value2, operator2, combination);
    Block(b, kTagBlock2, blockType2, dataName2, ncPath2, nullptr, false);
    MsgBlock* reply = nullptr;
    Sent sent;
    if (!Exchange(mgr, kCmdCountRefList, b, "Read Failed", func, &reply, &sent, err)) return 0;
    return FinishCount(mgr, reply, recordCount, filterId, func, err);
}
