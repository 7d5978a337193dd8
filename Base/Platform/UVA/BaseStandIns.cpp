// Stand-ins for the start-up steps of modules not built yet: each answers 1 and
// leaves "<name> Skipped" in the OS event trace. A module that lands removes
// its stand-in here and defines the function in its own file.
#include "BaseModules.h"

#include <atomic>

#include "Bmcc.h"
#include "zep/ByteOrder.h"
#include "zep/CmmMsgBlock.h"
#include "zep/KlOsInterface.h"
#include "zep/TrsTrace.h"

namespace {

int Skipped(const char* marker)
{
    OSTraceMark(marker);
    return 1;
}

}  // namespace

int BIR_Init(ErrRec*) { return Skipped("BIR_Init Skipped"); }
int BIRB_Init(ErrRec*) { return Skipped("BIRB_Init Skipped"); }
int KUM_Init(ErrRec*) { return Skipped("KUM_Init Skipped"); }
int KDM_Init() { return Skipped("KDM_Init Skipped"); }
int KNCPC_Init(ErrRec*) { return Skipped("KNCPC_Init Skipped"); }

// Route users of the module links: what comes is released with a syslog line.
namespace {

std::atomic<uint32_t> g_announce{0xFFFFFFFFu};

int ReleaseWithLine(MsgBlock* msg, const char* line)
{
    TRS_WriteSysLog(2, line);
    ErrRec err;
    CMM_RelMem(msg, &err);
    return 1;
}

}  // namespace

// Until the relay runs, every job-data request gets the relay's answer of a
// channel not logged on (0x6186) at once: the request's first 32 bytes with
// the channel id in the first word, words 4 and 8 exchanged, the code at 16.
int KDM_RecvRequest(int16_t, MsgBlock* msg, ErrRec*)
{
    if (!msg || msg->us_size < 32) return ReleaseWithLine(msg, "KDM_RecvRequest Skipped\n");
    uint8_t* d = msg->pst_data;
    const uint16_t channel = zep::GetLe16(d) == 0 ? 0 : 1;
    const uint32_t word4 = zep::GetLe32(d + 4);
    const uint32_t module = zep::GetLe32(d + 8);
    zep::PutLe16(d, channel);
    zep::PutLe32(d + 4, module);
    zep::PutLe32(d + 8, word4);
    zep::PutLe32(d + 16, 0x6186);
    zep::PutLe32(d + 20, 0);
    ErrRec err;
    if (msg->pst_next) CMM_RelMem(msg->pst_next, &err);
    msg->pst_next = nullptr;
    msg->us_size = 32;
    msg->us_msg_kind = 2;
    msg->us_msg_type = 1;
    msg->id_send_mod = 3;
    if (!BMCC_SendMsg(6, msg, 32, module, channel == 0 ? 4 : 5, 0, &err)) CMM_RelMem(msg, &err);
    return 1;
}
int KDM_NotifyLinkDown(int16_t, uint32_t, ErrRec*) { return 1; }
int BIR_OnModuleLinkDown(int16_t, uint32_t, ErrRec*) { return 1; }

int BIR_SetModInfo(uint16_t module, uint16_t widthCode, ErrRec*)
{
    g_announce = (static_cast<uint32_t>(module) << 16) | widthCode;
    return module <= 8 ? 1 : 0;
}

int BIR_ReadStoredBaseInfo(uint8_t*, ErrRec*) { return 0; }

void BIR_GetLogicIds(uint32_t out[8])
{
    for (int i = 0; i < 8; ++i) out[i] = 0;
}

bool BIR_LastAnnounceForTest(uint16_t* module, uint16_t* widthCode)
{
    const uint32_t a = g_announce.load();
    if (a == 0xFFFFFFFFu) return false;
    *module = static_cast<uint16_t>(a >> 16);
    *widthCode = static_cast<uint16_t>(a);
    return true;
}

// The trace-file writer: its chunk step writes nothing here; a name is needed.
int BIRB_WriteTraceFile(const char* name, uint32_t, uint32_t, ErrRec* err)
{
    if (!name || !*name) {
        ErrSet(err, 0xE901);
        return 0;
    }
    return 1;
}
