/*
 * Passes each message on the MOI queue to the subscribers of its event. MOI_Task wakes on
 * COMC_FLAG_MOI and drains the queue. MOI_Handle reads the payload length, writes the current date
 * and time into the payload when it has room, and takes the event id from its leading digits.
 * Before forwarding, it rotates the log file once that file reaches its size limit. MOI_Forward
 * holds the control-table lock for the whole scan of subscription entries and sends a newly
 * addressed copy of the message chain for each id that matches. The original message is always
 * released afterwards.
 */
#include "Moi.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Comc.h"
#include "Comp.h"
#include "FileIf.h"
#include "link/Comapi.h"
#include "zep/ByteOrder.h"
#include "zep/KlOsInterface.h"
#include "zep/TrsTrace.h"

namespace {

constexpr uint32_t E_BAD_FLAG = 0x6116;
// Used both as the wait between memory retries and as the pause after each copy sent.
constexpr uint32_t kCopyPauseMs = 100;

void Lock116()
{
    // Each attempt waits up to 10 s; the loop retries until the lock is held.
    while (!OSLockObject(COMC_SEM_CTL_TABLES, 10000, nullptr, 0)) {
    }
}

// A copy of the chain, block by block from each block's pool.
MsgBlock* CopyChain(const MsgBlock* src)
{
    MsgBlock* first = nullptr;
    MsgBlock* last = nullptr;
    for (const MsgBlock* s = src; s; s = s->pst_next) {
        MsgBlock* b = nullptr;
        ErrRec e;
        while (!CMM_GetMem(MOI_SENDER, s->us_poolNo, 1, &b, &e)) OSSleep(kCopyPauseMs, nullptr, 0);
        b->us_size = s->us_size;
        b->us_msg_kind = s->us_msg_kind;
        b->us_msg_type = s->us_msg_type;
        b->id_send_evt = s->id_send_evt;
        std::memcpy(b->msg_header, s->msg_header, sizeof b->msg_header);
        std::memcpy(b->Data(), s->Data(), s->us_size);
        b->pst_next = nullptr;
        if (last) last->pst_next = b;
        else first = b;
        last = b;
    }
    return first;
}

}  // namespace

uint32_t MoiEventId(const uint8_t* payload, uint32_t available)
{
    // Reads at most 6 leading decimal digits and stops at the first non-digit. For example,
    // "0421A" gives 421, and a payload without a leading digit gives 0.
    uint32_t id = 0;
    for (uint32_t i = 0; i < 6 && i < available; ++i) {
        if (payload[i] < '0' || payload[i] > '9') break;
        id = id * 10 + (payload[i] - '0');
    }
    return id;
}

bool MoiSubscribed(const uint8_t* entry, uint32_t size, uint32_t id)
{
    // A nonzero first byte marks the entry as in use. The id count follows the header and the ids
    // follow the count. room caps the count to the ids that fit in size, so size = header + 4 + 12
    // allows 3.
    if (size < COMAPI_HEADER_SIZE + 4 || entry[0] == 0) return false;
    const uint32_t count = zep::GetLe32(entry + COMAPI_HEADER_SIZE);
    const uint32_t room = (size - COMAPI_HEADER_SIZE - 4) / 4;
    for (uint32_t i = 0; i < count && i < room; ++i)
        if (zep::GetLe32(entry + COMAPI_HEADER_SIZE + 4 + 4 * i) == id) return true;
    return false;
}

void MoiAddress(uint8_t* header, const uint8_t* entry)
{
    // Builds the answer addressing: the entry's source becomes the destination with its last 4
    // bytes zeroed, source bytes 8 to 15 come from the entry's destination, and the request word
    // is kept. Source bytes 0 to 7 stay as they were.
    std::memcpy(header + COMAPI_OFF_DESTINATION, entry + COMAPI_OFF_SOURCE, 12);
    std::memset(header + COMAPI_OFF_DESTINATION + 12, 0, 4);
    std::memcpy(header + COMAPI_OFF_SOURCE + 8, entry + COMAPI_OFF_DESTINATION + 8, 8);
    std::memcpy(header + COMAPI_OFF_REQUEST, entry + COMAPI_OFF_REQUEST, 4);
}

bool MoiDateValid(int year, int month, int day, int hour, int minute, int second)
{
    // Only fixed ranges are checked; day is allowed up to 31 in any month.
    return year >= 1900 && month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour >= 0 && hour <= 23 &&
           minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

int s_bMoi_setDate(uint8_t* out)
{
    uint16_t year = 0;
    uint8_t month = 0, day = 0, hour = 0, minute = 0, second = 0;
    ErrRec e;
    if (!OSGetDate(&year, &month, &day, &hour, &minute, &second, &e, 0)) {
        TRS_WriteSysLog(MOI_SENDER, "s_bMoi_setDate[OSGetDate Error]");
        return 0;
    }
    if (!MoiDateValid(year, month, day, hour, minute, second)) {
        char line[96];
        std::snprintf(line, sizeof line, "Moi_TimeError[%d/%d/%d %d:%d:%d]", year, month, day, hour, minute, second);
        TRS_WriteSysLog(MOI_SENDER, line);
        return 0;
    }
    char stamp[32];
    // The stamp is 14 digits plus CR LF, 16 bytes. On any failure out stays unchanged.
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d\r\n", year, month, day, hour, minute, second);
    std::memcpy(out, stamp, MOI_STAMP_SIZE);
    return 1;
}

int MOI_RotateLog()
{
    KlStatRec st{};
    uint32_t code = 0;
    // Does nothing if the log cannot be stat'ed or is below the limit. A failed remove or rename
    // is ignored, and the result is always 1.
    if (!Kl_fstat(MOI_LOG, &st, &code) || st.size < MOI_LOG_LIMIT) return 1;
    // Runs oldest first: .3 is removed and .2 becomes .3, then .1 becomes .2, then the log becomes
    // .1, keeping three old generations.
    for (int i = 3; i >= 1; --i) {
        const std::string older = std::string(MOI_LOG) + "." + std::to_string(i);
        const std::string newer = i == 1 ? std::string(MOI_LOG) : std::string(MOI_LOG) + "." + std::to_string(i - 1);
        Kl_remove(older.c_str(), &code);
        Kl_rename(newer.c_str(), older.c_str(), &code);
    }
    return 1;
}

int MOI_Forward(MsgBlock* msg, uint32_t id)
{
    Lock116();
    for (uint32_t i = 0; i < COMC_CTL_SUBSCRIPTIONS; ++i) {
        uint8_t entry[COMC_CTL_SUBSCRIPTION];
        if (!COMC_CtlSubscription(i, entry, sizeof entry)) continue;
        // A free entry counts as having no ids. An id listed twice in one entry sends two copies.
        const uint32_t count = entry[0] ? zep::GetLe32(entry + COMAPI_HEADER_SIZE) : 0;
        const uint32_t room = (COMC_CTL_SUBSCRIPTION - COMAPI_HEADER_SIZE - 4) / 4;
        for (uint32_t k = 0; k < count && k < room; ++k) {
            if (zep::GetLe32(entry + COMAPI_HEADER_SIZE + 4 + 4 * k) != id) continue;
            MsgBlock* copy = CopyChain(msg);
            MoiAddress(copy->Data(), entry);
            copy->id_send_mod = MOI_SENDER;
            ErrRec e;
            // A send failure brings the module down through COMC_Down, as does a failed unlock
            // below.
            if (!COMP_SendMsg(copy, &e)) COMC_Down(&e, 0);
            OSSleep(kCopyPauseMs, nullptr, 0);
        }
    }
    if (!OSUnlockObject(COMC_SEM_CTL_TABLES, nullptr, 0)) COMC_Down(nullptr, 0);
    return 1;
}

void MOI_Handle(MsgBlock* msg)
{
    TRS_WriteLogTrace(MOI_SENDER, 2, msg);
    const uint32_t size = msg->us_size;
    // The length is big-endian. A block shorter than the header counts as length 0, so inBlock
    // never goes below zero.
    const uint32_t length = size >= COMAPI_HEADER_SIZE ? zep::GetBe32(msg->Data() + COMAPI_OFF_LENGTH) : 0;
    // With length 0 the message is only traced and released.
    if (length != 0) {
        uint8_t* payload = msg->Data() + COMAPI_HEADER_SIZE;
        const uint32_t inBlock = size - COMAPI_HEADER_SIZE;
        // available = min(length, bytes after the header). For length 40 in a block with 30
        // payload bytes, it is 30.
        const uint32_t available = length < inBlock ? length : inBlock;
        // Only a message that holds the stamp's 16 bytes gets one.
        if (available >= MOI_STAMP_OFFSET + MOI_STAMP_SIZE) s_bMoi_setDate(payload + MOI_STAMP_OFFSET);
        const uint32_t id = MoiEventId(payload, available);
        MOI_RotateLog();
        MOI_Forward(msg, id);
    }
    ErrRec e;
    if (!CMM_RelMem(msg, &e)) COMC_Down(&e, 0);
}

void MOI_Task(uint32_t)
{
    const int16_t flag = COMC_FLAG_MOI;
    for (;;) {
        uint16_t which = 0;
        uint32_t value = 0;
        ErrRec err;
        if (!OSWaitAnyEvent(MOI_CALLER, 1, &flag, OS_NO_TIMEOUT, &which, &value, &err, 0)) COMC_Down(&err, 0);
        // A wake from any other flag is treated as fatal with code 0x6116.
        if (which != static_cast<uint16_t>(COMC_FLAG_MOI)) {
            err.ErrCode = E_BAD_FLAG;
            COMC_Down(&err, E_BAD_FLAG);
        }
        MsgBlock* m = nullptr;
        while (COMC_TakeQueue(ComcQueueId::Moi, &m)) MOI_Handle(m);
    }
}
