// Brings the checker back to its state at load: the same path as unloading.
#pragma once

void ZepCheckerReset();
