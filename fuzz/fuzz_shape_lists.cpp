// libFuzzer target: the four multi-line texts of a part shape (MarkInfo,
// CheckPlacingMark, MultiCameraInfo, MachineProcessCombination) from
// arbitrary bytes. The first byte chooses the text and the pass; the rest
// (cut at its first zero, as the reader hands it on) is the text. A text
// gives an answer and at most report codes, never a read past a buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "CDRamAlloc.h"
#include "CPrgAlloc.h"
#include "CUnitCorePartShape.h"
#include "zep/ErrRec.h"

namespace {

CUnitCorePartShape* Unit()
{
    static CUnitCorePartShape* unit = []() -> CUnitCorePartShape* {
        ErrRec e;
        // The unit and its record area live in the checker's D-RAM pool.
        CDRamAlloc* dram = CDRamAlloc::GetInstance();
        if (!dram || !dram->CreatePool(&e)) return nullptr;
        CPrgAlloc* area = CPrgAlloc::GetInstance(0);
        if (!area || !area->CreatePool(&e)) return nullptr;
        return CUnitCorePartShape::GetInstance(0);
    }();
    return unit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    CUnitCorePartShape* unit = Unit();
    if (!unit) std::abort();
    ErrRec rec;
    // As each download starts: the unit emptied and the program area's pool
    // made again, so that the area holds one input's records at a time.
    unit->ClearInsideData();
    CPrgAlloc* area = CPrgAlloc::GetInstance(0);
    if (!area->DeletePool(&rec) || !area->CreatePool(&rec)) std::abort();
    int16_t index = -1;
    if (!unit->AllocPartShapeMono(0, 1, &rec) || !unit->SetPartShapeName(0, "S", &index, &rec)) std::abort();
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const char* value = text.c_str();
    const int16_t pass = (data[0] >> 2) % 2 + 1;
    static const char* const kItems[] = {"MarkInfo", "CheckPlacingMark", "MultiCameraInfo"};
    const int which = data[0] % 4;
    int answer = 1;
    if (which < 3) {
        unit->RunItemRule("CheckPlacingDeviations", 0, "1", 1, &rec);
        answer = unit->RunItemRule(kItems[which], 0, value, pass, &rec);
        const PartShapeRec* r = unit->RecordForTest(0);
        if (r->MarkCnt < 0 || r->MarkCnt > kMarkInfoMax || r->PlaceDeviateMarkCnt < 0 ||
            r->PlaceDeviateMarkCnt > kPlaceDeviateMarkMax)
            std::abort();
        answer = unit->CheckPartShapeItems(0, &rec) == 1 ? answer : 0;
        (void)CUnitCorePartShape::CameraMaskOf(value);
    } else {
        answer = unit->PriModuleProcessCmbResolution(value, static_cast<int32_t>(text.size()), &rec);
        for (int i = 0; i < kMcnPrcCmbFields; ++i)
            if (std::string(unit->McnPrcCmbField(i)).size() >= kMcnPrcCmbFieldSize) std::abort();
    }
    if (answer != 0 && answer != 1) std::abort();
    // The area holds this input's shape record and coplanarity block only.
    if (area->GetBlockCount() != 2) std::abort();
    return 0;
}
