/*
 * Shared failure handling of the program-creation classes. A failed job access is traced with the
 * class name and line, its status is moved into SubErrCode and replaced by a finding code, and the
 * record is raised as an error report and cleared. The access handlers choose between tolerating
 * an absent block, reporting a missing-data code and reporting an access failure. The release
 * handlers only trace when the record already holds a finding, so that finding stays in place. The
 * reporting operations answer 1, so a caller learns of a failure only through the record and the
 * traces.
 */
#include "BCooProdProg.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "EngineServices.h"
#include "ChkTrace.h"
#include "NumericHelpers.h"
#include "ReportParams.h"
#include "TraceText.h"

namespace {

// A null text array forces the count to 0, so a count is never read without texts. The record is
// raised only when present and is then cleared, so the step's caller finds no pending error.
int Report(int16_t count, const char* const* texts, ErrRec* rec)
{
    ReportParams params = ReportParams::FromTexts(texts ? count : 0, texts);
    if (rec)
        RaiseErrorReport(rec, params);
    ErrClear(rec);
    return 1;
}

}  // namespace

// The two texts are joined by one space: name "PriMakeBoardData" and suffix "PrgNG" trace
// "PriMakeBoardData PrgNG".
void CooTrace(const char* name, const char* suffix) { ChkTrace((TraceTextOf(name) + " " + TraceTextOf(suffix)).c_str()); }

BCooProdProg::BCooProdProg(const char* className, int32_t index, uint16_t traceId1, uint16_t traceId2)
    : m_className(className),
      m_index(index),
      m_traceId1(traceId1),
      m_traceId2(traceId2),
      m_traceHandle(static_cast<int16_t>(ReturnZero()))
{
}

void BCooProdProg::TraceClassLine(unsigned line, bool cut) const
{
    const std::string text = TraceTextOf(m_className) + " [" + std::to_string(line) + "]";
    ChkTrace((cut ? TraceCutText(text, 30) : text).c_str());
}

bool BCooProdProg::IsAbsentBlock(const ErrRec* rec)
{
    // Only the low byte of ErrCode is the access status. A null record counts as status 0, which
    // is neither absent status.
    const uint32_t st = rec ? rec->ErrCode & 0xFF : 0;
    return st == kCooStNoBlock || st == kCooStNoItem;
}

// Unlike IsAbsentBlock, kCooStNoItem does not count as absent here, and a null record is never
// absent.
bool BCooProdProg::IsAbsentData(const ErrRec* rec) { return rec && (rec->ErrCode & 0xFF) == kCooStNoBlock; }

void BCooProdProg::SetJobApiError(const char* apiName, unsigned line, Finding::Code code, ErrRec* rec,
                                  const ErrRec* api)
{
    ChkTrace(TraceCutText("!!!!! " + TraceTextOf(apiName), 30).c_str());
    TraceClassLine(line, true);
    // When the access wrote its status into a separate record, that status is kept; otherwise
    // rec's own status is used. SubErrCode is copied before ErrCode is overwritten, because source
    // may be rec itself.
    const ErrRec* source = api ? api : rec;
    ChkTraceErrCodes(source);
    if (!rec) return;
    rec->SubErrCode = source->ErrCode;
    rec->ErrCode = code;
}

void BCooProdProg::SetErrorText(const char* name, unsigned line, Finding::Code code, const char* text, ErrRec* rec)
{
    ChkTrace(TraceCutText("!!!!! " + TraceTextOf(name), 30).c_str());
    TraceClassLine(line, true);
    // Code 0 leaves ErrCode as it is, so a call that only traces text keeps an earlier finding.
    if (rec && code != 0) rec->ErrCode = code;
    if (text && *text) ChkTrace(TraceCutText(text, 30).c_str());
    ChkTraceErrCodes(rec);
}

int BCooProdProg::ReportErrorNGNoArg(const char* name, ErrRec* rec)
{
    ChkTrace((TraceCutText(TraceTextOf(name), 24) + " PrgNG").c_str());
    return Report(0, nullptr, rec);
}

int BCooProdProg::ReportErrorNGNoArgLine(const char* name, unsigned line, ErrRec* rec)
{
    TraceClassLine(line, false);
    return ReportErrorNGNoArg(name, rec);
}

int BCooProdProg::ReportErrorNG(const char* name, int16_t count, const char* const* texts, ErrRec* rec)
{
    ChkTrace((TraceCutText(TraceTextOf(name), 24) + " PrgNG").c_str());
    return Report(count, texts, rec);
}

// A failed release step: reported unless the record already holds a finding.
static int HandleReleaseError(BCooProdProg& prog, const char* apiName, const char* name, unsigned line, Finding::Code code,
                              ErrRec* rec, const ErrRec* apiRec)
{
    // A null record, or one that already holds a finding, gets only the short PrgNG trace and
    // answers 0. The earlier finding is therefore not replaced by the release failure.
    if (!rec || rec->ErrCode != 0) {
        CooTrace(name, "PrgNG");
        return 0;
    }
    prog.SetJobApiError(apiName, line, code, rec, apiRec);
    return prog.ReportErrorNGNoArg(name, rec);
}

int BCooProdProg::HandleCloseDataError(const char* name, unsigned line, Finding::Code code, ErrRec* rec,
                                       const ErrRec* closeRec)
{
    return HandleReleaseError(*this, "KncJobLocalCloseData", name, line, code, rec, closeRec);
}

int BCooProdProg::HandleFreeFilterIdError(const char* name, unsigned line, Finding::Code code, ErrRec* rec,
                                          const ErrRec* freeRec)
{
    return HandleReleaseError(*this, "KncJobFreeFilterId", name, line, code, rec, freeRec);
}

int BCooProdProg::HandleAccessError(bool absent, const char* apiName, int essential, const char* name,
                                    unsigned line, Finding::Code missingCode, Finding::Code failureCode, int16_t count,
                                    const char* const* texts, ErrRec* rec, const char* absentClass,
                                    const char* toleratedTrace)
{
    // Without a record nothing can be set or reported, and the step is answered 1.
    if (!rec) return 1;
    if (!absent) {
        SetJobApiError(apiName, line, failureCode, rec);
        return ReportErrorNGNoArg(name, rec);
    }
    // For an absent block, SubErrCode is cleared on both the tolerated and the essential path.
    rec->SubErrCode = 0;
    // Non-essential absence is not an error: ErrCode is cleared and only the tolerated trace is
    // written. By default this is the name cut to 25 characters plus " NoDt", e.g.
    // "PriMakeGroupDeviceData NoDt".
    if (!essential) {
        rec->ErrCode = 0;
        ChkTrace(toleratedTrace ? toleratedTrace : (TraceCutText(TraceTextOf(name), 25) + " NoDt").c_str());
        return 1;
    }
    // Essential absence reports missingCode with the caller's texts. It is first traced with the
    // absent class, or this class when none is given, and the line.
    rec->ErrCode = missingCode;
    ChkTrace((TraceTextOf(absentClass ? absentClass : m_className) + " " + std::to_string(line)).c_str());
    return ReportErrorNG(name, count, texts, rec);
}

int BCooProdProg::HandleReadBlockError(int essential, const char* name, unsigned line, Finding::Code missingCode,
                                       Finding::Code failureCode, int16_t count, const char* const* texts, ErrRec* rec)
{
    return HandleAccessError(IsAbsentBlock(rec), "ReadBlock or ReadBlockFilter", essential, name, line, missingCode,
                             failureCode, count, texts, rec);
}

int BCooProdProg::HandleCreateDataError(int essential, const char* name, unsigned line, Finding::Code missingCode,
                                        Finding::Code failureCode, int16_t count, const char* const* texts,
                                        ErrRec* rec)
{
    return HandleAccessError(IsAbsentData(rec), "KncJobLocalCreateData", essential, name, line, missingCode,
                             failureCode, count, texts, rec);
}

int BCooProdProg::CountPartsCameras(int* count, const void*, ErrRec*)
{
    // The answer is always 2; the camera list and the record are not read.
    if (count) *count = 2;
    return 1;
}
