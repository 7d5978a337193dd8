// Which auto-tool types the placements of one part shape use, so that a
// machine-process combination line written for an auto-tool type (head-type
// field 501, 502 or 503) can match, and a shape placed with more than one
// auto-tool type can be refused. Made on the stack for each shape resolved.
#pragma once
#include <cstdint>

#include "zep/ErrRec.h"

class CMachineProcessCombinationProxyData {
public:
    static constexpr int kSlots = 5;  // by tool kind 0..4; 1..3 are 501..503

    CMachineProcessCombinationProxyData() { ClearToolTypeSlots(); }
    virtual ~CMachineProcessCombinationProxyData() = default;

    void ClearToolTypeSlots();
    // Marks the tool kinds of the placements whose part has this shape; only
    // on the auto-tool heads 20 and 25. 1.
    int SetToolTypeByPartShapeIdx(int16_t shapeIndex, int16_t headType, int unitIndex);
    // The slot of code 501, 502 or 503; 0 for any other code.
    int IsToolTypeUsed(int32_t toolTypeCode) const;
    // Slots among 1..3 that hold 1.
    int CountUsedToolTypes() const;

    static int ToolTypeCodeToSlot(int32_t code);
    static bool IsAutoToolSlot(int slot) { return slot >= 1 && slot <= 3; }

    // The part numbers a placement sequence may place: those of its feeder's
    // approved vendor list, or the feeder's own. 0 when the keys fail.
    static int PriGetSeqPartNumList(int unitIndex, int seqIndex, int16_t* list, int16_t capacity, int16_t* count);

private:
    int32_t m_slots[kSlots];
};
