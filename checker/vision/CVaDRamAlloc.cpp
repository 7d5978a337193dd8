/*
 * Creates the single pool object on first use with a fixed size and area address; DeleteInstance
 * deletes the pool before the object and clears the pointer.
 */
#include "CVaDRamAlloc.h"

#include <new>

namespace {
CVaDRamAlloc* g_instance = nullptr;
}

CVaDRamAlloc::CVaDRamAlloc()
{
    m_poolSize = 0xFFFF0;
    m_areaAddress = 0xAF000000;
}

CVaDRamAlloc* CVaDRamAlloc::GetInstance()
{
    if (!g_instance) g_instance = new (std::nothrow) CVaDRamAlloc;
    return g_instance;
}

void CVaDRamAlloc::DeleteInstance()
{
    if (!g_instance) return;
    int flag = 1;
    g_instance->DeletePool(&flag);
    delete g_instance;
    g_instance = nullptr;
}
