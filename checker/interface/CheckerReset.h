// Brings the checker back to its state at load: the same path as unloading.
#pragma once

void ZepCheckerReset();

// A function the exports run once, at the first call of any of them.
void SetFirstExportHook(void (*hook)());
void RunFirstExportHook();
