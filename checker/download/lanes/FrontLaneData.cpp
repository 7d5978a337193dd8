/*
 * Adapts the per-job-area program units (board, module, group device, nest, tool station, feeder,
 * mark and backup-pin sequences, part numbers and shapes) to the LaneData interface that the
 * machine-configuration checker reads lane by lane. BindFrontLane picks one of three file-level
 * FrontLaneData objects and calls Bind, which stores each unit's instance for that area. Each
 * override then forwards to one unit reader. Widen turns narrower integer answers into the lane's
 * int32_t, and Cut passes text through a 256-byte buffer and truncates it to the interface's field
 * size. Bind has to run before any reader, because the readers use the pointers it stores.
 */
#include "FrontLaneData.h"

#include <cstring>

#include "CUnitBackupPinSeq.h"
#include "CUnitBoardData.h"
#include "CUnitFeederData.h"
#include "CUnitGroupDeviceData.h"
#include "CUnitMarkSeq.h"
#include "CUnitModuleData.h"
#include "CUnitNestData.h"
#include "CUnitToolStationSpecData.h"
#include "PartDataUnits.h"
#include "ProdProgView.h"

namespace {

// A narrower answer widened into the lane's 32-bit value.
template <class T, class Get>
int Widen(int32_t* out, Get get)
{
    // The value starts at 0, so out gets 0 if get never writes it; out is assigned whether or not
    // the read succeeded, and get's result is returned unchanged.
    T value = 0;
    const int ok = get(&value);
    *out = static_cast<int32_t>(value);
    return ok;
}

// A text read into a large buffer, cut to the caller's size.
template <class Get>
int Cut(char* out, size_t size, Get get)
{
    // The zero-filled buffer gives the reader room for up to 256 bytes, and any text shorter than
    // size is followed by zeros in out; size must be between 1 and 256.
    char buffer[256] = {};
    const int ok = get(buffer);
    // Exactly size - 1 bytes are copied and the last byte is forced to '\0'; with size 12 a
    // 14-character revision keeps its first 11 characters.
    std::memcpy(out, buffer, size - 1);
    out[size - 1] = '\0';
    return ok;
}

// One lane backed by the unit singletons of a single job area; the checker only sees it through
// the LaneData overrides.
class FrontLaneData final : public LaneData {
public:
    // m_hasProg records whether the area's program could be bound; any unit instance may come back
    // null, and Downloaded checks for that.
    void Bind(int area)
    {
        m_area = area;
        m_hasProg = BindAreaProg(area);
        m_board = CUnitBoardData::GetInstance(area);
        m_module = CUnitModuleData::GetInstance(area);
        m_group = CUnitGroupDeviceData::GetInstance(area);
        m_nest = CUnitNestData::GetInstance(area);
        m_tools = CUnitToolStationSpecData::GetInstance(area);
        m_feeder = CUnitFeederData::GetInstance(area);
        m_marks = CUnitMarkSeq::GetInstance(area);
        m_pins = CUnitBackupPinSeq::GetInstance(area);
    }

    // Returns 1 only when the program is bound, every unit except the mark sequence is present,
    // AreaProgDownloaded succeeds and it reports down == 1; its errors go into a local record, not
    // the caller's.
    int Downloaded() override
    {
        int down = 0;
        ErrRec own;
        const bool bound = m_board && m_module && m_group && m_nest && m_tools && m_feeder && m_pins;
        // The && chain short-circuits, so AreaProgDownloaded is not called for an unbound lane;
        // the ?: applies to the whole chain.
        return bound && m_hasProg && AreaProgDownloaded(m_area, &down, &own) && down == 1 ? 1 : 0;
    }
    int JobName(char* out, ErrRec* rec) override
    {
        // Without a bound program this returns 0 and leaves out untouched; otherwise the name is
        // cut to 51 characters plus the terminator.
        return m_hasProg ? Cut(out, 52, [&](char* b) { return AreaProgJobName(m_area, b, rec); }) : 0;
    }
    int Revision(char* out, ErrRec* rec) override
    {
        return m_hasProg ? Cut(out, 12, [&](char* b) { return AreaProgRevision(m_area, b, rec); }) : 0;
    }

    int PanelSizeX(double* out, ErrRec* rec) override { return m_board->GetProgPanelSizeX(out, rec); }
    int PanelSizeY(double* out, ErrRec* rec) override { return m_board->GetProgPanelSizeY(out, rec); }
    int Traceability(int32_t* out, ErrRec* rec) override
    {
        // Widen<int> involves no narrowing here; it only adapts the int reader to the int32_t
        // output.
        return Widen<int>(out, [&](int* v) { return m_board->GetProgTraceability(v, rec); });
    }
    int PanelThickness(double* out, ErrRec* rec) override { return m_board->GetProgPanelThickness(out, rec); }
    int PaletteThickness(double* out, ErrRec* rec) override { return m_board->GetProgPaletteThickness(out, rec); }
    double PanelThicknessAbovePalette() override { return m_board->GetPanelThicknessAbovePalette(); }

    int ModuleCount(int32_t* out, ErrRec* rec) override
    {
        return Widen<int16_t>(out, [&](int16_t* v) { return m_module->GetProgModuleCount(v, rec); });
    }
    int ModuleType(int32_t* out, ErrRec* rec) override
    {
        // Returns 0 with out untouched when the module unit was not bound.
        if (!m_module) return 0;
        return Widen<int16_t>(out, [&](int16_t* v) { return m_module->GetProgModuleType(v, rec); });
    }
    int ModuleRevision(int32_t* out, ErrRec* rec) override
    {
        if (!m_module) return 0;
        return Widen<int16_t>(out, [&](int16_t* v) { return m_module->GetProgModuleRevision(v, rec); });
    }
    int ModuleKind(int32_t* out, ErrRec* rec) override
    {
        // The unsigned kind is converted to int32_t, so a value above 0x7FFFFFFF, such as
        // 0x80000001, comes out negative (-2147483647).
        return Widen<uint32_t>(out, [&](uint32_t* v) { return m_module->GetProgModuleKind(v, rec); });
    }
    int PairedProduction(int32_t* out, ErrRec* rec) override
    {
        // The reader fills the int32_t directly, so no widening is needed.
        return m_module->GetProgPairedModuleProduction(out, rec);
    }
    int HeadType(int head, int32_t* out, ErrRec* rec) override
    {
        if (!m_module) return 0;
        return Widen<int>(out, [&](int* v) { return m_module->GetProgHeadType(head, v, rec); });
    }
    int OperationType(int32_t* out, ErrRec* rec) override
    {
        return Widen<int16_t>(out, [&](int16_t* v) { return m_module->GetProgOperationType(v, rec); });
    }
    int StageType(int stage, int32_t* out, ErrRec* rec) override
    {
        return Widen<int>(out, [&](int* v) { return m_module->GetProgStageType(stage, v, rec); });
    }
    int Nest1(char* out, ErrRec* rec) override
    {
        return Cut(out, kLaneShortName, [&](char* b) { return m_module->GetProgNest1(b, rec); });
    }
    int CameraType(int head, int32_t* out, ErrRec* rec) override
    {
        return Widen<int>(out, [&](int* v) { return m_module->GetProgCameraType(head, v, rec); });
    }
    // Returns 0 when the module unit is missing.
    int PartsCameraNone() override { return m_module ? m_module->GetProgPartsCameraNone() : 0; }
    int VAdvance(int32_t* out, ErrRec* rec) override
    {
        return Widen<int16_t>(out, [&](int16_t* v) { return m_module->GetProgVAdvance(v, rec); });
    }
    int TrayFeederAdapter(int index, int32_t* out, ErrRec* rec) override
    {
        return Widen<int>(out, [&](int* v) { return m_module->GetProgTrayFeederAdapter(0, index, v, rec); });
    }
    int FamilyName(char* out, ErrRec* rec) override
    {
        return Cut(out, kLaneFamilySize, [&](char* b) { return m_module->GetProgProdFamilyName(b, rec); });
    }
    int SeparatedRejectBox(int32_t* out, ErrRec* rec) override
    {
        return Widen<int16_t>(out, [&](int16_t* v) { return m_module->GetProgSeparatedRejectBox(v, rec); });
    }
    int PanelHeightSensor(int32_t* out, ErrRec* rec) override
    {
        return Widen<int16_t>(out, [&](int16_t* v) { return m_module->GetProgPanelHeightSensor(v, rec); });
    }
    int Supports1_5inchParts() override { return m_module->IsSupports1_5inchParts(); }
    // Reads the part-size-check NG flag of the module's current unit, and 0 when there is no
    // current unit.
    int PanelHeightSensorFlag() override
    {
        const CUnitCoreModuleData* unit = m_module->CurrentUnit();
        return unit ? unit->GetPartSizeCheckNG() : 0;
    }
    int RejectTray(int32_t* out, ErrRec* rec) override
    {
        return Widen<int16_t>(out, [&](int16_t* v) { return m_module->GetProgRejectTray(v, rec); });
    }
    // The free position is read into a local and discarded; only the yes/no answer is returned,
    // and its errors stay in a local record.
    int IsRejectTraySlotFree() override
    {
        int position = 0;
        ErrRec own;
        return m_module->IsRejectTraySlotFree(&position, &own);
    }
    int ShareHeadNozzles(int32_t* out, ErrRec* rec) override { return m_module->GetProgShareHeadNozzles(out, rec); }
    // The socket is narrowed to int16_t for the reader.
    int ToolName1(int socket, char* out, ErrRec* rec) override
    {
        return Cut(out, kLaneShortName,
                   [&](char* b) { return m_module->GetProgToolName1(static_cast<int16_t>(socket), b, rec); });
    }
    int HighProductivityMode(int32_t* out, ErrRec* rec) override
    {
        return Widen<int>(out, [&](int* v) { return m_module->IsHighProductivityMode(v, rec); });
    }

    int GroupDeviceMode(int32_t* out, ErrRec* rec) override
    {
        return Widen<int>(out, [&](int* v) { return m_group->GetGroupDeviceMode(v, rec); });
    }
    int GroupDeviceModeText(char* out, ErrRec* rec) override
    {
        return Cut(out, kLaneNameSize, [&](char* b) { return m_group->GetGroupDeviceModeText(b, rec); });
    }
    int SysMode(int32_t* out, ErrRec* rec) override
    {
        return Widen<int>(out, [&](int* v) { return m_group->GetSysMode(v, rec); });
    }

    int NestUnitId(char* out, ErrRec* rec) override
    {
        return Cut(out, kLaneUnitIdSize, [&](char* b) { return m_nest->GetProgNestUnitID(0, b, rec); });
    }
    int NestSocketTotal(int32_t* out, ErrRec* rec) override
    {
        return Widen<int16_t>(out, [&](int16_t* v) { return m_nest->GetProgSocketTotal(0, v, rec); });
    }
    int NozzleNickname(int socket, char* out, ErrRec* rec) override
    {
        return Cut(out, kLaneNickSize, [&](char* b) { return m_nest->GetProgNzlNickname(0, socket, b, rec); });
    }
    int ToolStationNickname(char* out, ErrRec* rec) override
    {
        return Cut(out, kLaneShortName, [&](char* b) { return m_tools->GetProgToolStationNickname(0, b, rec); });
    }
    int ToolSocketTotal(int32_t* out, ErrRec* rec) override
    {
        return Widen<int16_t>(out, [&](int16_t* v) { return m_tools->GetProgSocketTotal(0, v, rec); });
    }
    int ToolSocketType(int socket, char* out, ErrRec* rec) override
    {
        return Cut(out, kLanePackSize, [&](char* b) { return m_tools->GetProgSocketType(0, socket, b, rec); });
    }

    int FeederCount(int32_t* out, ErrRec* rec) override
    {
        return Widen<int16_t>(out, [&](int16_t* v) { return m_feeder->GetProgFeederCnt(v, rec); });
    }
    int FeederSeqNum(int f, int32_t* out, ErrRec* rec) override
    {
        return Widen<int16_t>(out,
                              [&](int16_t* v) { return m_feeder->GetProgFdrSeqNum(static_cast<int16_t>(f), v, rec); });
    }
    int FeederPartNumIndex(int f, int32_t* out, ErrRec* rec) override
    {
        return Widen<int16_t>(
            out, [&](int16_t* v) { return m_feeder->GetProgFdrPrtNumIndex(static_cast<int16_t>(f), v, rec); });
    }
    // The three key fields are read in order and the chain stops at the first failure, so fields
    // read before it may already be written; 1 comes back only when all three succeed.
    int FeederKeyOf(int f, LaneFeederKey* out, ErrRec* rec) override
    {
        const int16_t i = static_cast<int16_t>(f);
        return m_feeder->GetProgFeederID(i, &out->feederId, rec) && m_feeder->GetProgUnitPosID(i, &out->unitPosId, rec) &&
                       m_feeder->GetProgFeederSubSlotID(i, &out->subSlotId, rec)
                   ? 1
                   : 0;
    }
    // Position is narrowed to int16_t; the found index is widened into index as with the other
    // readers.
    int FindFeeder(int position, int kind, int sub, int32_t* index, ErrRec* rec) override
    {
        return Widen<int16_t>(index, [&](int16_t* v) {
            return m_feeder->GetProgFeederDataIndex(1, static_cast<int16_t>(position), kind, sub, v, rec);
        });
    }
    // Every field goes through Cut at kLaneNameSize, so a field that returns early leaves out as
    // an empty string.
    int FeederText(LaneFeederField field, const LaneFeederKey& k, char* out, ErrRec* rec) override
    {
        return Cut(out, kLaneNameSize, [&](char* b) {
            switch (field) {
            case LaneFeederField::PartNumber:
                // The part number and AVL name are read from the feeder unit's current record, and
                // 0 comes back when there is none.
                return FeederUnit() ? FeederUnit()->GetProgFdrPartNumByFdrID(k.unitPosId, k.feederId, k.subSlotId, b, rec) : 0;
            case LaneFeederField::BarcodeLabel:
                // Without part data the barcode label reads as a successful empty text, so lanes
                // without part data compare equal on it.
                if (!HasPartData()) return 1;
                return m_feeder->GetProgBarcodeLabel(k.unitPosId, k.feederId, k.subSlotId, b, rec);
            case LaneFeederField::AvlName:
                return FeederUnit() ? FeederUnit()->GetProgFdrAVLNameByFdrID(k.unitPosId, k.feederId, k.subSlotId, b, rec) : 0;
            case LaneFeederField::GroupDevice:
                return m_feeder->GetProgFdrGroupDevNameByFdrID(k.unitPosId, k.feederId, k.subSlotId, b, rec);
            // Both name widths use the same reader and the same kLaneNameSize cut.
            case LaneFeederField::FeederName36:
            case LaneFeederField::FeederName64:
                return m_feeder->GetProgFeederNameByFdrID(k.unitPosId, k.feederId, k.subSlotId, b, rec);
            case LaneFeederField::PackType:
                if (!HasPartData()) return 1;
                return m_feeder->GetProgPackType(k.unitPosId, k.feederId, k.subSlotId, b, rec);
            default: return 0;
            }
        });
    }
    // An unknown field returns 0 with out untouched; PinTransfer is looked up by unit position and
    // feeder ID only, without the sub-slot.
    int FeederNumber(LaneFeederField field, const LaneFeederKey& k, int32_t* out, ErrRec* rec) override
    {
        switch (field) {
        case LaneFeederField::PinTransfer:
            return m_feeder->GetProgIsPinTransSeq(k.unitPosId, k.feederId, out, rec);
        case LaneFeederField::SeqNumber:
            return Widen<int16_t>(out, [&](int16_t* v) {
                return m_feeder->GetProgFdrSeqNumByFdrID(k.unitPosId, k.feederId, k.subSlotId, v, rec);
            });
        case LaneFeederField::RecogCode:
            return m_feeder->GetProgFeederRecogCodeByFdrID(k.unitPosId, k.feederId, k.subSlotId, out, rec);
        case LaneFeederField::TrayDirection:
            return Widen<int16_t>(out, [&](int16_t* v) {
                return m_feeder->GetProgTrayDirectionByFdrID(k.unitPosId, k.feederId, k.subSlotId, v, rec);
            });
        default: return 0;
        }
    }
    int PartNumIndexByKey(const LaneFeederKey& k, int32_t* out, ErrRec* rec) override
    {
        return Widen<int16_t>(out, [&](int16_t* v) {
            return m_feeder->GetProgFdrPrtNumIndexByFdrID(k.unitPosId, k.feederId, k.subSlotId, v, rec);
        });
    }
    int AvlCount(const LaneFeederKey& k, int32_t* out, ErrRec* rec) override
    {
        return Widen<int16_t>(
            out, [&](int16_t* v) { return m_feeder->GetPartNumDataCnt(k.unitPosId, k.feederId, k.subSlotId, v, rec); });
    }
    int AvlEntry(const LaneFeederKey& k, int e, char* out, ErrRec* rec) override
    {
        return Cut(out, kLaneNameSize,
                   [&](char* b) { return m_feeder->GetPartNumData(k.unitPosId, k.feederId, k.subSlotId, e, b, rec); });
    }
    // The static info block is shared by all three lanes and by every call; the memset clears the
    // previous lane's data before each read.
    int Segments(LaneSegmentInfo* out, ErrRec* rec) override
    {
        static SegmentInfo info;
        std::memset(&info, 0, sizeof info);
        if (!m_feeder->GetProgSegmentInfo(&info, rec)) return 0;
        // The count is clamped to 0..kLaneSegments, so a reported -1 becomes 0, and a count above
        // the table size copies only kLaneSegments entries.
        out->count = info.Count < 0 ? 0 : info.Count > kLaneSegments ? kLaneSegments : info.Count;
        for (int i = 0; i < out->count; ++i)
            out->seg[i] = {info.Units[i].FeederID, info.Units[i].UnitPosID, info.Units[i].RecogCodeNum};
        return 1;
    }
    // Only the first unit entry is passed on, with the reported count; this reuses its static
    // block in the same way as Segments.
    int FluxUnit(LaneUnitInfo* out, ErrRec* rec) override
    {
        static FluxUnitInfo info;
        std::memset(&info, 0, sizeof info);
        if (!m_feeder->GetProgFluxUnitInfo(&info, rec)) return 0;
        const auto& u = info.Units[0];
        return Unit(out, info.Count, u.FeederID, u.UnitPosID, u.RecogCodeNum, u.FeederName);
    }
    int GlueCheckUnit(LaneUnitInfo* out, ErrRec* rec) override
    {
        static GlueTrialUnitInfo info;
        std::memset(&info, 0, sizeof info);
        if (!m_feeder->GetProgGlueTrialUnitInfo(&info, rec)) return 0;
        const auto& u = info.Units[0];
        // The glue-check unit's Type takes the place that FluxUnit fills with the recognition
        // code.
        return Unit(out, info.Count, u.FeederID, u.UnitPosID, u.Type, u.UnitName);
    }
    int LcrUnit(LaneUnitInfo* out, ErrRec* rec) override
    {
        static LCRCheckUnitInfo info;
        std::memset(&info, 0, sizeof info);
        if (!m_feeder->GetProgLCRCheckUnitInfo(&info, rec)) return 0;
        const auto& u = info.Units[0];
        // The LCR unit carries no type, so 0 is passed.
        return Unit(out, info.Count, u.FeederID, u.UnitPosID, 0, u.FeederName);
    }
    // Errors from the squeegee range read stay in a local record and are not passed back.
    int SqueegeeHeightRange(double* highest, double* lowest) override
    {
        ErrRec own;
        return m_feeder->GetSqueegeeHeightRange(highest, lowest, &own);
    }

    // The part-number unit is looked up again on each call through UnitIndex, so it follows the
    // module's current unit; without it the result is 0 and out is untouched.
    int TotalPartNum(int32_t* out, ErrRec* rec) override
    {
        CUnitCorePartNum* parts = PartNum();
        return parts ? Widen<int16_t>(out, [&](int16_t* v) { return parts->GetProgTotalPartNum(v, rec); }) : 0;
    }
    int PartNumber(int pn, char* out, ErrRec* rec) override
    {
        CUnitCorePartNum* parts = PartNum();
        return parts ? Cut(out, kLaneNameSize, [&](char* b) { return parts->GetProgPartNum(pn, b, rec); }) : 0;
    }
    int SeparateAndReject(int pn, int32_t* out, ErrRec* rec) override
    {
        CUnitCorePartNum* parts = PartNum();
        return parts ? Widen<int16_t>(out, [&](int16_t* v) { return parts->GetProgSeparateAndReject(pn, v, rec); })
                     : 0;
    }
    int LcrCheck(int pn, int32_t* out, ErrRec* rec) override
    {
        CUnitCorePartNum* parts = PartNum();
        return parts ? Widen<int16_t>(out, [&](int16_t* v) { return parts->GetProgLCRCheck(pn, v, rec); }) : 0;
    }
    int TotalPartShape(int32_t* out, ErrRec* rec) override
    {
        CUnitCorePartNum* parts = PartNum();
        return parts ? Widen<int16_t>(out, [&](int16_t* v) { return parts->GetProgTotalPartShape(v, rec); }) : 0;
    }
    // Shape readers use the part-shape unit at the same index as the part numbers.
    int ShapeName(int s, char* out, ErrRec* rec) override
    {
        CUnitCorePartShape* shapes = PartShape();
        return shapes ? Cut(out, kLaneNameSize, [&](char* b) { return shapes->GetProgShapeName(s, b, rec); }) : 0;
    }
    int ShapeHeight(int s, double* out, ErrRec* rec) override
    {
        CUnitCorePartShape* shapes = PartShape();
        return shapes ? shapes->GetProgHeight(s, out, rec) : 0;
    }
    int ShapePinLength(int s, double* out, ErrRec* rec) override
    {
        CUnitCorePartShape* shapes = PartShape();
        return shapes ? shapes->GetProgPinLength(s, out, rec) : 0;
    }

    // Returns 0 when the mark sequence was not bound; this is the one unit Downloaded does not
    // require.
    int MarkCntSum() override { return m_marks ? m_marks->GetMarkCntSum() : 0; }
    int BackupPinSeqCnt(int32_t* out, ErrRec* rec) override
    {
        return Widen<int16_t>(out, [&](int16_t* v) { return m_pins->GetProgBackupPinSeqCnt(v, rec); });
    }

private:
    // Part data read for the job area: without them (part data not read yet)
    // the values taken through the part-number and package units are empty.
    // The feeder record's own texts (part number, AVL name) are read from the unit.
    CUnitCoreFeederData* FeederUnit() const { return m_feeder ? m_feeder->CurrentUnit() : nullptr; }
    // True only when the part-number unit exists, its total reads successfully and the total is
    // above 0.
    bool HasPartData() const
    {
        int16_t total = 0;
        ErrRec own;
        CUnitCorePartNum* parts = PartNum();
        return parts && parts->GetProgTotalPartNum(&total, &own) && total > 0;
    }
    // out is reset first, so the name keeps a terminating zero after the copy of sizeof name - 1
    // bytes; the result is always 1.
    static int Unit(LaneUnitInfo* out, int32_t count, int32_t pos, int32_t kind, int32_t type, const char* name)
    {
        *out = LaneUnitInfo{};
        out->count = count;
        out->posCode = pos;
        out->kind = kind;
        out->type = type;
        std::memcpy(out->name, name, sizeof out->name - 1);
        return 1;
    }
    // Falls back to area * 2 when no module unit is bound, so area 1 uses part-number unit 2.
    int UnitIndex() const { return m_module ? m_module->CurrentUnitIndex() : m_area * 2; }
    CUnitCorePartNum* PartNum() const { return CUnitCorePartNum::GetInstance(UnitIndex()); }
    CUnitCorePartShape* PartShape() const { return CUnitCorePartShape::GetInstance(UnitIndex()); }

    int m_area = 0;
    bool m_hasProg = false;
    CUnitBoardData* m_board = nullptr;
    CUnitModuleData* m_module = nullptr;
    CUnitGroupDeviceData* m_group = nullptr;
    CUnitNestData* m_nest = nullptr;
    CUnitToolStationSpecData* m_tools = nullptr;
    CUnitFeederData* m_feeder = nullptr;
    CUnitMarkSeq* m_marks = nullptr;
    CUnitBackupPinSeq* m_pins = nullptr;
};

// One lane per job area, living for the whole program; each Bind overwrites that lane's pointers.
FrontLaneData g_lanes[3];

}  // namespace

LaneData* BindFrontLane(int jobArea)
{
    // An out-of-range job area falls back to area 0, so jobArea 5 rebinds and returns the same
    // object as jobArea 0. Every call rebinds, which refreshes the unit pointers.
    const int area = jobArea >= 0 && jobArea < 3 ? jobArea : 0;
    g_lanes[area].Bind(area);
    return &g_lanes[area];
}
