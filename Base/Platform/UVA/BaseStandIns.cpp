// Stand-ins for the start-up steps of modules not built yet: each answers 1 and
// leaves "<name> Skipped" in the OS event trace. A module that lands removes
// its stand-in here and defines the function in its own file.
#include "BaseModules.h"

#include "zep/KlOsInterface.h"

namespace {

int Skipped(const char* marker)
{
    OSTraceMark(marker);
    return 1;
}

}  // namespace

int COMAPI_Init(ErrRec*) { return Skipped("COMAPI_Init Skipped"); }
int GRPB_Init(ErrRec*) { return Skipped("GRPB_Init Skipped"); }
int BIR_Init(ErrRec*) { return Skipped("BIR_Init Skipped"); }
int BIRB_Init(ErrRec*) { return Skipped("BIRB_Init Skipped"); }
int KUM_Init(ErrRec*) { return Skipped("KUM_Init Skipped"); }
int KDM_Init() { return Skipped("KDM_Init Skipped"); }
int COMC_Root(ErrRec*) { return Skipped("COMC_Root Skipped"); }
int KNCPC_Init(ErrRec*) { return Skipped("KNCPC_Init Skipped"); }
int COMP_CmmRoot(ErrRec*) { return Skipped("COMP_CmmRoot Skipped"); }

// The link's start flag is made here until the link layer makes it itself;
// without it the start-up's flag step fails every time.
int BMCC_Init(uint32_t, ErrRec* err)
{
    if (!OSCreateEventFlag(BMCP_START_FLAG, BMCP_START_FLAG, 1, err, 0)) return 0;
    return Skipped("BMCC_Init Skipped");
}
