/*
 * m_slots keeps one flag per tool kind. SetToolTypeByPartShapeIdx clears the slots, then walks
 * every placement sequence. For each one it gathers the part numbers the placement may place,
 * through the feeder's list or its own part, and marks the placement's tool kind when a part has
 * the given shape. IsToolTypeUsed and CountUsedToolTypes only read these flags, so they reflect
 * the last shape set.
 */
#include "CMachineProcessCombinationProxyData.h"

#include "CUnitCoreFeederData.h"
#include "CUnitCorePlaceSeq.h"
#include "PartDataUnits.h"

void CMachineProcessCombinationProxyData::ClearToolTypeSlots()
{
    for (int32_t& s : m_slots) s = 0;
}

int CMachineProcessCombinationProxyData::ToolTypeCodeToSlot(int32_t code)
{
    // For example, 502 maps to slot 2, while 500 and 504 map to 0.
    return code >= 501 && code <= 503 ? code - 500 : 0;
}

int CMachineProcessCombinationProxyData::IsToolTypeUsed(int32_t code) const
{
    const int slot = ToolTypeCodeToSlot(code);
    // Returns the flag held in the slot (0 or 1), not the slot number. Slot 0 is never read
    // through a code.
    return slot ? m_slots[slot] : 0;
}

int CMachineProcessCombinationProxyData::CountUsedToolTypes() const
{
    int n = 0;
    for (int slot = 0; slot < kSlots; ++slot)
        if (IsAutoToolSlot(slot) && m_slots[slot] == 1) ++n;
    return n;
}

int CMachineProcessCombinationProxyData::PriGetSeqPartNumList(int unitIndex, int seqIndex, int16_t* list,
                                                             int16_t capacity, int16_t* count)
{
    CUnitCorePlaceSeq* seq = CUnitCorePlaceSeq::GetInstance(unitIndex);
    CUnitCoreFeederData* feeders = CUnitCoreFeederData::GetInstance(unitIndex);
    if (!seq || !feeders || !list || !count) return 0;
    ErrRec e;
    int32_t fid = 0, upid = 0, sub = 0;
    if (!seq->GetProgFeederID(seqIndex, &fid, &e) || !seq->GetProgUnitPosID(seqIndex, &upid, &e)) return 0;
    // A failed sub-slot read leaves the sub slot at 0.
    seq->GetProgFeederSubSlot(seqIndex, &sub, &e);
    int16_t avl = -1;
    // A feeder with an approved vendor list gives that list's indexes. The caller's buffer must
    // hold at least 256 entries, because the list copy is written without a bound. Otherwise the
    // feeder's single own part number is returned.
    if (feeders->GetProgFdrAVLDataIndexByFdrID(upid, fid, sub, &avl, &e) == 1) {
        CUnitCoreAVLData* lists = CUnitCoreAVLData::GetInstance(unitIndex);
        if (capacity < 256) return 0;
        return lists ? lists->GetPartNumFirstIndexPointer(avl, list, count, &e) : 0;
    }
    int16_t partNum = -1;
    if (!feeders->GetProgFdrPrtNumIndexByFdrID(upid, fid, sub, &partNum, &e)) return 0;
    list[0] = partNum;
    *count = 1;
    return 1;
}

int CMachineProcessCombinationProxyData::SetToolTypeByPartShapeIdx(int16_t shapeIndex, int16_t headType,
                                                                  int unitIndex)
{
    ClearToolTypeSlots();
    // On any head other than 20 and 25, every slot stays 0 and the result is still 1.
    if (headType != 20 && headType != 25) return 1;
    CUnitCorePlaceSeq* seq = CUnitCorePlaceSeq::GetInstance(unitIndex);
    CUnitCorePartNum* partNums = CUnitCorePartNum::GetInstance(unitIndex);
    if (!seq || !partNums) return 1;
    int16_t total = 0;
    seq->GetProgTotalPlaceSeq(&total);
    for (int i = 0; i < total; ++i) {
        ErrRec e;
        int32_t kind = 0;
        // A placement whose tool kind cannot be read, or whose part list cannot be built, is
        // skipped.
        if (!seq->GetToolKind(i, &kind, &e)) continue;
        int16_t list[256];
        int16_t count = 0;
        if (!PriGetSeqPartNumList(unitIndex, i, list, 256, &count) || count <= 0) continue;
        for (int16_t k = 0; k < count; ++k) {
            int16_t shape = -1;
            // Tool kinds outside 0..4 are ignored rather than written.
            if (partNums->GetProgPartShapeIdx(list[k], &shape, &e) && shape == shapeIndex && kind >= 0 &&
                kind < kSlots)
                m_slots[kind] = 1;
        }
    }
    return 1;
}
