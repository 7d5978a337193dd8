/*
 * Builds the part data of one unit index from a job in four stages, run through RunSteps in the
 * order of kSteps: approved vendor lists, part numbers, part shapes and packages. Each stage sizes
 * its data unit from counts taken from the feeder unit and the stages before it, registers names
 * to get indexes that are written back into the feeders, lists or part numbers, and then reads one
 * named job block per name through PriReadNamedBlock. That helper opens the block, creates its
 * local data, hands the data to a callback into the unit and closes it. A fault of the job access
 * only skips that name, unless the job source is lost; a failing unit ends the stage.
 */
#include "CCooCoreCrePartData.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ChkTrace.h"
#include "CreatorPartShapes.h"
#include "DataUnits.h"
#include "JobAccess.h"
#include "KncJobApi.h"
#include "PartDataUnits.h"
#include "StrCmpNoCase.h"
#include "Findings.h"

// One row per kind of named block: the step name used in reports, the kind and section given to
// JobIfReadBlock, the finding code and report line of each fault, and the trace text of a read
// that fails for a reason other than an absent block.
struct CCooCoreCrePartData::NamedBlock {
    const char* step;
    int32_t kind;
    const char* section;
    Finding::Code missing, readFailed, createFailed, closeFailed;
    unsigned absentLine, absentDataLine, readLine, createLine, closeLine;
    const char* readFailTrace;
};

namespace {

using C = CCooCoreCrePartData;
using NamedBlock = C::NamedBlock;

// step, kind, section; codes: missing, read, create, close; lines: absent, absent data, read, create, close
const NamedBlock kAVLBlock = {"PriSetAVLDt", 11, "AVL", Finding::JobNoAvlBlock, Finding::JobNoAvlBlock, Finding::JobAvlCreate, Finding::JobAvlClose,
                              976, 1009, 1107, 1140, 1203, "PriSetPrtNumDt PrgNG3"};
// Part-number reads of the full build; kPartNumUpdateBlock differs only in its step name, its
// absent and read lines and its trace text.
const NamedBlock kPartNumBlock = {"PriSetPrtNumDt", 4, "PARTNO", Finding::JobNoPartNumBlock, Finding::JobPartNumRead, Finding::JobPartNumCreate, Finding::JobPartNumClose,
                                  1688, 1724, 1842, 1878, 1946, "PriSetPrtNumDt PrgNG3"};
// The part number read again by a block update.
const NamedBlock kPartNumUpdateBlock = {"PriSetPrtNumOneDt", 4, "PARTNO", Finding::JobNoPartNumBlock, Finding::JobPartNumRead, Finding::JobPartNumCreate, Finding::JobPartNumClose,
                                        5569, 1724, 5603, 1878, 1946, "PriSetPrtNumOneDt PrgNG3"};
const NamedBlock kPackageBlock = {"PriSetPrtPckDt3", 6, "PACKAGE", Finding::JobNoPackageBlock, Finding::JobPackageRead, Finding::JobPackageCreate, Finding::JobPackageClose,
                                  4030, 4066, 4181, 4218, 4284, "PriSetPrtPckDt3 PrgNG3"};

// Writes the heading and the name as two separate trace entries.
void TraceName(const char* head, const char* name)
{
    ChkTrace(head);
    ChkTrace(name);
}

}  // namespace

const C::Step C::kSteps[4] = {
    {"PriAVLDt", &C::PriAVLDt, "CreateAVLData Err1"},
    {"PriPrtNumDt", &C::PriPrtNumDt, "CreatePartData ERR1"},
    {"PriPrtShpDt", &C::PriPrtShpDt, "CreatePartData ERR2"},
    {"PriPrtPckDt", &C::PriPrtPckDt, "CreatePartData ERR3"},
};

// Returns 1 even when a unit is missing; each stage checks the pointers it needs and fails
// instead.
int CCooCoreCrePartData::Init()
{
    m_feeder = UnitOf<CUnitCoreFeederData>(m_index);
    m_avl = UnitOf<CUnitCoreAVLData>(m_index);
    m_partNum = UnitOf<CUnitCorePartNum>(m_index);
    m_package = UnitOf<CUnitCorePartPackage>(m_index);
    return 1;
}

StepAnswer CCooCoreCrePartData::CreatePartData(int16_t traceId, int32_t job, ErrRec* rec)
{
    // Traces the start, runs the stages, and traces OK only when the answer is Done.
    ChkTraceStart(m_traceHandle, traceId, "CreatePartData PrgSt");
    const PartBuild b{traceId, job};
    const StepAnswer answer = RunSteps(*this, kSteps, b, rec);
    ChkTraceReturn(m_traceHandle, traceId, answer == StepAnswer::Done ? "CreatePartData PrgOK" : "CreatePartData PrgNG");
    return answer;
}

void CCooCoreCrePartData::ClearPartData()
{
    ChkTrace("ClearPartData S");
    if (m_partNum) m_partNum->ClearAllPartNum(m_traceHandle);
    // The shape unit is not kept as a member; it is cleared only if one already exists for this
    // index.
    if (CUnitCorePartShape* shapes = CUnitCorePartShape::Existing(m_index)) shapes->ClearInsideData();
    if (m_package) m_package->ClearInsideData(m_traceHandle);
    if (m_avl) m_avl->ClearAllAVLData();
    ChkTrace("ClearPartData E");
}

C::BlockResult CCooCoreCrePartData::PriReadNamedBlock(const NamedBlock& row, int32_t job, const char* name,
                                                      char* kept, const std::function<int(int32_t, ErrRec*)>& read,
                                                      ErrRec* rec)
{
    // Copies the name into kept, truncated to kNameSize - 1 characters and empty for a null name,
    // so the reports and the member buffer both name the block.
    std::snprintf(kept, kNameSize, "%s", name ? name : "");
    const char* texts[] = {kept, kept};
    // Reports the fault, then returns Stopped only when KncJobSourceLost says the job source is
    // gone; otherwise the name is skipped and the caller goes on.
    auto fault = [&](bool absent, const char* apiName, unsigned line, Finding::Code code) {
        HandleAccessError(absent, apiName, 1, row.step, line, row.missing, code, 2, texts, rec, "CCooCoreCrePartData");
        return KncJobSourceLost() ? BlockResult::Stopped : BlockResult::Skipped;
    };
    int32_t block = 0;
    if (!JobIfReadBlock(job, row.kind, kept, row.section, &block, rec)) {
        const bool absent = IsAbsentBlock(rec);
        if (!absent) ChkTrace(row.readFailTrace);
        // An absent block is reported with the absent line, any other failure with the read line;
        // for kPartNumBlock these are 1688 and 1842.
        return fault(absent, "ReadBlock or ReadBlockFilter", absent ? row.absentLine : row.readLine, row.readFailed);
    }
    int32_t data = 0;
    if (!JobIfLocalCreateData(block, &data, rec)) {
        const bool absent = IsAbsentData(rec);
        return fault(absent, "KncJobLocalCreateData", absent ? row.absentDataLine : row.createLine,
                     row.createFailed);
    }
    // The local data is closed even when read fails. The close error goes into its own record, so
    // it cannot overwrite what read left in rec.
    const int built = read(data, rec);
    ErrRec closeRec;
    const int closed = JobIfLocalCloseData(data, &closeRec);
    // A failing unit stops the stage whether or not the close worked; a close fault stops it only
    // when HandleCloseDataError returns false.
    if (!built) return BlockResult::Stopped;
    if (!closed && !HandleCloseDataError(row.step, row.closeLine, row.closeFailed, rec, &closeRec))
        return BlockResult::Stopped;
    return BlockResult::Read;
}

// ---- Stage 1: approved vendor lists ------------------------------------------------------

StepAnswer CCooCoreCrePartData::PriAVLDt(const PartBuild& b, ErrRec* rec)
{
    // Sizes the list unit from the feeders' program total of list names, then registers the names,
    // then reads each list's block.
    if (!m_feeder || !m_avl) return StepAnswer::Failed;
    int16_t count = 0;
    if (!m_feeder->GetProgTotalAVLName(&count, rec) || !m_avl->AllocAVLDataMono(m_traceHandle, count, rec)) {
        ChkTrace("PriAlcAVLData PrgNG");
        return StepAnswer::Failed;
    }
    if (!PriSetAVLName(rec) || !PriSetAVLDt(b, rec)) return StepAnswer::Failed;
    return StepAnswer::Done;
}

// ---- Stage 3: part shapes (CreatorPartShapes.cpp) ---------------------------------------------

StepAnswer CCooCoreCrePartData::PriPrtShpDt(const PartBuild& b, ErrRec* rec)
{
    return ::PriPrtShpDt(*this, b.job, rec) ? StepAnswer::Done : StepAnswer::Failed;
}

// Only feeders with a non-empty list name take part. A feeder with a group device name registers
// its list with kAVLCapacityGroup instead of kAVLCapacity, and the index the unit returns is
// stored back in that feeder.
int CCooCoreCrePartData::PriSetAVLName(ErrRec* rec)
{
    int16_t feeders = 0;
    if (!m_feeder->GetProgFeederCnt(&feeders, rec)) return 0;
    for (int16_t i = 0; i < feeders; ++i) {
        char name[kNameSize] = {}, group[kNameSize] = {};
        if (!m_feeder->GetProgFdrAVLName(i, name, rec)) return 0;
        if (!*name) continue;
        if (!m_feeder->GetProgFdrGroupDeviceName(i, group, rec)) return 0;
        int16_t index = -1;
        if (!m_avl->SetAVLName(m_traceHandle, name, *group ? kAVLCapacityGroup : kAVLCapacity, &index, rec)) {
            ChkTrace("PriSetAVLName PrgNG");
            return 0;
        }
        if (!m_feeder->SetPrgdFdrAVLDataIndex(i, index, rec)) return 0;
    }
    return 1;
}

int CCooCoreCrePartData::PriSetAVLDt(const PartBuild& b, ErrRec* rec)
{
    // The part-number count of the lists is reset before any list block is read; a skipped block
    // leaves its list without data while the loop goes on.
    m_avl->ClearAVLPartNumCnt();
    for (int16_t a = 0; a < m_avl->GetAVLDataCnt(); ++a) {
        char name[kNameSize] = {};
        if (!m_avl->GetProgAVLName(a, name, rec)) return 0;
        TraceName("---- AVL Name ----", name);
        const BlockResult r = PriReadNamedBlock(kAVLBlock, b.job, name, m_avlName, [&](int32_t data, ErrRec* e) {
            return m_avl->SetAVLData(m_traceHandle, a, data, e);
        }, rec);
        if (r == BlockResult::Stopped) return 0;
    }
    return 1;
}

// ---- Stage 2: part numbers -----------------------------------------------------------------

int CCooCoreCrePartData::CountAllPartNum(ErrRec* rec)
{
    // Counts the feeders' part numbers together with every entry of the lists, without regard to
    // case. For example, feeders A and b with list entries a and C give the names A, b, a, C and a
    // count of 3.
    if (!m_feeder || !m_avl) return -1;
    std::vector<std::string> names;
    int16_t feeders = 0;
    if (!m_feeder->GetProgFeederCnt(&feeders, rec)) return -1;
    for (int16_t i = 0; i < feeders; ++i) {
        char name[kNameSize] = {};
        if (!m_feeder->GetProgFdrPartNum(i, name, rec)) return -1;
        names.emplace_back(name);
    }
    int expected = 0;
    for (int16_t a = 0; a < m_avl->GetAVLDataCnt(); ++a) {
        int16_t n = 0;
        // A list whose count cannot be read adds nothing, and its error is cleared so it does not
        // reach the caller.
        if (m_avl->GetPartNumDataCnt(a, &n, rec)) expected += n;
        ErrClear(rec);
    }
    AVLCursor cursor;
    // The cursor must yield exactly the number of entries the lists report; running out early
    // traces the cursor position and returns -1.
    for (int k = 0; k < expected; ++k) {
        char name[kNameSize] = {};
        if (!m_avl->GetNextAVLPartNumName(&cursor, name)) {
            ChkTrace("CountAllPartNum");
            ChkTrace("!!!!Data_Err_AVLIdx_PNIdx");
            ChkTrace2Int("", cursor.avl, cursor.entry);
            return -1;
        }
        names.emplace_back(name);
    }
    int count = 0;
    DistinctNoCase seen;
    for (const std::string& name : names)
        if (seen.Add(name.c_str())) ++count;
    return count;
}

StepAnswer CCooCoreCrePartData::PriPrtNumDt(const PartBuild& b, ErrRec* rec)
{
    // Allocates by the distinct count, registers the names, reads the blocks, and ends with the
    // unit's CalculationPartNum, whose result decides the answer.
    if (!m_partNum) return StepAnswer::Failed;
    const int n = CountAllPartNum(rec);
    if (n < 0 || !m_partNum->AllocPartNumMono(m_traceHandle, n, rec)) {
        ChkTrace("PriAlcPrtNum PrgNG");
        return StepAnswer::Failed;
    }
    if (!PriSetPrtNumName(rec) || !PriSetPrtNumDt(b, rec)) return StepAnswer::Failed;
    return m_partNum->CalculationPartNum(m_traceHandle, rec) ? StepAnswer::Done : StepAnswer::Failed;
}

int CCooCoreCrePartData::PriSetPrtNumName(ErrRec* rec)
{
    // The lists' part numbers first: they take the first indexes.
    AVLCursor cursor;
    char name[kNameSize] = {};
    while (m_avl->GetNextAVLPartNumName(&cursor, name)) {
        int16_t index = -1;
        if (!m_partNum->SetPartNumName(m_traceHandle, name, &index, rec)) return 0;
        // GetNextAVLPartNumName has already moved the cursor past the entry it returned, so entry
        // - 1 addresses that entry.
        const AVLCursor read{cursor.avl, static_cast<int16_t>(cursor.entry - 1)};
        if (!m_avl->SetAVLPartNumIdxAtCursor(read, index, rec)) return 0;
    }
    int16_t feeders = 0;
    if (!m_feeder->GetProgFeederCnt(&feeders, rec)) return 0;
    // The feeders' part numbers are registered after the list entries, and each index is written
    // back to its feeder.
    for (int16_t i = 0; i < feeders; ++i) {
        int16_t index = -1;
        if (!m_feeder->GetProgFdrPartNum(i, name, rec) || !m_partNum->SetPartNumName(m_traceHandle, name, &index, rec) ||
            !m_feeder->SetPrgdFdrPrtNumIndex(i, index, rec))
            return 0;
    }
    return 1;
}

int CCooCoreCrePartData::PriSetPrtNumDt(const PartBuild& b, ErrRec* rec)
{
    int16_t total = 0;
    if (!m_partNum->GetProgTotalPartNum(&total, rec)) return 0;
    // Blocks are read in the unit's index order, and each record is stored at its index n.
    for (int16_t n = 0; n < total; ++n) {
        char name[kNameSize] = {};
        if (!m_partNum->GetProgPartNum(n, name, rec)) return 0;
        TraceName("---- Part Number ----", name);
        const BlockResult r = PriReadNamedBlock(kPartNumBlock, b.job, name, m_partNumName, [&](int32_t data, ErrRec* e) {
            return m_partNum->SetPartNumData(m_traceHandle, n, data, e);
        }, rec);
        if (r == BlockResult::Stopped) return 0;
    }
    return 1;
}

// Reads the record of one part number again with the update row. It returns 1 when the block was
// skipped and 0 only when the stage would stop.
int CCooCoreCrePartData::PriSetPrtNumOneDt(int32_t job, int16_t part, ErrRec* rec)
{
    char name[kNameSize] = {};
    if (!m_partNum || !m_partNum->GetProgPartNum(part, name, rec)) return 0;
    TraceName("---- Part Number ----", name);
    const BlockResult r = PriReadNamedBlock(kPartNumUpdateBlock, job, name, m_partNumName, [&](int32_t data, ErrRec* e) {
        return m_partNum->SetPartNumData(m_traceHandle, part, data, e);
    }, rec);
    return r == BlockResult::Stopped ? 0 : 1;
}

// ---- Stage 4: packages ------------------------------------------------------------------------

StepAnswer CCooCoreCrePartData::PriPrtPckDt(const PartBuild& b, ErrRec* rec)
{
    if (!m_partNum || !m_package) return StepAnswer::Failed;
    // The package unit is allocated with the same distinct part-number count, before any package
    // names are registered.
    const int n = CountAllPartNum(rec);
    if (n < 0 || !m_package->AllocatePartPackage(m_traceHandle, n, rec)) {
        ChkTrace("PriAlcPrtPck PrgNG");
        return StepAnswer::Failed;
    }
    if (!PriSetPrtPckName(rec)) return StepAnswer::Failed;
    int16_t packages = 0;
    if (!m_partNum->GetProgTotalPartPackage(&packages, rec)) return StepAnswer::Failed;
    // The loop bound comes from the part-number unit's package total, while the names come from
    // the package unit.
    for (int16_t p = 0; p < packages; ++p) {
        char name[kNameSize] = {};
        if (!m_package->GetProgPackageName(p, name, rec)) return StepAnswer::Failed;
        if (!PriSetPrtPckDt3(b.job, p, name, rec)) return StepAnswer::Failed;
    }
    return StepAnswer::Done;
}

// Registers the package name of each part number in the package unit and stores the returned
// package index back in that part number.
int CCooCoreCrePartData::PriSetPrtPckName(ErrRec* rec)
{
    int16_t total = 0;
    if (!m_partNum->GetProgTotalPartNum(&total, rec)) return 0;
    for (int16_t n = 0; n < total; ++n) {
        char name[kNameSize] = {};
        int16_t index = -1;
        if (!m_partNum->GetProgPackageName(n, name, rec) || !m_package->SetPartPackName(m_traceHandle, name, &index, rec) ||
            !m_partNum->SetProgPartPackageIdx(n, index, rec)) {
            ChkTrace("PriSetPrtPckName PrgNG");
            return 0;
        }
    }
    return 1;
}

int CCooCoreCrePartData::PriSetPrtPckDt3(int32_t job, int p, const char* name, ErrRec* rec)
{
    if (!m_package) return 0;
    // Stores the block's data at package index p; a skipped block still returns 1.
    const BlockResult r = PriReadNamedBlock(kPackageBlock, job, name, m_packageName, [&](int32_t data, ErrRec* e) {
        return m_package->SetPartPackDt(m_traceHandle, data, p, e);
    }, rec);
    return r == BlockResult::Stopped ? 0 : 1;
}
