// Brings the checker back to its state at load: the same path as unloading.
#pragma once

void ZepCheckerReset();

// A function the exports run at the first call of any of them and again after
// every initialisation (the library entry arms the reset on unload with it).
void SetFirstExportHook(void (*hook)());
void RunFirstExportHook();
void RunExportHookAgain();
