// ZepBase: the virtual machine base. Runs the start-up and ends with its code.
#include "BaseStartup.h"

int main() { BaseExit(BaseRun(BaseDefaultSteps())); }
