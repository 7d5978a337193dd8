// The unit, its record and the reading of the machine configuration.
#include "CUnitCoreModuleData.h"

#include <cstdio>
#include <iterator>
#include <new>
#include <string>

#include "CUnitCoreLineConfigData.h"
#include "ChkTrace.h"
#include "Findings.h"
#include "MachineAnswers.h"
#include "JobAccess.h"
#include "ModuleItemTables.h"
#include "StrCmpNoCase.h"

using namespace moduleitems;

namespace {


// Machine sections are read item by item with this access kind, while the needle sections below
// are walked record by record with the other.
constexpr JobIfAccessKind kMachineAccess = JOBIF_ACCESS_ITEMS;  // GENERAL, PROCESS, MODULES
constexpr JobIfAccessKind kNeedleAccess = JOBIF_ACCESS_RECORDS;  // NEEDLESETUP, NEEDLEAVAIL
// Value buffer size for NeedleId and NeedleName. The walk buffers and the readers' bufferSize
// share it, so a read value always fits the local array.
constexpr uint32_t kNeedleIdSize = 36;

// Takes a std::string so callers can join a step name and a suffix such as " PrgOK" in one
// expression.
void Trace(const std::string& text) { ChkTrace(text.c_str()); }

// "CUnitCoreModuleData %d" with a position number.
void TracePosition(const char* className, unsigned line)
{
    // snprintf cuts a long class name to fit the 96-byte buffer instead of overrunning it.
    char text[96];
    std::snprintf(text, sizeof text, "%s %d", className, static_cast<int>(line));
    ChkTrace(text);
}

// ItemLine maps kinds 1, 2, 8 and 9 to this line's tables and 6 and 7 to the other line's. Any
// other kind matches neither, so no item table is chosen.
bool IsThisLineKind(int32_t kind) { return kind == 1 || kind == 2 || kind == 8 || kind == 9; }
bool IsOtherLineKind(int32_t kind) { return kind == 6 || kind == 7; }

// Head type values 101 and 102 are the glue heads. PriSetGlueNeedleData reads the needle sections
// only when HeadType1 or HeadType2 has one of them.
bool IsGlueHead(int16_t head) { return head == 101 || head == 102; }

}  // namespace

CUnitCoreModuleData::CUnitCoreModuleData(int unitIndex) : UnitCore(unitIndex) {}

// Caches the program area that Rec() and PriAllocateMono use; always answers 1.
int CUnitCoreModuleData::Init()
{
    m_prgArea = GetPrgArea();
    return 1;
}

// The record pointer holds only while the area's generation still equals the one stamped at
// allocation. Every caller in this file must therefore handle nullptr.
ModuleRec* CUnitCoreModuleData::Rec() const
{
    // A record of a program area emptied since (the next download) is gone.
    if (!m_record || !m_prgArea || m_prgArea->GetGeneration() != m_recordGeneration) return nullptr;
    return m_record;
}

// Asks the line configuration unit of the own job area for the program's machine type. If that
// unit has no instance, the answer stays MACHINE_TYPE_NONE. The local ErrRec is dropped, so any
// error from the call is not passed on.
int16_t CUnitCoreModuleData::LineMachineType() const
{
    int16_t type = MACHINE_TYPE_NONE;
    ErrRec e;
    if (CUnitCoreLineConfigData* line = CUnitCoreLineConfigData::GetInstance(m_eOwnJobArea))
        line->GetProgMachineType(&type, &e);
    return type;
}

// Only forgets the record pointer, leaving the block in the program area, and resets the three
// per-build flags. The argument is ignored.
int CUnitCoreModuleData::ClearInsideData(int16_t)
{
    m_record = nullptr;
    m_dupSeqMode = 0;
    m_product2SeqUsed = 0;
    m_largePartReported = 0;
    return 1;
}

// Falls back to GetPrgArea when Init has not run. On success the block is built in place,
// initialised by InitModuleRec and stamped with the area's generation so Rec() accepts it. On
// failure m_record is left unchanged and ModuleIndexOrMemory is set.
int CUnitCoreModuleData::PriAllocateMono(ErrRec* rec)
{
    if (!m_prgArea) m_prgArea = GetPrgArea();
    void* block = AllocFromArea(sizeof(ModuleRec), m_prgArea);
    if (!block) {
        ErrSet(rec, Finding::ModuleIndexOrMemory, 0);
        TracePosition(m_className, __LINE__);
        ChkTrace("PriAllocateMono PrgNG");
        return 0;
    }
    m_record = InitModuleRec(new (block) ModuleRec);
    m_recordGeneration = m_prgArea->GetGeneration();
    ChkTrace("PriAllocateMono PrgOK");
    return 1;
}

// ---- The build ---------------------------------------------------------------------------

StepAnswer CUnitCoreModuleData::CreateModuleData(int traceId, int32_t data, ErrRec* rec)
{
    // A local ErrRec lets every helper below write findings even when the caller passed none.
    ErrRec local;
    if (!rec) rec = &local;
    auto fail = [&](const char* text) {
        ChkTraceReturn(traceId, 0, text);
        return StepAnswer::Failed;
    };
    // The kind, and with it the item tables, follows the line of this
    // download, not the one of the unit's first build.
    int32_t kind = 0, third = 0, info = 0;
    if (!GetModuleInfoStub(m_traceHandle, &kind, &info, &third, rec)) return fail("CreateModuleData PrgNG1");
    // Set before any section is read, because ItemLine, and through it the item tables, depend on
    // m_moduleKind. A ZEP line machine gives this line's kind; any other type gives the other
    // line's kind.
    m_moduleKind = LineMachineType() == MACHINE_TYPE_ZEP ? MODULE_KIND_THIS_LINE : MODULE_KIND_OTHER_LINE;

    // The order matters. The record must exist before setters write into it. The glue needle step
    // comes last because it tests HeadType1/HeadType2, which the module sections fill in.
    if (!PriAllocateMono(rec)) return fail("CreateModuleData PrgNG2");
    if (!PriSetGeneMonoDt(data, rec)) return fail("CreateModuleData PrgNG3");
    if (!PriSetProcMonoDt(data, rec)) return fail("CreateModuleData PrgNG4");
    const int module = PriSetModulelMonoDt(data, rec);
    // The module step uses its own convention: 0 for success, MODULE_SKIPPED to pass the unit
    // through without failure, anything else for failure.
    if (module == MODULE_SKIPPED) return StepAnswer::PassThrough;
    if (module != 0) return fail("CreateModuleData PrgNG5");
    if (!PriSetGlueNeedleData(data, rec)) return fail("CreateModuleData PrgNG6");

    // The ModuleType just read from the module GENERAL section overrides the line-based kind. Any
    // value other than 1 or 2 keeps it.
    if (m_record->ModuleType == 1) m_moduleKind = MODULE_KIND_THIS_LINE;
    if (m_record->ModuleType == 2) m_moduleKind = MODULE_KIND_THIS_LINE_K7;
    ChkTraceReturn(traceId, 0, "CreateModuleData PrgOK");
    return StepAnswer::Done;
}

// ---- Machine sections ---------------------------------------------------------------------

uint8_t CUnitCoreModuleData::ItemLine() const
{
    // An answer of 0 marks an unknown kind. The table readers then report ModuleNullData.
    if (IsOtherLineKind(m_moduleKind)) return ITEM_OTHER_LINE;
    return IsThisLineKind(m_moduleKind) ? ITEM_THIS_LINE : 0;
}

// A data handle of 0 counts as success without reading. Otherwise the path is opened as an
// essential section, and missingCode is reported when it is absent. A ReadFailed outcome gives 0.
// Other outcomes return ReadSection's answer, and only Done also traces " PrgOK".
int CUnitCoreModuleData::PriReadMachineSection(int32_t data, const char* path, const char* step,
                                               Finding::Code missingCode,
                                               int (CUnitCoreModuleData::*reader)(int32_t, int32_t, ErrRec*),
                                               ErrRec* rec)
{
    if (!data) {
        Trace(std::string(step) + " PrgOK0");
        return 1;
    }
    const SectionRead s{.path = path, .accessKind = kMachineAccess, .step = step, .essential = 1,
                        .missingCode = missingCode};
    SectionOutcome outcome = SectionOutcome::Done;
    const int answer = ItemTableReader::ReadSection(
        *this, data, s, rec, [&](int32_t section, ErrRec* r) { return (this->*reader)(data, section, r) ? 1 : 0; },
        &outcome);
    if (outcome == SectionOutcome::ReadFailed) {
        Trace(std::string(step) + " PrgNG3");
        return 0;
    }
    if (outcome == SectionOutcome::Done) Trace(std::string(step) + " PrgOK");
    return answer;
}

int CUnitCoreModuleData::PriSetGeneMonoDt(int32_t data, ErrRec* rec)
{
    return PriReadMachineSection(data, "MACHINECONFIG.GENERAL", "PriSetGeneMonoDt", Finding::ModuleNoGeneralSection,
                                 &CUnitCoreModuleData::PriSetGeneMonoDt2, rec);
}

int CUnitCoreModuleData::PriSetProcMonoDt(int32_t data, ErrRec* rec)
{
    // Checks data here with its own trace text before PriReadMachineSection repeats the same
    // check.
    if (!data) {
        ChkTrace("PriSetProcessMono PrgOK0");
        return 1;
    }
    return PriReadMachineSection(data, "MACHINECONFIG.PROCESS", "PriSetProcMonoDt", Finding::ModuleNoProcessSection,
                                 &CUnitCoreModuleData::PriSetProcMono2, rec);
}

namespace {

// Shared options for the machine item readers: 32-byte values, readFailAnswer 1 and ModuleNullData
// when an entry has no setter. Only the reader name and failSuffix differ per caller.
ItemReadOptions MachineReader(const char* name, const char* failSuffix)
{
    ItemReadOptions o;
    o.readerName = name;
    o.bufferSize = 32;
    o.accessKind = kMachineAccess;
    o.failSuffix = failSuffix;
    o.readFailAnswer = 1;
    o.noSetterCode = Finding::ModuleNullData;
    return o;
}

}  // namespace

int CUnitCoreModuleData::PriSetGeneMonoDt2(int32_t data, int32_t section, ErrRec* rec)
{
    static constexpr const char* kName = "PriSetGeneMonoDt2";
    // A zero data or section handle is treated as nothing to read and counts as success.
    if (!data || !section) {
        Trace(std::string(kName) + " PrgOK0");
        return 1;
    }
    const uint8_t line = ItemLine();
    if (!line) {
        // Keeps the SubErrCode already in rec, or passes 0 when rec is null.
        ErrSet(rec, Finding::ModuleNullData, rec ? rec->SubErrCode : 0);
        TracePosition(m_className, __LINE__);
        return 0;
    }
    ItemTableReader reader(*this, data, section, MachineReader(kName, " PrgNG2"));
    // Each entry of the line's GENERAL table is handed, with its value and found flag, to
    // PriSetGeneralItem by item id.
    return reader.ReadTable(GeneralItems().Entries(line), rec,
                            [&](const ItemTableEntry& e, const char* v, int found, ErrRec* r) {
                                return PriSetGeneralItem(e.id, v, found, r);
                            });
}

int CUnitCoreModuleData::PriSetProcMono2(int32_t data, int32_t section, ErrRec* rec)
{
    // Uses one PROCESS table for every kind, with no line choice and no zero-handle check of its
    // own. PriSetProcMonoDt has already tested data.
    ItemTableReader reader(*this, data, section, MachineReader("PriSetProcMono2", " PrgNG3"));
    return reader.ReadTable(ProcessItems().Entries(), rec, [&](const ItemTableEntry& e, const char* v, int found, ErrRec* r) {
        return PriSetProcessItem(e.id, v, found, r);
    });
}

// ---- The module's sections ------------------------------------------------------------------

int CUnitCoreModuleData::PriSetModulelMonoDt(int32_t data, ErrRec* rec)
{
    // Answers 0 for success, including when data is 0. Answers -1 for failure, or MODULE_SKIPPED
    // when a module GENERAL item asks to skip. This differs from the 1-for-success helpers around
    // it.
    static constexpr const char* kStep = "PriSetModulelMonoDt";
    if (!data) {
        Trace(std::string(kStep) + " PrgOK0");
        return 0;
    }
    int n = 0;
    if (!GetCurModuleNum(Finding::ModuleNoModuleNumber, 0, &n, 0)) {
        Trace(std::string(kStep) + " PrgNG1");
        return -1;
    }
    char path[64];
    std::snprintf(path, sizeof path, "Prg MyModuleNo [%d]", n);
    ChkTrace(path);
    const int16_t moduleNo = static_cast<int16_t>(n);

    // The module number becomes the single argument for findings only when it is nonzero. For n =
    // 3 the path is "MACHINECONFIG.MODULES.3.GENERAL" with args {"3"} and argCount 1; for n = 0,
    // argCount is 0.
    char number[16];
    std::snprintf(number, sizeof number, "%d", static_cast<int>(moduleNo));
    const char* args[] = {number};
    const int16_t argCount = moduleNo != 0 ? 1 : 0;
    SectionOutcome outcome = SectionOutcome::Done;

    std::snprintf(path, sizeof path, "MACHINECONFIG.MODULES.%d.GENERAL", n);
    const SectionRead general{.path = path, .accessKind = kMachineAccess, .step = kStep, .essential = 1,
                              .missingCode = Finding::ModuleNoModuleSection, .argCount = argCount, .args = args};
    int answer = ItemTableReader::ReadSection(*this, data, general, rec, [&](int32_t section, ErrRec* r) {
        // PriSetMdlMonoDt2 reports success as 0, so it is mapped to ReadSection's 1. Both -1 and
        // MODULE_SKIPPED pass through unchanged.
        const int general = PriSetMdlMonoDt2(data, section, r);
        return general == 0 ? 1 : general;
    }, &outcome);
    // NotOpened answers 0, which CreateModuleData takes as success and continues with the needles.
    if (outcome == SectionOutcome::NotOpened) return 0;
    if (outcome == SectionOutcome::ReadFailed) {
        // A skip requested by an item arrives as a failed read carrying MODULE_SKIPPED. It is
        // passed up instead of being traced as an error.
        if (answer == MODULE_SKIPPED) return MODULE_SKIPPED;
        Trace(std::string(kStep) + " PrgNG4");
        return -1;
    }
    // A close failure counts as success only when the section's reader itself answered 1.
    if (outcome == SectionOutcome::CloseFailed) return answer == 1 ? 0 : -1;

    // The other line's modules may go without a PROCESS section.
    std::snprintf(path, sizeof path, "MACHINECONFIG.MODULES.%d.PROCESS", n);
    // For kinds 6 and 7 a missing PROCESS section is taken as empty. Every other kind reports
    // ModuleNoModuleSection.
    const SectionRead process{.path = path, .accessKind = kMachineAccess, .step = kStep, .essential = 1,
                              .missingCode = Finding::ModuleNoModuleSection, .argCount = argCount, .args = args,
                              .missing = IsOtherLineKind(m_moduleKind) ? MissingSection::Empty
                                                                       : MissingSection::Report};
    answer = ItemTableReader::ReadSection(
        *this, data, process, rec, [&](int32_t section, ErrRec* r) { return PriSetMdlMonoDt3(data, section, r) ? 1 : 0; },
        &outcome);
    if (outcome == SectionOutcome::NotOpened) return 0;
    if (outcome == SectionOutcome::ReadFailed) {
        Trace(std::string(kStep) + " PrgNG4");
        return -1;
    }
    if (outcome == SectionOutcome::CloseFailed) return answer == 1 ? 0 : -1;
    Trace(std::string(kStep) + " PrgOK");
    return 0;
}

// Uses the same 0 / -1 / MODULE_SKIPPED convention as PriSetModulelMonoDt. Zero handles answer 0,
// which is success.
int CUnitCoreModuleData::PriSetMdlMonoDt2(int32_t data, int32_t section, ErrRec* rec)
{
    static constexpr const char* kName = "PriSetMdlMonoDt2";
    if (!data || !section) {
        Trace(std::string(kName) + " PrgOK0");
        return 0;
    }
    const uint8_t line = ItemLine();
    if (!line) {
        ErrSet(rec, Finding::ModuleNullData, rec ? rec->SubErrCode : 0);
        TracePosition(m_className, __LINE__);
        return -1;
    }
    ItemTableReader reader(*this, data, section, MachineReader(kName, " PrgNG2"));
    const int answer =
        reader.ReadTable(ModuleGeneralItems().Entries(line), rec,
                         [&](const ItemTableEntry& e, const char* v, int found, ErrRec* r) {
                             return PriSetModuleGeneralItem(e.id, v, found, r);
                         });
    // Table answer 1 becomes 0. A MODULE_SKIPPED answer is kept so the caller can pass the unit
    // through. Every other answer becomes -1.
    if (answer == 1) return 0;
    return answer == MODULE_SKIPPED ? MODULE_SKIPPED : -1;
}

int CUnitCoreModuleData::PriSetMdlMonoDt3(int32_t data, int32_t section, ErrRec* rec)
{
    static constexpr const char* kName = "PriSetMdlMonoDt3";
    if (!data || !section) {
        Trace(std::string(kName) + " PrgOK0");
        return 1;
    }
    // Kinds 8 and 9 have no module PROCESS items.
    uint8_t line = 0;
    // Narrower than ItemLine: kinds 8 and 9, which ItemLine accepts, end up in the error branch
    // here with ModuleNullData.
    if (m_moduleKind == 6 || m_moduleKind == 7) {
        line = ITEM_OTHER_LINE;
    } else if (m_moduleKind == 1 || m_moduleKind == 2) {
        line = ITEM_THIS_LINE;
    } else {
        ErrSet(rec, Finding::ModuleNullData, rec ? rec->SubErrCode : 0);
        TracePosition(m_className, __LINE__);
        return 0;
    }
    ItemTableReader reader(*this, data, section, MachineReader(kName, " PrgNG3"));
    return reader.ReadTable(ModuleProcessItems().Entries(line), rec,
                            [&](const ItemTableEntry& e, const char* v, int found, ErrRec* r) {
        const bool offset = e.id == MP_STOP_POS_OFFSET_FOR_PAIR || e.id == MP_STOP_POS_OFFSET_FOR_PAIR2;
        // For kind 6, an empty value of either pair stop-position offset is accepted without
        // calling the setter, so that field keeps its earlier value.
        if (m_moduleKind == 6 && offset && !*v) return 1;
        return PriSetModuleProcessItem(e.id, v, found, r);
    });
}

// ---- Glue needles -----------------------------------------------------------------------------

int CUnitCoreModuleData::PriSetGlueNeedleData(int32_t data, ErrRec* rec)
{
    if (!data) {
        ChkTrace("PriSetGlueNeedleData PrgOK0");
        return 1;
    }
    int n = 0;
    if (!GetCurModuleNum(Finding::ModuleNoModuleNumber, 0, &n, 0)) {
        ChkTrace("PriSetGlueNeedleData PrgNG1");
        return 0;
    }
    // Without a record, or with no glue head on either head, there are no needles to read, and the
    // step succeeds.
    const ModuleRec* r = Rec();
    if (!r || (!IsGlueHead(r->HeadType1) && !IsGlueHead(r->HeadType2))) {
        ChkTrace("PriSetGlueNeedleData NoYNHead");
        return 1;
    }
    // NEEDLESETUP must come before NEEDLEAVAIL. The availability walk matches against the needle
    // names stored while reading the setup records.
    if (!PriSetGlueNeedleSetup(data, n, rec)) {
        ChkTrace("PriSetGlueNeedleData PrgNG2");
        return 0;
    }
    if (!PriSetGlueNeedleAvail(data, rec)) {
        ChkTrace("PriSetGlueNeedleData PrgNG3");
        return 0;
    }
    ChkTrace("PriSetGlueNeedleData PrgOK");
    return 1;
}

int CUnitCoreModuleData::PriSetGlueNeedleSetup(int32_t data, int moduleNo, ErrRec* rec)
{
    const SectionRead s{.path = "MACHINECONFIG.NEEDLESETUP", .accessKind = kNeedleAccess,
                        .step = "PriSetGlueNeedleSetup"};
    SectionOutcome outcome = SectionOutcome::Done;
    const int answer = ItemTableReader::ReadSection(*this, data, s, rec, [&](int32_t section, ErrRec* r) {
        return PriSetMyNeedleSetupDt(moduleNo, data, section, r) ? 1 : 0;
    }, &outcome);
    // Only a failed read is turned into 0. Other outcomes return ReadSection's answer unchanged.
    if (outcome == SectionOutcome::ReadFailed) {
        ChkTrace("PriSetGlueNeedleSetup ERR1");
        ChkTrace("PriSetGlueNeedleSetup PrgNG3");
        return 0;
    }
    return answer;
}

int CUnitCoreModuleData::PriSetMyNeedleSetupDt(int moduleNo, int32_t data, int32_t section, ErrRec* rec)
{
    static constexpr const char* kStep = "PriSetMyNeedleSetupDt";
    ItemReadOptions o;
    o.readerName = kStep;
    o.bufferSize = kNeedleIdSize;
    o.accessKind = kNeedleAccess;
    // A single reader is built per section and reused for every record of the walk.
    ItemTableReader ids(*this, data, section, o);
    return ItemTableReader::WalkRecords(*this, kStep, data, section, kNeedleAccess, 0, Finding::NoCode, rec, [&](ErrRec* r) {
        char text[kNeedleIdSize];
        int found = 0;
        // A record without NeedleId ends the walk with ModuleNoNeedleId.
        if (!ids.ReadItem("NeedleId", text, &found, r, 1, Finding::ModuleNoNeedleId)) return ItemTableReader::kWalkEnd;
        const int32_t id = ItemTextToInt(text);
        // The digits of the id select the record. For example, id 31001 gives module 3, needle
        // (31001/1000)%10 = 1 and last digit 1, so it is read into GlueNeedle[0]. Id 32002 is
        // skipped because its last digit is 2. Other modules' records are also skipped.
        const int32_t needle = (id / 1000) % 10;
        if (id / 10000 != moduleNo || (needle != 1 && needle != 2) || id % 10 != 1) return ItemTableReader::kWalkOn;
        // needle - 1 turns needle numbers 1 and 2 into GlueNeedle indexes 0 and 1.
        if (!PriSet1NeedleSetupRec(data, section, needle - 1, r)) {
            ChkTrace("PriSetMyNeedleSetupDt PrgNG5");
            return ItemTableReader::kWalkFail;
        }
        return ItemTableReader::kWalkOn;
    });
}

int CUnitCoreModuleData::PriSet1NeedleSetupRec(int32_t data, int32_t section, int needle, ErrRec* rec)
{
    ItemReadOptions o;
    o.readerName = "PriSet1NeedleSetupRec";
    o.bufferSize = 64;
    o.accessKind = kNeedleAccess;
    o.noSetterCode = Finding::ModuleNullData;
    ItemTableReader reader(*this, data, section, o);
    // Values go by item id into PriSetNeedleSetupItem for this needle index. The second callback
    // answers true only for the pressure delay timer when this needle's LiquidType is negative.
    const int answer = reader.ReadTable(
        NeedleSetupItems().Entries(), rec,
        [&](const ItemTableEntry& e, const char* v, int, ErrRec* r) { return PriSetNeedleSetupItem(needle, e.id, v, r); },
        [&](const ItemTableEntry& e) {
            // The record's own LiquidType, read just before, decides.
            const ModuleRec* m = Rec();
            return e.id == NS_PRESSURE_DELAY_TIMER && m && m->GlueNeedle[needle].LiquidType < 0;
        });
    // Any table answer other than exactly 1 counts as failure.
    return answer == 1 ? 1 : 0;
}

int CUnitCoreModuleData::PriSetGlueNeedleAvail(int32_t data, ErrRec* rec)
{
    const ModuleRec* m = Rec();
    // If neither needle got a name from NEEDLESETUP, no availability record can match, so the
    // section is not opened.
    if (!m || (!m->GlueNeedle[0].NeedleName[0] && !m->GlueNeedle[1].NeedleName[0])) return 1;
    const SectionRead s{.path = "MACHINECONFIG.NEEDLEAVAIL", .accessKind = kNeedleAccess,
                        .step = "PriSetGlueNeedleAvail"};
    SectionOutcome outcome = SectionOutcome::Done;
    const int answer = ItemTableReader::ReadSection(
        *this, data, s, rec, [&](int32_t section, ErrRec* r) { return PriSetMyNeedleAvailDt(data, section, r) ? 1 : 0; },
        &outcome);
    if (outcome == SectionOutcome::ReadFailed) {
        ChkTrace("PriSetGlueNeedleAvail PrgNG3");
        return 0;
    }
    return answer;
}

int CUnitCoreModuleData::PriSetMyNeedleAvailDt(int32_t data, int32_t section, ErrRec* rec)
{
    static constexpr const char* kStep = "PriSetMyNeedleAvailDt";
    ItemReadOptions o;
    o.readerName = kStep;
    o.bufferSize = kNeedleIdSize;
    o.accessKind = kNeedleAccess;
    ItemTableReader names(*this, data, section, o);
    return ItemTableReader::WalkRecords(*this, kStep, data, section, kNeedleAccess, 0, Finding::NoCode, rec, [&](ErrRec* r) {
        char name[kNeedleIdSize];
        int found = 0;
        // A record without NeedleName ends the walk with ModuleAvailNeedleName.
        if (!names.ReadItem("NeedleName", name, &found, r, 1, Finding::ModuleAvailNeedleName))
            return ItemTableReader::kWalkEnd;
        // An empty name is recorded as an item-value API error and also ends the walk.
        if (!name[0]) {
            SetJobApiError("KncJobLocalGetItemValue", __LINE__, r, nullptr);
            ReportErrorNGNoArg(kStep, r);
            return ItemTableReader::kWalkEnd;
        }
        return PriMatchNeedleAvail(data, section, name, r) ? ItemTableReader::kWalkOn : ItemTableReader::kWalkFail;
    });
}

// Compares the name case-insensitively with each needle slot. A record whose name equals both
// needles' names fills both. Rec() is fetched afresh on each pass, and a missing record goes to
// PriNoRecord.
int CUnitCoreModuleData::PriMatchNeedleAvail(int32_t data, int32_t section, const char* needleName, ErrRec* rec)
{
    for (int needle = 0; needle < kModuleNeedles; ++needle) {
        const ModuleRec* m = Rec();
        if (!m) return PriNoRecord("PriMatchNeedleAvail", rec);
        if (StrCmpNoCase(m->GlueNeedle[needle].NeedleName, needleName) != 0) continue;
        if (!PriSet1NeedleAvailRec(data, section, needle, rec)) return 0;
    }
    return 1;
}

int CUnitCoreModuleData::PriSet1NeedleAvailRec(int32_t data, int32_t section, int needle, ErrRec* rec)
{
    ItemReadOptions o;
    o.readerName = "PriSet1NeedleAvailRec";
    o.bufferSize = 32;
    o.accessKind = kNeedleAccess;
    o.noSetterCode = Finding::ModuleNullData;
    ItemTableReader reader(*this, data, section, o);
    // Values go by item id into PriSetNeedleAvailItem. The second callback answers true only for
    // the needle interval when this needle's NeedleType is 1.
    const int answer = reader.ReadTable(
        NeedleAvailItems().Entries(), rec,
        [&](const ItemTableEntry& e, const char* v, int, ErrRec* r) { return PriSetNeedleAvailItem(needle, e.id, v, r); },
        [&](const ItemTableEntry& e) {
            const ModuleRec* m = Rec();
            return e.id == NA_NEEDLE_INTERVAL && m && m->GlueNeedle[needle].NeedleType == 1;
        });
    // 2: the needle is not available; the rest of the record is not read.
    return answer == ITEM_GO_ON || answer == ITEM_END_RECORD ? 1 : 0;
}
