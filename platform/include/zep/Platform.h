// Which deliverable the platform serves. Both link the same code (zep_platform);
// the variant is chosen at initialisation, before OSInitialize and the module
// starts (CMM_Init_Mem, TIM_InitialTimer, TRS_Init, OSTraceInit).
//
//   kPlatformBase     the base process (ZepBase): 2000 large message blocks, timer
//                     cancel and statistics, pool statistics, the trace-file switch,
//                     the OS event trace, a system down that prints.
//   kPlatformChecker  the checker (ZEPChk0480): 750 large blocks; none of those
//                     (the operations answer 0 and do nothing, see their headers);
//                     a system down that only stops the calling task.
#pragma once

enum PlatformVariant : int {
    kPlatformBase = 0,
    kPlatformChecker = 1,
};

// Default: kPlatformBase. OSShutdown does not change it.
void PlatformSetVariant(PlatformVariant variant);
PlatformVariant PlatformGetVariant();
inline bool PlatformIsChecker() { return PlatformGetVariant() == kPlatformChecker; }
