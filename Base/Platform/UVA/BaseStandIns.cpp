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

// Route users of the module links: what comes is released with a syslog line.
namespace {

std::atomic<uint32_t> g_announce{0xFFFFFFFFu};

}  // namespace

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
