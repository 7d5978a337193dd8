// Checks between modules (paired-module production): the module records of
// each job area, the pair position code and the comparison of pairs.
#include <cmath>
#include <cstdio>
#include <string>

#include "BDataCheckIF.h"
#include "CDataCheckEngine.h"
#include "CUnitBoardData.h"
#include "CUnitMarkSeq.h"
#include "CUnitModuleData.h"
#include "ChkTrace.h"
#include "EngineTexts.h"
#include "StrCmpNoCase.h"
#include "TextFormat.h"

namespace {

constexpr uint32_t kMixedLine = 0x81310000;
constexpr uint32_t kMarkMismatch = 0x7100011C;
constexpr uint32_t kStopOffset = 0x7100011D;
constexpr uint32_t kPairSwitch = 0x7100011E;
constexpr uint32_t kTypeCombination = 0x7100011F;

// Text ids passed to LoadText.
enum PairText : unsigned {
    kTextPairHeader = 3680,
    kTextMark = 3681,
    kTextMarkSequence = 3682,
    kTextMarkBoardRef = 3683,
    kTextMarkReferrer = 3684,
    kTextMarkReader = 3685,
    kTextMarkAdvice = 3686,
    kTextStopOffset = 3687,
    kTextStopOffsetA = 3688,
    kTextStopOffsetB = 3689,
    kTextSwitch = 3690,
    kTextSwitchA = 3691,
    kTextSwitchB = 3692,
    kTextType = 3693,
    kTextTypeA = 3694,
    kTextTypeB = 3695,
    kTextMixed = 3711,
    kTextStopOffset2 = 6349,
};

// Maps a module type to the name printed in type findings. Every value not listed, 22 included,
// gets the last name.
const char* TypeName(int t)
{
    switch (t) {
    case 1: return "K4";
    case 2: return "K7";
    case 11: return "K4-Conveyor";
    case 12: return "K7-Conveyor";
    case 21: return "K4-Conveyor(CPU)";
    default: return "K7-Conveyor(CPU)";
    }
}

std::string Num(long v) { return std::to_string(v); }
// "%f" gives six decimals; for example, 0.5 prints as "0.500000".
std::string Fixed(double v)
{
    char t[48];
    std::snprintf(t, sizeof t, "%f", v);
    return t;
}

// Shared by both walks: First and Second choose the pair, Prepare looks up lane 2, Check compares,
// Next moves the cursor on, and End stops the loop.
enum class PairState { First, Second, Prepare, Check, Next, End };

// The fiducial marks of a job area's mark data; reader by the half of the
// panel that the pair-side-1 module reads.
void CollectPairMarks(unsigned area, const PairModuleRec& module, CSimpleList<PairMarkRec>& marks)
{
    // Without mark data the list stays empty. Read errors land in e and are not looked at, so a
    // failed total read leaves total at 0.
    CUnitMarkSeq* seq = CUnitMarkSeq::GetInstance(static_cast<int>(area));
    if (!seq) return;
    ErrRec e;
    int16_t total = 0;
    seq->GetProgTotalMarkSeq(&total, &e);
    double panelX = 0;
    // Without board data the panel width stays 0, so the boundary is just stop1.
    if (CUnitBoardData* board = CUnitBoardData::GetInstance(static_cast<int>(area))) board->GetProgPanelSizeX(&panelX, &e);
    for (int i = 0; i < total; ++i) {
        PairMarkRec m;
        // Only marks whose type starts with 'F' are kept. A mark is dropped when any of its reads
        // fails.
        if (!seq->GetProgMarkType(i, m.type, &e) || m.type[0] != 'F') continue;
        double x = 0;
        if (!seq->GetProgBoardNum(i, &m.board, &e) || !seq->GetProgRef(i, m.ref, &e) ||
            !seq->GetProgSeqID(i, &m.seqId, &e) || !seq->GetProgMarkClass(i, &m.markClass, &e) ||
            !seq->GetProgMarkPosX(i, &x, &e))
            continue;
        // A mark at or left of half the panel width plus the module's stop1 offset is read by side
        // 1. For example, with panelX 300 and stop1 10 the boundary is 160: x 150 gives reader 1
        // and x 170 gives reader 0.
        m.reader = panelX / 2 + module.stop1 >= x ? 1 : 0;
        marks.Append(m);
    }
}

}  // namespace

bool IsSamePairMark(const PairMarkRec& a, const PairMarkRec& b)
{
    return a.seqId == b.seqId && a.board == b.board && StrCmpNoCase(a.ref, b.ref) == 0;
}

void CDataCheckEngine::ClearModuleLists()
{
    // Empties the records of all three job areas.
    for (auto& list : m_moduleLists) list.Clear();
}

void CDataCheckEngine::PrintTextWith(unsigned id, const char* const* params, int count)
{
    if (!m_interface) return;
    m_interface->LoadText(id, m_formatBuffer, kLineSize);
    FormatTextTo(m_lineBuffer, kLineSize, m_formatBuffer, params, count);
    m_interface->MsgLogInformation(m_lineBuffer);
    // Unlike the single-parameter form, this one also traces the line.
    ChkTrace(m_lineBuffer);
}

// Printed through the error output; counted, so that the run does not answer
// "no error" after it.
void CDataCheckEngine::PrintPairCode(uint32_t code)
{
    // Counted before the interface check, so the count rises even when nothing can be printed.
    CountError();
    if (!m_interface) return;
    std::snprintf(m_lineBuffer, kLineSize, "Error : %08X", static_cast<unsigned>(code));
    m_interface->MsgError(m_lineBuffer);
    ChkTrace(m_lineBuffer);
}

bool CDataCheckEngine::PairShiftPos(int unitIndex, int* code) const
{
    // An explicit pair position set for the run overrides everything and is never a mix.
    if (!code) return false;
    if (m_pairPosition != 0) {
        *code = m_pairPosition;
        return false;
    }
    // Two unit indices share one job area, so units 0 and 1 both read area 0. Without module data,
    // flow and type stay 0.
    const int area = unitIndex / 2;
    CUnitModuleData* module = CUnitModuleData::GetInstance(area);
    int32_t flow = 0;
    int16_t type = 0;
    ErrRec e;
    if (module) {
        module->GetProgBoardFlow(&flow, &e);
        module->GetProgModuleType(&type, &e);
    }
    const int n = m_moduleNo;
    // Type 2: not paired gives 1. Paired after any type-1 module of the run answers true and
    // leaves *code unchanged. Otherwise the parity of the module number picks the code, e.g. n 3
    // with flow 1 gives 3 and with another flow gives 1.
    if (type == 2) {
        int32_t paired = 0;
        if (module) module->GetProgPairedModuleProduction(&paired, &e);
        if (paired == 0) {
            *code = 1;
        } else if (m_kind1Modules != 0) {
            return true;
        } else if (flow == 1) {
            *code = n % 2 == 1 ? 3 : 1;
        } else {
            *code = n % 2 == 1 ? 1 : 3;
        }
        return false;
    }
    // Other types take the parity of the type-2 count plus the module number, one less when flow
    // is 1. For example, k 1, n 2, flow 0 gives 1.
    const int k = m_kind2Modules;
    *code = flow == 1 ? (k + n - 1) % 2 : (k + n) % 2;
    // C++ % keeps the dividend's sign, so a negative sum yields -1; it is turned into 1 here.
    if (*code < 0) *code += 2;
    return false;
}

// The line is an error header but is not a finding of the composer: counted
// here, so that no "OK" follows it and the run does not answer "no error".
int CDataCheckEngine::CheckPairedLineModuleMix(int unitIndex, int* code)
{
    // Always answers 1; the error line and mixed-line text are printed only when PairShiftPos
    // reports a mix.
    if (!PairShiftPos(unitIndex, code)) return 1;
    CountError();
    if (m_interface) {
        std::snprintf(m_lineBuffer, kLineSize, "Error : 8%07X", static_cast<unsigned>(kMixedLine));
        m_interface->MsgError(m_lineBuffer);
    }
    PrintText(kTextMixed);
    return 1;
}

int CDataCheckEngine::PriGetDataForInterMdlChk(int16_t n, unsigned area, ErrRec*)
{
    // Only job areas 0 to 2 have a record list; any other area answers 0 and adds nothing.
    if (area > 2) return 0;
    CUnitModuleData* module = CUnitModuleData::GetInstance(static_cast<int>(area));
    PairModuleRec r;
    r.module = n;
    int16_t type = 0, revision = 0;
    ErrRec e;
    if (module) {
        module->GetProgBoardFlow(&r.flow, &e);
        module->GetProgPairedModuleProduction(&r.paired, &e);
        module->GetProgPanelStopPosOffsetForPair(&r.stop1, &e);
        module->GetProgPanelStopPosOffsetForPair2(&r.stop2, &e);
        module->GetProgModuleType(&type, &e);
        module->GetProgModuleRevision(&revision, &e);
    }
    // For example, revision 4 and type 1 give 401; the last digit is what the walks compare.
    r.typeCode = static_cast<int16_t>(revision * 100 + type);
    // Only paired-production modules get a pair side and marks. Others keep side -1 and an empty
    // mark list.
    if (r.paired == 1) {
        int code = -1;
        // area * 2 is a unit index that PairShiftPos maps back to this area. When a mix is found
        // the code stays -1, which gives side 0 for type 2 and, through its low bit, side 1
        // otherwise.
        CheckPairedLineModuleMix(static_cast<int>(area) * 2, &code);
        if (r.typeCode % 10 == 2)
            r.pairSide = code == 1 || code == 5 ? 1 : 0;
        else
            r.pairSide = static_cast<int16_t>(code & 1);
        CollectPairMarks(area, r, r.marks);
    }
    // The record is appended whether or not the module is paired, so the walks still see it as a
    // neighbour.
    m_moduleLists[area].Append(r);
    ChkTrace("PriGetDataForInterMdlChk End");
    return 1;
}

int CDataCheckEngine::PriAreTherePairProduct(const int32_t* indices)
{
    // Indices outside 0 to kLanes - 1, -1 included, are passed over. Any paired record in either
    // list answers 1.
    for (int k = 0; k < 2; ++k) {
        const int32_t i = indices[k];
        if (i < 0 || i >= kLanes) continue;
        const CSimpleList<PairModuleRec>& list = m_moduleLists[i];
        for (int j = 0; j < list.Count(); ++j) {
            if (list.At(j)->paired == 1) {
                ChkTrace("PriAreTherePairProduct TRUE");
                return 1;
            }
        }
    }
    ChkTrace("PriAreTherePairProduct FALSE");
    return 0;
}

void CDataCheckEngine::PrintPairHeader(const PairModuleRec& a, const PairModuleRec& b)
{
    // b comes first when a is not side 1 and b is not side 0. For example, sides 0 and 1 print b
    // then a, and two unpaired modules (-1, -1) also print b first.
    const bool bFirst = a.pairSide != 1 && b.pairSide != 0;
    const std::string n1 = Num(bFirst ? b.module : a.module), n2 = Num(bFirst ? a.module : b.module);
    const char* params[] = {n1.c_str(), n2.c_str()};
    PrintText(kTextDashes);
    PrintTextWith(kTextPairHeader, params, 2);
    PrintText(kTextDashes);
}

int CDataCheckEngine::PriComparePairModules(const PairModuleRec& a, const PairModuleRec& b, ErrRec*)
{
    int errors = 0;
    const std::string na = Num(a.module), nb = Num(b.module);
    // A switch mismatch ends the comparison at once with this one finding, so no offset, type or
    // mark checks and no "OK" follow it.
    if (a.paired != b.paired) {
        ChkTrace("PriConflictPairProd");
        PrintPairCode(kPairSwitch);
        PrintText(kTextSwitch);
        const char* pa[] = {na.c_str(), a.paired == 1 ? "Yes" : "No"};
        PrintTextWith(kTextSwitchA, pa, 2);
        const char* pb[] = {nb.c_str(), b.paired == 1 ? "Yes" : "No"};
        PrintTextWith(kTextSwitchB, pb, 2);
        return 1;
    }
    auto offsets = [&](double x, double y, unsigned title, const char* trace) {
        // A difference of 0.001 or more is a finding. A NaN fails the comparison and is not
        // reported.
        if (!(std::fabs(x - y) >= 0.001)) return;
        ChkTrace(trace);
        PrintPairCode(kStopOffset);
        PrintText(title);
        const std::string vx = Fixed(x), vy = Fixed(y);
        const char* pa[] = {na.c_str(), vx.c_str()};
        PrintTextWith(kTextStopOffsetA, pa, 2);
        const char* pb[] = {nb.c_str(), vy.c_str()};
        PrintTextWith(kTextStopOffsetB, pb, 2);
        ++errors;
    };
    offsets(a.stop1, b.stop1, kTextStopOffset, "PriNgBoardStopPos");
    offsets(a.stop2, b.stop2, kTextStopOffset2, "PriNgBoardStopPos2");
    // Only the tens digit of the type is compared. For example, 2 and 12 give 0 against 1, which
    // is a finding, while 11 and 12 match.
    const int ta = a.typeCode % 100, tb = b.typeCode % 100;
    if (ta / 10 != tb / 10) {
        PrintPairCode(kTypeCombination);
        PrintText(kTextType);
        const char* pa[] = {na.c_str(), TypeName(ta)};
        PrintTextWith(kTextTypeA, pa, 2);
        const char* pb[] = {nb.c_str(), TypeName(tb)};
        PrintTextWith(kTextTypeB, pb, 2);
        ++errors;
    }
    // Marks are checked both ways unless a's type ends in 2, or ends in 1 with revision 4 or 6.
    // For example, 401 is skipped and 301 is checked; only a's type code decides.
    const int revision = a.typeCode / 100;
    if (ta % 10 != 2 && !(ta % 10 == 1 && (revision == 4 || revision == 6))) {
        errors += PriCheckPairMarks(a, b);
        errors += PriCheckPairMarks(b, a);
    }
    // "OK" follows only when no offset, type or mark finding was made for this pair.
    if (errors == 0) PrintText(kTextOk);
    return 1;
}

// Marks that module a refers to but the other module should read, and that
// b does not read itself: one finding each. Answers the number of findings.
int CDataCheckEngine::PriCheckPairMarks(const PairModuleRec& a, const PairModuleRec& b)
{
    int errors = 0;
    for (int i = 0; i < a.marks.Count(); ++i) {
        const PairMarkRec& m = *a.marks.At(i);
        // Marks that a reads itself, those whose reader equals a's pair side, need no reader in b.
        if (m.type[0] != 'F' || m.reader == a.pairSide) continue;
        bool readByB = false;
        // b reads the mark only when it holds the same mark (IsSamePairMark) with its reader equal
        // to b's own side.
        for (int j = 0; j < b.marks.Count() && !readByB; ++j)
            readByB = IsSamePairMark(*b.marks.At(j), m) && b.marks.At(j)->reader == b.pairSide;
        if (readByB) continue;
        ChkTrace("PriFmarkLack");
        PrintPairCode(kMarkMismatch);
        PrintText(kTextMark);
        PrintText(kTextMarkSequence);
        // The strings are kept in named locals so the pointers handed to PrintTextWith stay valid
        // through the calls.
        const std::string board = Num(m.board), na = Num(a.module), nb = Num(b.module);
        const char* pm[] = {board.c_str(), m.ref};
        PrintTextWith(kTextMarkBoardRef, pm, 2);
        PrintTextWith(kTextMarkReferrer, na.c_str());
        PrintTextWith(kTextMarkReader, nb.c_str());
        PrintText(kTextMarkAdvice);
        ++errors;
    }
    return errors;
}

// The records of the pair's two modules on lane 2 (dual-lane production);
// false when lane 2 lacks one of them.
bool CDataCheckEngine::PriFindLane2Pair(const CSimpleList<PairModuleRec>& lane2, int16_t mode,
                                        const PairModuleRec& first, const PairModuleRec& second,
                                        const PairModuleRec*& first2, const PairModuleRec*& second2)
{
    // Both outputs are reset. Single-lane modes answer true with no lane-2 records, so only lane 1
    // is compared.
    first2 = second2 = nullptr;
    if (mode != 2 && mode != 3) return true;
    ChkTrace("DUAL_LANE_PROD");
    for (int j = 0; j < lane2.Count(); ++j) {
        // When lane 2 holds a module number twice, the later record wins.
        if (lane2.At(j)->module == first.module) first2 = lane2.At(j);
        if (lane2.At(j)->module == second.module) second2 = lane2.At(j);
    }
    if (first2 && second2) return true;
    ChkTrace("Lane1 conflicts with Lane2. ");
    return false;
}

// Compares a pair when one of its modules is in paired production: lane 1,
// and lane 2 when its records were found.
void CDataCheckEngine::PriCheckPair(int16_t mode, const PairModuleRec& first, const PairModuleRec& second,
                                    const PairModuleRec* first2, const PairModuleRec* second2, ErrRec* rec)
{
    ChkTrace2Int("ModuleNum:", first.module, second.module);
    // A pair where neither module is in paired production prints nothing, not even its header.
    if (first.paired != 1 && second.paired != 1) {
        ChkTrace("PairProdMode: No and No");
        return;
    }
    PrintPairHeader(first, second);
    if (mode == 2 || mode == 3) PrintTextWith(kTextLaneNumber, "1");
    PriComparePairModules(first, second, rec);
    // Lane 2 is compared only when both of its records were found, which PriFindLane2Pair
    // guarantees in modes 2 and 3.
    if (first2 && second2) {
        PrintTextWith(kTextLaneNumber, "2");
        PriComparePairModules(*first2, *second2, rec);
    }
}

// The lane-pair walk: consecutive records of the list form the pairs.
int CDataCheckEngine::PriPairModuleDataCheck(const int32_t* indices, int16_t mode, ErrRec* rec)
{
    // With both indices -1 nothing is checked, and the answer is still 1.
    if (indices[0] == -1 && indices[1] == -1) return 1;
    ChkTrace("PriPairModuleDataCheck Start");
    // Lane 0 is walked when it holds records, otherwise lane 1. In the second case the walked list
    // and lane 2 are the same list.
    const CSimpleList<PairModuleRec>& list = m_moduleLists[0].Count() > 0 ? m_moduleLists[0] : m_moduleLists[1];
    const CSimpleList<PairModuleRec>& lane2 = m_moduleLists[1];
    int cursor = 0;
    const PairModuleRec *first = nullptr, *second = nullptr, *first2 = nullptr, *second2 = nullptr;
    PairState state = PairState::First;
    while (state != PairState::End) {
        switch (state) {
        case PairState::First:
            first = list.At(cursor);
            if (!first) {
                state = PairState::End;
                break;
            }
            ChkTraceInt("1st Module:", first->module);
            state = PairState::Second;
            break;
        case PairState::Second:
            second = list.At(++cursor);
            if (!second) {
                ChkTrace("There is no next module !!!!");
                state = PairState::End;
            } else if (first->typeCode % 10 != second->typeCode % 10) {
                ChkTrace("module type is different!!!!");
                state = PairState::First;
            } else {
                ChkTraceInt("2nd Module:", second->module);
                state = PairState::Prepare;
            }
            break;
        case PairState::Prepare:
            // A missing lane-2 record ends the whole walk, not just this pair.
            state = PriFindLane2Pair(lane2, mode, *first, *second, first2, second2) ? PairState::Check : PairState::End;
            break;
        case PairState::Check:
            PriCheckPair(mode, *first, *second, first2, second2, rec);
            state = PairState::Next;
            break;
        case PairState::Next:
            // Moves past second, so matching records pair as (0,1), (2,3) and so on.
            ++cursor;
            state = list.At(cursor) ? PairState::First : PairState::End;
            break;
        case PairState::End:
            break;
        }
    }
    ChkTrace("PriPairModuleDataCheck End");
    return 1;
}

// The module-list walk: neighbours by number and pair side. A module number
// outside 1..32 never indexes the used flags: it is passed over.
int CDataCheckEngine::PairModuleDataCheckForMEdit(const int32_t* indices, int16_t mode, ErrRec* rec)
{
    // With both indices -1 nothing is checked, and the answer is still 1.
    if (indices[0] == -1 && indices[1] == -1) return 1;
    ChkTrace("PairModuleDataCheckForMEdit Start");
    const CSimpleList<PairModuleRec>& list = m_moduleLists[0].Count() > 0 ? m_moduleLists[0] : m_moduleLists[1];
    const CSimpleList<PairModuleRec>& lane2 = m_moduleLists[1];
    // Indexed by module number 1 to 32; index 0 is never used.
    bool used[kMaxModules + 1] = {};
    auto inRange = [](int16_t m) { return m >= 1 && m <= kMaxModules; };
    auto isUsed = [&](const PairModuleRec& r) {
        if (!inRange(r.module)) {
            ChkTraceInt("Module number out of range:", r.module);
            return true;
        }
        return used[r.module];
    };
    int cursor = 0;
    const PairModuleRec *first = nullptr, *second = nullptr, *first2 = nullptr, *second2 = nullptr;
    PairState state = PairState::First;
    while (state != PairState::End) {
        switch (state) {
        case PairState::First:
            while (list.At(cursor) && isUsed(*list.At(cursor))) ++cursor;
            first = list.At(cursor);
            if (!first) {
                state = PairState::End;
                break;
            }
            // first is marked used even when no second is found, so it never returns as a partner.
            used[first->module] = true;
            state = PairState::Second;
            break;
        case PairState::Second: {
            second = nullptr;
            // Scans the whole list in order and takes the first unused record of the same type
            // digit whose module number differs by exactly 1. For example, first 5 with unused 6
            // and 4 listed in that order takes 6.
            for (int j = 0; j < list.Count() && !second; ++j) {
                const PairModuleRec* r = list.At(j);
                if (isUsed(*r)) {
                    ChkTraceInt("This Module is not 2nd module:", r->module);
                    continue;
                }
                if (r->typeCode % 10 != first->typeCode % 10) {
                    ChkTrace("module type is different!!!!");
                    continue;
                }
                // Depends only on first: with flow 0 first must be side 1, with any other flow
                // side 0. When first's side does not fit, no second is found.
                const bool sideFits = first->flow == 0 ? first->pairSide == 1 : first->pairSide == 0;
                if (std::abs(r->module - first->module) != 1 || !sideFits) {
                    ChkTraceInt("This Module is not 2nd module:", r->module);
                    continue;
                }
                second = r;
            }
            if (second) {
                used[second->module] = true;
                ChkTraceInt(first->flow != 0 ? "L<-R,Found 2nd Module:" : "L->R,Found 2nd Module:", second->module);
                state = PairState::Prepare;
            } else {
                ChkTrace("There is no pair module specified.");
                // Without a partner the pair is dropped, and Next resumes the search at the
                // following unused record.
                state = PairState::Next;
            }
            break;
        }
        case PairState::Prepare:
            state = PriFindLane2Pair(lane2, mode, *first, *second, first2, second2) ? PairState::Check : PairState::End;
            break;
        case PairState::Check:
            PriCheckPair(mode, *first, *second, first2, second2, rec);
            state = PairState::Next;
            break;
        case PairState::Next:
            ++cursor;
            state = PairState::First;
            break;
        case PairState::End:
            break;
        }
    }
    ChkTrace("PairModuleDataCheckForMEdit End");
    return 1;
}
