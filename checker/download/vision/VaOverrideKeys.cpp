/*
 * Maps a module kind and a kind of vision data to an override key by scanning a small table. Each
 * row covers two module kinds, and a kind that matches no row gives null.
 */
#include "VaOverrideKeys.h"

namespace {

struct KeyRow {
    uint32_t kindA, kindB;
    const char* partShape;
    const char* die;
    const char* tvr;
};
constexpr KeyRow kKeys[] = {
    {1, 2, "OVERRIDE_ZEP", "OVERRIDE_ZEP", "OVERRIDE_ZEP"},
    {6, 7, "OVERRIDE_ORB", "OVERRIDE_ORB", "OVERRIDE_ORBUN"},
};

}  // namespace

const char* VaOverrideKey(uint32_t kind, VaData data)
{
    for (const KeyRow& row : kKeys) {
        if (kind != row.kindA && kind != row.kindB) continue;
        switch (data) {
        case VaData::PartShape: return row.partShape;
        case VaData::Die: return row.die;
        case VaData::Tvr: return row.tvr;
        }
    }
    return nullptr;
}
