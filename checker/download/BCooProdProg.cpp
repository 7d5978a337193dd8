/*
 * Shared error handling and tracing for the download creators. A job-access fault becomes an
 * ErrRec code pair: the creator's code goes in ErrCode and the access's code in SubErrCode. It is
 * traced with the class name and a trace number, then handed to the data-check engine's error
 * report. A missing block or missing local data is told apart from other faults by the low byte of
 * ErrCode, and the caller's essential flag decides whether it is an error. Report clears the
 * record after composing, so the caller carries on with an empty ErrRec after any reported fault.
 */
#include "BCooProdProg.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "CDataCheckEngine.h"
#include "ChkTrace.h"
#include "NumericHelpers.h"
#include "ReportParams.h"

namespace {

std::string Text(const char* text) { return text ? text : ""; }

std::string Cut(const std::string& text, size_t n) { return text.size() > n ? text.substr(0, n) : text; }

void TraceCodes(const ErrRec* rec)
{
    char line[64];
    std::snprintf(line, sizeof line, "  ErrCode   = %08" PRIx32, rec ? rec->ErrCode : 0);
    ChkTrace(line);
    std::snprintf(line, sizeof line, "  SubErrCode= %08" PRIx32, rec ? rec->SubErrCode : 0);
    ChkTrace(line);
}

int Report(int16_t count, const char* const* texts, ErrRec* rec)
{
    ReportParams params;
    // Clamps count to 0..kMax, so -3 gives no texts and a count above kMax keeps only the first
    // kMax texts; a null texts array gives count 0 whatever count says.
    const int16_t n = count < 0 ? 0 : count > ReportParams::kMax ? ReportParams::kMax : count;
    if (texts)
        for (int16_t i = 0; i < n; ++i) params.p[i] = texts[i];
    params.count = texts ? n : 0;
    // The report is composed only when both the record and the engine instance exist; the record
    // is cleared either way and the answer is always 1.
    if (rec)
        if (CDataCheckEngine* engine = CDataCheckEngine::GetInstance()) engine->ComposeErrorReport(rec, params);
    ErrClear(rec);
    return 1;
}

}  // namespace

void CooTrace(const char* name, const char* suffix) { ChkTrace((Text(name) + " " + Text(suffix)).c_str()); }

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
    // Gives, for example, "CCooCoreCreMachineConfig [912]"; cut keeps its first 30 characters.
    const std::string text = Text(m_className) + " [" + std::to_string(line) + "]";
    ChkTrace((cut ? Cut(text, 30) : text).c_str());
}

bool BCooProdProg::IsAbsentBlock(const ErrRec* rec)
{
    // Only the low byte of ErrCode is the access status; a null record gives status 0.
    const uint32_t st = rec ? rec->ErrCode & 0xFF : 0;
    return st == kCooStNoBlock || st == kCooStNoItem;
}

bool BCooProdProg::IsAbsentData(const ErrRec* rec) { return rec && (rec->ErrCode & 0xFF) == kCooStNoBlock; }

void BCooProdProg::SetJobApiError(const char* apiName, unsigned line, uint32_t code, ErrRec* rec,
                                  const ErrRec* api)
{
    ChkTrace(Cut("!!!!! " + Text(apiName), 30).c_str());
    TraceClassLine(line, true);
    const ErrRec* source = api ? api : rec;
    TraceCodes(source);
    if (!rec) return;
    // SubErrCode is taken before ErrCode is overwritten, so without a separate api record the
    // record's own previous code moves down: ErrCode 0x0305 with code 0x210A leaves ErrCode 0x210A
    // and SubErrCode 0x0305. Source is null only when rec is, which returned above.
    rec->SubErrCode = source->ErrCode;
    rec->ErrCode = code;
}

void BCooProdProg::SetErrorText(const char* name, unsigned line, uint32_t code, const char* text, ErrRec* rec)
{
    ChkTrace(Cut("!!!!! " + Text(name), 30).c_str());
    TraceClassLine(line, true);
    if (rec && code != 0) rec->ErrCode = code;
    if (text && *text) ChkTrace(Cut(text, 30).c_str());
    TraceCodes(rec);
}

int BCooProdProg::ReportErrorNGNoArg(const char* name, ErrRec* rec)
{
    // The name is cut to 24 characters so the line with its suffix stays within 30.
    ChkTrace((Cut(Text(name), 24) + " PrgNG").c_str());
    return Report(0, nullptr, rec);
}

int BCooProdProg::ReportErrorNGNoArgLine(const char* name, unsigned line, ErrRec* rec)
{
    TraceClassLine(line, false);
    return ReportErrorNGNoArg(name, rec);
}

int BCooProdProg::ReportErrorNG(const char* name, int16_t count, const char* const* texts, ErrRec* rec)
{
    ChkTrace((Cut(Text(name), 24) + " PrgNG").c_str());
    return Report(count, texts, rec);
}

int BCooProdProg::HandleCloseDataError(const char* name, unsigned line, uint32_t code, ErrRec* rec,
                                       const ErrRec* closeRec)
{
    // A close fault is reported only when the work before it succeeded; when rec is null or
    // already holds an error, the earlier fault stands and 0 tells the caller so.
    if (!rec || rec->ErrCode != 0) {
        CooTrace(name, "PrgNG");
        return 0;
    }
    SetJobApiError("KncJobLocalCloseData", line, code, rec, closeRec);
    return ReportErrorNGNoArg(name, rec);
}

int BCooProdProg::HandleFreeFilterIdError(const char* name, unsigned line, uint32_t code, ErrRec* rec,
                                          const ErrRec* freeRec)
{
    if (!rec || rec->ErrCode != 0) {
        CooTrace(name, "PrgNG");
        return 0;
    }
    SetJobApiError("KncJobFreeFilterId", line, code, rec, freeRec);
    return ReportErrorNGNoArg(name, rec);
}

int BCooProdProg::HandleAccessError(bool absent, const char* apiName, int essential, const char* name,
                                    unsigned line, uint32_t missingCode, uint32_t failureCode, int16_t count,
                                    const char* const* texts, ErrRec* rec)
{
    // Every path answers 1; the outcome is left in rec.
    if (!rec) return 1;
    if (!absent) {
        SetJobApiError(apiName, line, failureCode, rec);
        return ReportErrorNGNoArg(name, rec);
    }
    // Absent: the access's status is dropped; a non-essential block leaves rec cleared and only
    // traces NoDt, an essential one becomes missingCode and is reported with the caller's texts.
    rec->SubErrCode = 0;
    if (!essential) {
        rec->ErrCode = 0;
        ChkTrace((Cut(Text(name), 25) + " NoDt").c_str());
        return 1;
    }
    rec->ErrCode = missingCode;
    ChkTrace((Text(m_className) + " " + std::to_string(line)).c_str());
    return ReportErrorNG(name, count, texts, rec);
}

int BCooProdProg::HandleReadBlockError(int essential, const char* name, unsigned line, uint32_t missingCode,
                                       uint32_t failureCode, int16_t count, const char* const* texts, ErrRec* rec)
{
    // A read counts both the no-block and the no-item status as absent, a create only the no-block
    // status.
    return HandleAccessError(IsAbsentBlock(rec), "ReadBlock or ReadBlockFilter", essential, name, line, missingCode,
                             failureCode, count, texts, rec);
}

int BCooProdProg::HandleCreateDataError(int essential, const char* name, unsigned line, uint32_t missingCode,
                                        uint32_t failureCode, int16_t count, const char* const* texts,
                                        ErrRec* rec)
{
    return HandleAccessError(IsAbsentData(rec), "KncJobLocalCreateData", essential, name, line, missingCode,
                             failureCode, count, texts, rec);
}

int BCooProdProg::CountPartsCameras(int* count, const void*, ErrRec*)
{
    // Always two cameras and answer 1; a null count is ignored.
    if (count) *count = 2;
    return 1;
}
