// The records and guarded getters that the sequence stand-ins share. A
// stand-in holds no records unless a test sets them: its counts are 0 and its
// indexed getters fail with its unit's guard codes (no record array; index at
// or past the count). Its checks over the records find nothing and answer 1.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ChkTrace.h"
#include "CoplaEditText.h"
#include "ItemTableReader.h"
#include "UnitCore.h"

// One sequence as the stand-ins keep it (only what their callers read).
struct SeqStandInRec {
    int32_t SeqID = 0;
    int16_t BoardNum = 0;
    char Ref[32] = {};
    int16_t RefMarkIndex[4] = {-1, -1, -1, -1};
    uint16_t InsertOrder = 0;
    int32_t HolderNum = 0;
    int32_t ToolNum = 0;
    int32_t ToolKind = 0;
    int16_t ProductIndex = 1;
    int16_t FdrIdx = -1;  // the feeder that supplies the placement
    // The placement's part as the placement unit resolves it (feeder, part
    // number, shape, package).
    std::string PartNum, ShapeName, PackageName;
    int16_t PartNumIdx = -1, ShpIdx = -1;
    double Height = 0, PinLength = 0, MaxLength = 0, MaxWidth = 0;
    double PickOffsetX = 0, PickOffsetY = 0, PlacePosZ = 0;
    uint32_t VASizeX = 0, VASizeY = 0, VADiagonal = 0;  // micrometres
    int32_t MultiImageFlag = 0, ImageDivisionFlag = 0, VisionType = 0;
    int32_t Copla = 0, DoFlux = 0, DoPairParts = 0, SeqSkip = 0, IsLabel = 0;
    int16_t Direction = 0, DumpPosition = 0, StackPartQty = 1;
    CoplanarityEditorRec CoplaEditor;
    int32_t FeederID = 0, UnitPosID = 0, FeederSubSlot = 0;  // the keys of that feeder
    // Placement items (the placement unit's test records).
    double PlacePosX = 0, PlacePosY = 0, PlaceQ = 0;
    std::string StackTarget, PlaceBefore;
};

// The guard codes of a unit: null out (detail of the system error), no
// record array, index outside the records.
struct SeqGuardCodes {
    uint32_t nullOut;
    uint32_t noRecords;
    uint32_t index;
};

template <class Derived>
class SequenceStandIn : public UnitCore<Derived> {
public:
    int Init() override { return 1; }

    int16_t Count() const { return static_cast<int16_t>(m_records.size()); }
    int GetProgBoardNum(int i, int16_t* out, ErrRec* rec)
    {
        if (!Guard("GetProgBoardNum", i, out, rec)) return 0;
        *out = At(i).BoardNum;
        return 1;
    }
    int GetProgRef(int i, char* out, ErrRec* rec)  // out of 32
    {
        if (!Guard("GetProgRef", i, out, rec)) return 0;
        CopyItemText(out, sizeof At(i).Ref, At(i).Ref);
        return 1;
    }
    int GetProgRefMarkIndex(int i, int16_t* a, int16_t* b, int16_t* c, int16_t* d, ErrRec* rec)
    {
        if (!Guard("GetProgRefMarkIndex", i, a && b && c && d ? a : nullptr, rec)) return 0;
        const int16_t* r = At(i).RefMarkIndex;
        *a = r[0], *b = r[1], *c = r[2], *d = r[3];
        return 1;
    }

    void SetRecordsForTest(const std::vector<SeqStandInRec>& records) { m_records = records; }

protected:
    explicit SequenceStandIn(int unitIndex) : UnitCore<Derived>(unitIndex) {}

    const SeqStandInRec& At(int i) const { return m_records[static_cast<size_t>(i)]; }

    // 1 when record i can be read into out; else 0 with the guard's code.
    int Guard(const char* getter, int i, const void* out, ErrRec* rec) const
    {
        const SeqGuardCodes& codes = Derived::kGuard;
        if (!out || !rec) {
            ReportNullError(codes.nullOut, this->m_className, getter, __LINE__);
            return 0;
        }
        char line[64];
        if (m_records.empty()) {
            ChkTrace("ChkParam:[Null Data Object]");
            ErrSet(rec, codes.noRecords, 0);
        } else if (i < 0 || static_cast<size_t>(i) >= m_records.size()) {
            ChkTrace("ChkParam:[Index Range Error]");
            std::snprintf(line, sizeof line, "   Index:[%u]", static_cast<unsigned>(i));
            ChkTrace(line);
            ErrSet(rec, codes.index, 0);
        } else {
            return 1;
        }
        std::snprintf(line, sizeof line, "   %s", getter);
        ChkTrace(line);
        std::snprintf(line, sizeof line, "m_eOwnJobArea:%ld", static_cast<long>(this->m_eOwnJobArea));
        ChkTrace(line);
        return 0;
    }
    // A check of the sequence data: not built yet, traced, passes.
    static int Skipped(const char* operation)
    {
        char line[96];
        std::snprintf(line, sizeof line, "%s Skipped", operation);
        ChkTrace(line);
        return 1;
    }

    std::vector<SeqStandInRec> m_records;
};
