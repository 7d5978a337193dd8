/*
 * Implements the sequence logic shared by the inspection and solder-inspection units. The derived
 * type D supplies the findings, the line layout, the record setup and the movement rule, while R
 * is its record type. AllocateIspSeq must run before sequence or order data is added, because the
 * adders do nothing while no records exist. Item setters check each field as lines are read.
 * Getters guard the index and convert positions with board location, panel rotation and side.
 * CheckIspSeqLimit runs each converted position through the derived movement rule.
 */
#include "IspSeqUnit.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "CUnitControlDataCheck.h"
#include "CUnitCoreBoardData.h"
#include "CUnitCoreInspectionSeq.h"
#include "CUnitCoreLineConfigData.h"
#include "CUnitCoreModuleData.h"
#include "ChkTrace.h"
#include "SeqPanelPos.h"
#include "SeqRefMarks.h"
#include "StrCmpNoCase.h"

template <class D, class R>
int IspSeqUnit<D, R>::Init()
{
    // The program area is fetched, but its result is not kept.
    this->GetPrgArea();
    return 1;
}

template <class D, class R>
int IspSeqUnit<D, R>::ClearInsideData(int16_t)
{
    // Drops the records and zeroes all three counters, leaving the unit as it was before
    // allocation.
    m_records.Forget();
    m_invalid = m_skipped = m_total = 0;
    return 1;
}

// The count limit applies only on machine type 1 with a readable module revision. Failed reads and
// a limit of 0 let any count pass. Example: with limit 500, n 501 is reported with the text "500"
// and returns 0.
template <class D, class R>
int IspSeqUnit<D, R>::PriCheckMax(const char* name, int n, const SeqLimitTable& limits, ErrRec* rec)
{
    if (n == 0) return 1;
    CUnitCoreLineConfigData* line = CUnitCoreLineConfigData::GetInstance(this->m_eOwnJobArea);
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(this->m_eOwnJobArea);
    int16_t machine = 0, revision = 0;
    ErrRec e;
    if (!line || !line->GetProgMachineType(&machine, &e) || machine != 1) return 1;
    if (!module || !module->GetProgModuleRevision(&revision, &e)) return 1;
    const int32_t limit = SeqCountLimitOf(limits, revision, IgnoreZEP7316SeqDataCheck == 1);
    if (limit == 0 || n <= limit) return 1;
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(limit));
    // Reported and cleared: the creator reads no sequences of the unit.
    ErrSet(rec, D::kCodes.tooMany, 0);
    const char* args[] = {text};
    this->ReportErrorNG(name, 1, args, rec);
    return 0;
}

template <class D, class R>
int IspSeqUnit<D, R>::AllocateIspSeq(int n, ErrRec* rec)
{
    // A zero or negative count clears the unit instead of allocating.
    if (n <= 0) {
        m_records.Forget();
        m_invalid = m_skipped = m_total = 0;
        return 1;
    }
    // On a failed take the local finding is set and the counters keep their old values.
    if (!m_records.Take(this->GetPrgArea(), n, D::kInit)) {
        ErrSet(rec, D::kCodes.local, 0);
        return 0;
    }
    m_invalid = m_skipped = m_total = 0;
    return 1;
}

template <class D, class R>
int IspSeqUnit<D, R>::AddOrderData(int32_t data, ErrRec* rec)
{
    // Nothing is read while no records exist or when data is 0, and both cases still return 1.
    if (m_records.Count() == 0 || data == 0) return 1;
    return ReadSeqOrderLines(static_cast<D&>(*this), D::kLines, data, rec);
}

template <class D, class R>
int IspSeqUnit<D, R>::PriAddSeqData(int32_t data, ErrRec* rec)
{
    if (m_records.Count() == 0 || data == 0) return 1;
    if (!ReadSeqLines(static_cast<D&>(*this), D::kLines, data, rec, nullptr)) return 0;
    // Traces the count after reading, for example "Total Inspection Seq:12".
    ChkTraceF((std::string(D::kCodes.totalTrace) + "%ld").c_str(), static_cast<long>(m_total));
    return 1;
}

template <class D, class R>
void IspSeqUnit<D, R>::TakeLineHead(R& r, const R& head)
{
    // Only the Ref is taken over from the head record.
    CopyItemText(r.Ref, sizeof r.Ref, head.Ref);
}

// Resolves the four mark names of each record against the mark-sequence unit into RefMarkIndex. A
// record that fails is reported with its Ref, and the loop goes on, so the result is always 1.
template <class D, class R>
int IspSeqUnit<D, R>::SetRefMarkIndex(ErrRec* rec)
{
    if (m_total == 0) return 1;
    CUnitCoreMarkSeq* marks = CUnitCoreMarkSeq::GetInstance(this->m_eOwnJobArea);
    for (int i = 0; i < m_total; ++i) {
        R& r = *m_records.At(i);
        if (ResolveRefMarks(marks, r.MainMark, r.SubMark, r.SubMark1, r.SubMark2, 0, r.RefMarkIndex, rec))
            continue;
        ErrSet(rec, D::kCodes.refMarks, 0);
        const char* args[] = {r.Ref};
        this->ReportErrorNG("SetRefMarkIndex", 1, args, rec);
    }
    return 1;
}

// ---- Order and search -----------------------------------------------------------------------

template <class D, class R>
int IspSeqUnit<D, R>::SortBySeqId(int16_t)
{
    m_records.SortById();
    return 1;
}

template <class D, class R>
int IspSeqUnit<D, R>::SortByInsertOrder(int16_t)
{
    // Both sorts reorder the records in place. The index given by SrchSeqIDIdx is a position in
    // the current order, so it changes after either sort.
    m_records.SortByInsert();
    return 1;
}

template <class D, class R>
int IspSeqUnit<D, R>::SrchSeqIDIdx(int32_t id, int16_t* index, int16_t* orderIndex) const
{
    // A missing id returns 0 and leaves both outputs untouched. Either output may be null.
    const int at = m_records.Search(id);
    if (at < 0) return 0;
    if (index) *index = static_cast<int16_t>(at);
    if (orderIndex) *orderIndex = m_records.At(at)->OrderIndex;
    return 1;
}

// ---- Items ----------------------------------------------------------------------------------

template <class D, class R>
void IspSeqUnit<D, R>::PriItemParams(const Row& row, R& r, ItemFinding finding, const char* value, ItemParams& out,
                                     ErrRec*)
{
    // Rows whose report carries only the value and not the Ref. Id rows count here only for range
    // findings.
    const bool alone = std::strcmp(row.name, "ID") == 0 || std::strcmp(row.name, "InsertOrder1") == 0 ||
                       std::strcmp(row.name, "GSQSC") == 0 ||
                       (std::strcmp(row.name, "Id") == 0 && finding == ItemFinding::Range);
    if (std::strcmp(row.name, "ModuleNumber") == 0) {
        out.AddFormatted(0, "%d", r.InsertOrder).Add(value);
        // ModuleNumber reports start with the insert order. When the value is missing, the texts
        // "1" and "32" are added after it.
        if (finding == ItemFinding::Missing) out.Add("1").Add("32");
    } else {
        if (!alone) out.Add(r.Ref);
        out.Add(value);
    }
}

template <class D, class R>
int IspSeqUnit<D, R>::PriSetInsertOrder(R& r, const Row& row, const char* value, int, ErrRec* rec)
{
    // An empty value is reported as missing and a negative one as out of range.
    if (!*value) return ReportItemRow(*this, &IspSeqUnit::PriItemParams, row, r, ItemFinding::Missing, value, rec);
    const int32_t v = ItemTextToInt(value);
    if (v < 0) return ReportItemRow(*this, &IspSeqUnit::PriItemParams, row, r, ItemFinding::Range, value, rec);
    r.InsertOrder = static_cast<int16_t>(v);
    return ITEM_GO_ON;
}

template <class D, class R>
int IspSeqUnit<D, R>::PriSetModuleNum(R& r, const Row& row, const char* value, int, ErrRec* rec)
{
    if (!*value) return ReportItemRow(*this, &IspSeqUnit::PriItemParams, row, r, ItemFinding::Missing, value, rec);
    // ItemPassesGate applies the row's own value gate.
    if (!ItemPassesGate(row, value))
        return ReportItemRow(*this, &IspSeqUnit::PriItemParams, row, r, ItemFinding::Range, value, rec);
    r.ModuleNumber = static_cast<int16_t>(ItemTextToInt(value));
    return ITEM_GO_ON;
}

template <class D, class R>
int IspSeqUnit<D, R>::PriCheckRef(R& r, const Row& row, const char* value, int, ErrRec* rec)
{
    if (!*value || !ItemPassesGate(row, value)) {
        // Sets m_head.refused before reporting, whether the value is empty or fails the gate.
        m_head.refused = true;
        return ReportItemRow(*this, &IspSeqUnit::PriItemParams,
                             row, r, *value ? ItemFinding::Range : ItemFinding::Missing, value, rec);
    }
    CopyItemText(r.Ref, sizeof r.Ref, value);
    return ITEM_GO_ON;
}

template <class D, class R>
int IspSeqUnit<D, R>::PriCheckSeqID(R& r, const Row& row, const char* value, int, ErrRec* rec)
{
    if (!*value) return ReportItemRow(*this, &IspSeqUnit::PriItemParams, row, r, ItemFinding::Missing, value, rec);
    int16_t index = -1;
    // The id must already exist in the records. Its position is kept in m_head.record.
    if (!SrchSeqIDIdx(ItemTextToInt(value), &index, nullptr)) {
        const char* args[] = {value};
        return this->ReportRangeError(row.setter, __LINE__, D::kCodes.unknownId, 1, args, rec);
    }
    m_head.record = index;
    return ITEM_GO_ON;
}

template <class D, class R>
int IspSeqUnit<D, R>::PriSetMark(R& r, const Row& row, const char* value, int, ErrRec* rec)
{
    // A sub mark must differ (any case) from the marks before it.
    const char* before[] = {r.MainMark, r.SubMark, r.SubMark1};
    // Counts how many earlier marks to compare with: GSQSMSTR gives 1 (the main mark), GSQSM1STR
    // gives 2 and GSQSM2STR gives 3. Any other row name runs the loop out and also ends at 3.
    int earlier = 0;
    for (const char* name : {"GSQSMSTR", "GSQSM1STR", "GSQSM2STR"}) {
        ++earlier;
        if (std::strcmp(row.name, name) == 0) break;
    }
    // An empty value is an error only when the row marks emptiness as missing. Otherwise it is
    // accepted and the field is left as it was.
    if (!*value) return row.empty == EmptyItem::Missing ? ReportItemRow(*this, &IspSeqUnit::PriItemParams,
                                                                        row, r, ItemFinding::Missing, value, rec)
                                                        : ITEM_GO_ON;
    for (int k = 0; k < earlier; ++k)
        if (StrCmpNoCase(value, before[k]) == 0)
            return ReportItemRow(*this, &IspSeqUnit::PriItemParams, row, r, ItemFinding::Range, value, rec);
    if (!ItemPassesGate(row, value))
        return ReportItemRow(*this, &IspSeqUnit::PriItemParams, row, r, ItemFinding::Range, value, rec);
    // StoreItemText writes the value into the field that the row selects.
    StoreItemText(row, r, value);
    return ITEM_GO_ON;
}

// ---- Getters --------------------------------------------------------------------------------

template <class D, class R>
const R* IspSeqUnit<D, R>::PriGuard(const char* name, int i, const void* out, ErrRec* rec, bool nameGuards) const
{
    // nameGuards picks the trace text and the finding. true, used by the mark getters, sets the
    // local code, and false sets the param code. A null output or record always gets a system
    // error.
    if (!out || !rec) {
        ReportSystemError(0xEB0001, D::kCodes.param, D::kCodes.guardName, name, SYSERR_EXCEPTION, __LINE__);
        return nullptr;
    }
    char line[64];
    if (!m_records.Data()) {
        ChkTrace(nameGuards ? "!!!!! Isp:Entity is not exist" : "!!!!! Isp:CheckIspEntityNULL");
        ErrSet(rec, nameGuards ? D::kCodes.local : D::kCodes.param, 0);
        return nullptr;
    }
    if (i < 0 || i >= m_total) {
        if (nameGuards) {
            ChkTrace("!!!!! Isp:SeqCount Limit Over");
        } else {
            ChkTrace("ChkParam:[Index Range Error]");
            std::snprintf(line, sizeof line, "m_eOwnJobArea:%ld", static_cast<long>(this->m_eOwnJobArea));
            ChkTrace(line);
        }
        ErrSet(rec, nameGuards ? D::kCodes.local : D::kCodes.param, 0);
        return nullptr;
    }
    return m_records.At(i);
}

template <class D, class R>
int IspSeqUnit<D, R>::GetProgRef(int i, char* out, ErrRec* rec)
{
    const R* r = PriGuard("GetProgRef", i, out, rec, false);
    if (!r) return 0;
    // The caller's buffer must hold 32 characters.
    CopyItemText(out, 32, r->Ref);
    return 1;
}

template <class D, class R>
int IspSeqUnit<D, R>::GetProgSeqId(int i, int32_t* out, ErrRec* rec)
{
    const R* r = PriGuard("GetProgSeqId", i, out, rec, false);
    if (!r) return 0;
    *out = r->SeqId;
    return 1;
}

template <class D, class R>
int IspSeqUnit<D, R>::GetProgRefMarkIndex(int i, int16_t* a, int16_t* b, int16_t* c, int16_t* d, ErrRec* rec)
{
    // Passes a to the guard only when all four outputs are set, so a null in any of them takes the
    // system-error path.
    const R* r = PriGuard("GetProgRefMarkIndex", i, a && b && c && d ? a : nullptr, rec, true);
    if (!r) return 0;
    *a = r->RefMarkIndex[0], *b = r->RefMarkIndex[1], *c = r->RefMarkIndex[2], *d = r->RefMarkIndex[3];
    return 1;
}

template <class D, class R>
int IspSeqUnit<D, R>::GetProgRefMarkName(int i, char* main, char* sub, char* sub1, char* sub2, ErrRec* rec)
{
    const R* r = PriGuard("GetProgRefMarkName", i, main && sub && sub1 && sub2 ? main : nullptr, rec, true);
    if (!r) return 0;
    CopyItemText(main, 32, r->MainMark);
    CopyItemText(sub, 32, r->SubMark);
    CopyItemText(sub1, 32, r->SubMark1);
    CopyItemText(sub2, 32, r->SubMark2);
    return 1;
}

// Fills in the side from job area parity, the board location (0 for board 0), the ideal panel size
// and the rotation. The result is that of the rotation read. The location is zeroed before any
// read, so it is 0 on early failure.
template <class D, class R>
int IspSeqUnit<D, R>::PriGetPosConvParam(int board, double* lx, double* ly, double* px, double* py,
                                         int16_t* rotation, int16_t* side, ErrRec* rec)
{
    CUnitCoreBoardData* boards = CUnitCoreBoardData::GetInstance(this->m_eOwnJobArea);
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(this->m_eOwnJobArea);
    *side = static_cast<int16_t>(this->m_eOwnJobArea % 2);
    *lx = *ly = 0;
    if (!boards || !module) return 0;
    if (board != 0 && (!boards->GetProgBoardLocX(board, lx, rec) || !boards->GetProgBoardLocY(board, ly, rec)))
        return 0;
    if (!boards->GetProgIdealPanelSizeX(px, rec) || !boards->GetProgIdealPanelSizeY(py, rec)) return 0;
    return module->GetProgPnlRotation(rotation, rec);
}

template <class D, class R>
int IspSeqUnit<D, R>::CalcRotatedPos(const R& r, double* x, double* y, ErrRec* rec)
{
    double lx = 0, ly = 0, px = 0, py = 0;
    int16_t rotation = 0, side = 0;
    // Board 0 is always passed, so the record position is converted without any board offset.
    if (!PriGetPosConvParam(0, &lx, &ly, &px, &py, &rotation, &side, rec)) return 0;
    if (!SeqPanelPos(side, rotation, r.PosX, r.PosY, lx, ly, px, py, x, y)) {
        this->SetErrorText("CalcRotatedPos", __LINE__, D::kCodes.param, "impossible value", rec);
        return 0;
    }
    return 1;
}

template <class D, class R>
int IspSeqUnit<D, R>::GetProgInspectionPosX(int i, double* out, ErrRec* rec)
{
    const R* r = PriGuard("GetProgInspectionPosX", i, out, rec, false);
    double y = 0;
    return r ? CalcRotatedPos(*r, out, &y, rec) : 0;
}

template <class D, class R>
int IspSeqUnit<D, R>::GetProgInspectionPosY(int i, double* out, ErrRec* rec)
{
    const R* r = PriGuard("GetProgInspectionPosY", i, out, rec, false);
    double x = 0;
    return r ? CalcRotatedPos(*r, &x, out, rec) : 0;
}

// ---- Reachable range --------------------------------------------------------------------------

template <class D, class R>
int IspSeqUnit<D, R>::CheckIspSeqLimit(ErrRec* rec)
{
    ErrRec spare;
    if (!rec) rec = &spare;
    CUnitCoreModuleData* module = CUnitCoreModuleData::GetInstance(this->m_eOwnJobArea);
    CUnitCoreBoardData* boards = CUnitCoreBoardData::GetInstance(this->m_eOwnJobArea);
    if (!module || !boards) return 1;
    uint32_t kind = 0;
    int16_t type = 0;
    ErrRec e;
    module->GetProgModuleKind(&kind, &e);
    if (!module->GetProgModuleType(&type, &e)) return 1;
    // Kinds 1 and 2 take the width class from the module type; other kinds pass as they are.
    int widthClass = static_cast<int>(kind);
    if (kind == 1 || kind == 2) {
        if (type != 1 && type != 2) return 1;
        widthClass = type;
    }
    if (m_total == 0) return 1;
    double pxm = 0, pym = 0;
    // The movement rule gets the real panel size, while positions are converted with the ideal
    // size.
    boards->GetProgPanelSizeX(&pxm, &e);
    boards->GetProgPanelSizeY(&pym, &e);
    double x = 0, y = 0;
    IspBounds b;
    for (int i = 0; i < m_total; ++i) {
        double v = 0;
        // A failed read keeps the coordinate of the previous sequence, or 0 for the first one.
        if (GetProgInspectionPosX(i, &v, &e)) x = v;
        if (GetProgInspectionPosY(i, &v, &e)) y = v;
        if (static_cast<D&>(*this).PriCheckMovementPossible(i, widthClass, pxm, pym, x, y, &b)) continue;
        auto f = [](double d) {
            char t[32];
            std::snprintf(t, sizeof t, "%5.3f", d);
            return std::string(t);
        };
        const std::string texts[] = {f(x), f(y), f(b.minX), f(b.minY), f(b.maxX), f(b.maxY)};
        const char* args[] = {m_records.At(i)->Ref, texts[0].c_str(), texts[1].c_str(), texts[2].c_str(),
                              texts[3].c_str(), texts[4].c_str(), texts[5].c_str()};
        ErrSet(rec, D::kCodes.outOfReach, 0);
        this->ReportErrorNG("CheckIspSeqLimit", 7, args, rec);
    }
    return 1;
}

// The template members are defined only in this file, so only these two instantiations produce
// code for other files to link against.
template class IspSeqUnit<CUnitCoreInspectionSeq, InspectionSeqRec>;
template class IspSeqUnit<CUnitCoreSolderInspectionSeq, SldIspSeqRec>;
