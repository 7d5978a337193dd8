/*
 * Builds and serves the maintenance answers for command group 0x1000. MNT_Task registers an event
 * flag with COMAPIB, wakes on each command, and reads the command and drains any rest of it. It
 * then dispatches on the command code: either the base report from MNT_GetBaseReport or a trace
 * dump from MNT_TraceDump, answered with the error codes that operation left in its ErrRec. The
 * report is made in two steps: fixed words and texts from the kWords and kTexts tables, then live
 * status words from the other modules at fixed offsets.
 */
#include "Mnt.h"

#include <cstring>

#include "Bir.h"
#include "Comapib.h"
#include "Comp.h"
#include "Kdm.h"
#include "Kncpc.h"
#include "Kum.h"
#include "link/Bmcp.h"
#include "zep/ByteOrder.h"
#include "zep/CmmKernel.h"
#include "zep/CmmMsgBlock.h"
#include "zep/KlOsInterface.h"
#include "zep/Timer.h"
#include "zep/TrsTrace.h"

using zep::PutLe32;

namespace {

// Each row puts count little-endian words at a byte offset of the report; the row for offset 16
// writes 11 words, bytes 16 to 59.
constexpr MntWordsRow kWords[] = {
    {16, 11, {10, 10, 200, 10, 600, 600, 30, 100, 0x300000, 1, 60}},
    {60, 4, {40, 40, 40, 10}},
    {76, 6, {1800, 1800, 1800, 1800, 1800, 1800}},
    {228, 9, {255, 255, 8, 8, 500, 20, 200, 300, 300}},
    {264, 7, {20, 50, 300, 1, 0, 0, 100}},
    {420, 3, {300, 20, 0x100000}},
    {432, 2, {1025, 300}},
    {696, 2, {8, 16}},
    {704, 2, {10000000, 3}},
    {712, 3, {600, 600, 600}},
    {724, 1, {3}},
    {728, 3, {100, 2000, 90}},
    {740, 1, {1100}},
    {744, 2, {5600, 8400}},
    {752, 3, {60000, 30000, 4000}},
    {764, 4, {50, 300, 50, 50}},
};

constexpr MntTextRow kTexts[] = {
    {0, 16, "1.16"},
    {100, 128, "C:\\Kelo\\System\\Data\\Host\\UserServ.cfg"},
    {292, 128, "C:\\Kelo\\System\\Data\\Host\\BaseData.ini"},
    {440, 128, "C:\\Kelo\\User\\Moi\\NTPHOST.DAT"},
    {568, 128, "C:\\Kelo\\User\\Moi\\MOILOG"},
};

void PutWords(uint8_t* out, uint32_t offset, const uint32_t* w, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i) PutLe32(out + offset + 4 * i, w[i]);
}

}  // namespace

const MntWordsRow* MNT_WordRows(uint32_t* count)
{
    *count = sizeof kWords / sizeof kWords[0];
    return kWords;
}

const MntTextRow* MNT_TextRows(uint32_t* count)
{
    *count = sizeof kTexts / sizeof kTexts[0];
    return kTexts;
}

// Returns 0 without touching err's codes when out or size is null or *size is below 1932;
// otherwise it sets *size to 1932 and returns 1.
int MNT_GetBaseReport(uint8_t* out, uint32_t* size, ErrRec* err)
{
    ErrClear(err);
    if (!out || !size || *size < MNT_REPORT_SIZE) return 0;
    *size = MNT_REPORT_SIZE;
    // Zeroing first means any status call below that fails leaves its area as zeros.
    std::memset(out, 0, MNT_REPORT_SIZE);
    for (const MntWordsRow& r : kWords) PutWords(out, r.offset, r.words, r.count);
    for (const MntTextRow& r : kTexts) std::strncpy(reinterpret_cast<char*>(out + r.offset), r.text, r.width);

    uint32_t w[COMP_STATUS_SIZE / 4] = {};
    // n is set again before each call because each call takes it by pointer.
    uint32_t n = 16;
    if (CMM_GetStatistics(w, &n)) PutWords(out, 780, w, 4);
    n = 8;
    if (TIM_GetStatistics(w, &n)) PutWords(out, 796, w, 2);
    uint32_t kum[21] = {};
    KUM_GetStatus(kum);
    // KUM's 21 words form three groups of 7: the first 6 go in a block, the 7th elsewhere. For g =
    // 1, kum[7..12] land at 828 to 851 and kum[13] at 1804.
    for (uint32_t g = 0; g < 3; ++g) {
        PutWords(out, 804 + 24 * g, kum + 7 * g, 6);
        PutLe32(out + 1800 + 4 * g, kum[7 * g + 6]);
    }
    n = COMP_STATUS_SIZE;
    if (COMP_GetStatus(w, &n)) PutWords(out, 876, w, COMP_STATUS_SIZE / 4);
    BMCP_GetStatus(out + 1520, 256);
    uint32_t kdm[6] = {};
    n = sizeof kdm;
    if (KDM_GetStatus(kdm, &n)) PutWords(out, 1776, kdm, 6);
    uint32_t pc[30] = {};
    KNCPC_GetStatus(pc);
    PutWords(out, 1812, pc, 30);
    return 1;
}

int MNT_TraceDump(ErrRec* err)
{
    ErrClear(err);
    // The file switches 0 and 10 come before the write and 1 and 11 after it, whatever the write's
    // outcome.
    TRS_SwitchFiles(0);
    TRS_SwitchFiles(10);
    const int ok = BIRB_WriteTraceFile(MNT_TRACE_FILE, MNT_TRACE_ADDRESS, MNT_TRACE_SIZE, err);
    TRS_SwitchFiles(1);
    TRS_SwitchFiles(11);
    // The trace buffer is cleared only after a successful write, so a failed dump keeps the trace.
    if (ok) {
        TRS_ClearBuffer();
        return 1;
    }
    CMM_ConsolePrintf("Trace Write Error[0x%08lX:0x%08lX]\r\n", static_cast<unsigned long>(err->ErrCode),
                      static_cast<unsigned long>(err->SubErrCode));
    return 0;
}

void MNT_Task(uint32_t)
{
    ErrRec err;
    if (!OSCreateOrClearEventFlag(MNT_FLAG, MNT_FLAG, 1, &err, 0))
        CMM_ConsolePrintf("MNT:Event Set Error[%08X]\r\n", static_cast<unsigned>(MNT_FLAG));
    if (!COMAPIB_SetEvent(0x1000, MNT_FLAG, &err))
        CMM_ConsolePrintf("MNT:COMAPI Event Set Error[%X]\r\n", static_cast<unsigned>(err.ErrCode));
    // Static, so the 10 KB reply and the command buffer stay off the task's stack.
    static uint8_t command[MNT_COMMAND_SIZE];
    static uint8_t reply[MNT_REPLY_SIZE];
    const int16_t flags[] = {MNT_FLAG};
    for (;;) {
        uint16_t which = 0;
        uint32_t code = 0;
        // A failed wait is retried after a 100 ms sleep rather than ending the task.
        if (!OSWaitAnyEvent(0, 1, flags, OS_NO_TIMEOUT, &which, &code, &err, 0)) {
            OSSleep(100, nullptr, 0);
            continue;
        }
        std::memset(command, 0, sizeof command);
        int32_t read = 0, remaining = 0;
        ComapiHandle handle;
        if (!COMAPIB_ReadData(code, sizeof command, command, &read, &remaining, &handle, &err)) {
            CMM_ConsolePrintf("MNT:COMMAND Read Error!\r\n");
            continue;
        }
        // Data beyond the buffer are read to their end: the queue then moves on.
        while (remaining > 0)
            if (!COMAPIB_ReadData(code, sizeof command, command, &read, &remaining, &handle, &err)) break;
        std::memset(reply, 0, sizeof reply);
        uint32_t length = 0;
        ErrRec op;
        // The report fills reply and sets length to 1932. The trace dump leaves length 0, so its
        // answer carries only op's error codes.
        if (code == 0x10000001) {
            length = sizeof reply;
            MNT_GetBaseReport(reply, &length, &op);
        } else if (code == 0x10000002) {
            MNT_TraceDump(&op);
        } else {
            CMM_ConsolePrintf("MNT:Invalid CommandCode[0x%08X]\r\n", static_cast<unsigned>(code));
            ErrRec e;
            // An unknown command gets no answer; it is dropped when a queue handle came with it.
            if (handle.queue) COMAPIB_DropCommand(handle.queue, handle.msg, &e);
            continue;
        }
        ErrRec e;
        if (!COMAPIB_SendData(reply, static_cast<int32_t>(length), handle.queue, handle.msg, 0, op.ErrCode,
                              op.SubErrCode, &e))
            CMM_ConsolePrintf("MNT:COMMAND Send Error!\r\n");
    }
}
