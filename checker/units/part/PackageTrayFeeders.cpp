// The tray feeders of a package: which feeder records are tray-feeder
// positions whose part number uses it, and the row and column quantities as
// a strip-tape adapter sees them.
#include <cstdio>

#include "CUnitCoreFeederData.h"
#include "CUnitCoreModuleData.h"
#include "CUnitCorePartNum.h"
#include "CUnitCorePartPackage.h"
#include "ChkTrace.h"

namespace {

// Slot codes (FeederID modulo 1000) of the adapter positions MA, MB, MC, LA, LB.
struct AdapterSlots {
    int first, last;
};
constexpr AdapterSlots kAdapterSlots[] = {{401, 406}, {501, 506}, {601, 606}, {701, 710}, {801, 810}};
// Stage types that hold tray feeders.
constexpr int16_t kTrayStageTypes[] = {11, 12, 13, 22, 23, 32, 102, 103, 112, 122, 202};
constexpr int32_t kStripTape = 5;

// Returns index 0..4 of the adapter range that holds the slot, or -1 when the slot lies in none of
// them.
int AdapterPositionOf(int slot)
{
    for (int i = 0; i < 5; ++i)
        if (slot >= kAdapterSlots[i].first && slot <= kAdapterSlots[i].last) return i;
    return -1;
}

bool IsTrayStage(int16_t t)
{
    for (int16_t s : kTrayStageTypes)
        if (s == t) return true;
    return false;
}

}  // namespace

// Describes feeder i for package p. It returns 0 only when a lookup fails and 1 otherwise. used is
// set only for an adapter slot on a tray stage whose part number has package p. out is reset
// first, so early returns leave its other fields at their defaults.
int CUnitCorePartPackage::PriGetUsedTrayFeeder(int16_t i, int p, UsedTrayFeeder* out, ErrRec* rec)
{
    if (!out) return 0;
    *out = UsedTrayFeeder{};
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(m_eOwnJobArea);
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(m_eOwnJobArea);
    int32_t id = 0;
    if (!feeders || !feeders->GetProgFeederID(i, &id, rec)) {
        ChkTrace("PriGetUsedTrayFeeder PrgNG2");
        return 0;
    }
    out->feederId = id;
    // The id's last three digits give the slot and its thousands digit the stage. For example, id
    // 2503 gives slot 503, position 1, stage 2 and position code 2*65536 + 2*256 + 3 = 131587.
    const int slot = id % 1000;
    const int position = AdapterPositionOf(slot);
    if (position < 0) return 1;
    const int stage = (id / 1000) % 10;
    out->positionCode = stage * 65536 + (position + 1) * 256 + slot % 100;
    int16_t stageType = 0;
    int32_t adapter = 0;
    // Stage 1 uses the first stage's getters; every other stage value uses the second's.
    const bool first = stage == 1;
    if (!module || !(first ? module->GetProgStageType1(&stageType, rec) : module->GetProgStageType2(&stageType, rec))) {
        ChkTrace(first ? "PriGetUsedTrayFeeder PrgNG4" : "PriGetUsedTrayFeeder PrgNG6");
        return 0;
    }
    if (!(first ? module->GetProgTrayFeederAdapter1(position, &adapter, rec)
                : module->GetProgTrayFeederAdapter2(position, &adapter, rec))) {
        ChkTrace(first ? "PriGetUsedTrayFeeder PrgNG5" : "PriGetUsedTrayFeeder PrgNG7");
        return 0;
    }
    if (!IsTrayStage(stageType)) return 1;
    int16_t part = -1;
    if (!feeders->GetProgFdrPrtNumIndex(i, &part, rec)) {
        ChkTrace("PriGetUsedTrayFeeder PrgNG8");
        return 0;
    }
    int16_t package = -1;
    if (!parts || !parts->GetProgPartPackageIdx(part, &package, rec)) {
        ChkTrace("PriGetUsedTrayFeeder PrgNG9");
        return 0;
    }
    if (package != p) return 1;
    out->used = 1;
    out->partNum = part;
    out->adapterPosition = static_cast<int16_t>(position);
    out->adapterType = adapter;
    return 1;
}

// Returns true as soon as one feeder used by package p sits on a strip-tape adapter. A failed
// lookup sets *failed and returns false, so callers must test failed before the result. The getter
// name prefixes the traces.
bool CUnitCorePartPackage::PriOnStripTape(int p, const char* getter, bool* failed, ErrRec* rec)
{
    *failed = false;
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(m_eOwnJobArea);
    int16_t count = 0;
    char line[64];
    if (!feeders || !feeders->GetProgFeederCnt(&count, rec)) {
        std::snprintf(line, sizeof line, "%s PrgNG1", getter);
        ChkTrace(line);
        *failed = true;
        return false;
    }
    for (int16_t i = 0; i < count; ++i) {
        UsedTrayFeeder f;
        if (!PriGetUsedTrayFeeder(i, p, &f, rec)) {
            std::snprintf(line, sizeof line, "%s PrgNG2", getter);
            ChkTrace(line);
            *failed = true;
            return false;
        }
        if (f.used && f.adapterType == kStripTape) return true;
    }
    return false;
}

int CUnitCorePartPackage::GetProgTrayColumnQty(int p, int16_t* out, ErrRec* rec)
{
    const PackageRec* r = PriGuard("GetProgTrayColumnQty", p, out, rec);
    if (!r) return 0;
    bool failed = false;
    const bool strip = PriOnStripTape(p, "GetProgTrayColumnQty", &failed, rec);
    if (failed) return 0;
    *out = r->TrayColumnQty;
    // A package on a strip-tape adapter reports one column.
    if (strip) {
        ChkTrace("Change TrayColumnQty 1");
        *out = 1;
    }
    return 1;
}

int CUnitCorePartPackage::GetProgTrayRowQty(int p, int16_t* out, ErrRec* rec)
{
    const PackageRec* r = PriGuard("GetProgTrayRowQty", p, out, rec);
    if (!r) return 0;
    bool failed = false;
    const bool strip = PriOnStripTape(p, "GetProgTrayRowQty", &failed, rec);
    if (failed) return 0;
    *out = r->TrayRowQty;
    if (!strip) return 1;
    // A pitch under 0.001 is never divided by; the quantity becomes 1 instead.
    if (r->TrayRowPitch < 0.001) {
        ChkTrace("Change TrayRowPitch 1");
        *out = 1;
        return 1;
    }
    // Counts the rows that fit between the first pickup and the tray width. The added 0.001 lifts
    // a quotient like 2.9999 to 3 before the cut; width 100, pickup 10 and pitch 30 give 3.001, so
    // 3.
    const double q = (r->TrayWidth - r->Tray1stPickupPosY) / r->TrayRowPitch + 0.001;
    // Clamping keeps the conversion to long in range for very large quotients.
    const long n = q > 1e6 ? 1000000L : q < -1e6 ? -1000000L : static_cast<long>(q);
    ChkTraceInt("Change TrayRowQty", static_cast<int32_t>(n));
    // Counts above 200 are held at 201, and zero or negative counts become 0.
    if (n > 200) {
        ChkTrace("Change TrayRowQty MAX");
        *out = 201;
    } else if (n <= 0) {
        ChkTrace("Change TrayRowQty 0");
        *out = 0;
    } else {
        *out = static_cast<int16_t>(n);
    }
    return 1;
}
