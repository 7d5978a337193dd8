#include "DownloadSteps.h"

#include <string>

// Traces a step whose unit is not built, treating a null name as empty.
void TraceSkippedStep(const char* name) { ChkTrace((std::string(name ? name : "") + " Skipped").c_str()); }
