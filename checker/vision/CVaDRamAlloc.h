// The one vision memory pool of the process (1048560 bytes).
#pragma once
#include "BVaAlloc.h"

class CVaDRamAlloc : public BVaAlloc {
public:
    // Created on first use; null when it cannot be created.
    static CVaDRamAlloc* GetInstance();
    // Deletes the pool and the instance (checker reset).
    static void DeleteInstance();

private:
    CVaDRamAlloc();
};
