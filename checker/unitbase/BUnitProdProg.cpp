/*
 * Base of the unit production programs: it traces errors through ChkTrace, writes codes into the
 * caller's ErrRec and raises reports with text parameters. The error setters trace the function
 * name and the class line, then store ErrCode. For job API failures they instead move the API's
 * code into SubErrCode and put the unit's local code in ErrCode. The report methods pass up to 16
 * texts to RaiseErrorReport when a record is given, call ErrClear and answer 1. The job-access
 * handlers branch on the low byte of the status, so missing data is an error only for essential
 * data.
 */
#include "BUnitProdProg.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "EngineServices.h"
#include "CUnitControlDataCheck.h"
#include "ChkTrace.h"
#include "NumericHelpers.h"
#include "ReportParams.h"
#include "TraceText.h"

namespace {

// Indexed by kind - 1.
const char* const kKindTexts[] = {"Null Data Object", "Not Exist Essential Data", "Value Range Error"};

// Traces at most n characters of text.
void TraceCut(const std::string& text, size_t n) { ChkTrace(TraceCutText(text, n).c_str()); }

// "<first 24 characters of funcName> PrgNG".
void TracePrgNG(const char* funcName) { ChkTrace((TraceCutText(TraceTextOf(funcName), 24) + " PrgNG").c_str()); }

// The low byte of ErrCode, e.g. 0x1234 gives 0x34; a null record gives 0.
uint32_t Status(const ErrRec* rec) { return rec ? rec->ErrCode & 0xFF : 0; }

}  // namespace

BUnitProdProg::BUnitProdProg(const UnitClassInfo& info, int32_t ownJobArea)
    : m_className(info.className),
      m_localCode(info.localCode),
      m_eOwnJobArea(ownJobArea),
      m_traceFamily(info.traceFamily),
      m_traceHandle(static_cast<int16_t>(ReturnZero()))
{
}

void BUnitProdProg::TraceClassLine(unsigned line, bool cut) const
{
    // "<className> [<line>]", cut to 30 characters when cut is set.
    std::string text = TraceTextOf(m_className) + " [" + std::to_string(line) + "]";
    ChkTrace((cut ? TraceCutText(text, 30) : text).c_str());
}

// ---- Error setting ------------------------------------------------------------------

void BUnitProdProg::SetError(const char* funcName, unsigned line, Finding::Code code, int kind, ErrRec* rec)
{
    TraceCut("!!!!! " + TraceTextOf(funcName), 30);
    TraceClassLine(line, true);
    // Only kinds 1 to 3 index kKindTexts; any other kind traces no kind text.
    if (kind >= 1 && kind <= 3) ChkTrace(kKindTexts[kind - 1]);
    if (rec) rec->ErrCode = code;
    ChkTraceErrCodes(rec);
}

void BUnitProdProg::SetErrorText(const char* funcName, unsigned line, Finding::Code code, const char* text,
                                 ErrRec* rec)
{
    TraceCut("!!!!! " + TraceTextOf(funcName), 30);
    TraceClassLine(line, true);
    if (text && *text) TraceCut(text, 30);
    // A code of 0 leaves the record's current ErrCode in place.
    if (rec && code != 0) rec->ErrCode = code;
    ChkTraceErrCodes(rec);
}

void BUnitProdProg::SetJobApiError(const char* apiName, unsigned line, ErrRec* rec, const ErrRec* api)
{
    TraceCut("!!!!! " + TraceTextOf(apiName), 30);
    TraceClassLine(line, true);
    // With no separate API status, the record's own code is taken as the API's failure.
    const ErrRec* source = api ? api : rec;
    ChkTraceErrCodes(source);
    if (!rec) return;
    // SubErrCode is written first so that, when source is rec, the API code is read before
    // m_localCode replaces it.
    rec->SubErrCode = source->ErrCode;
    rec->ErrCode = m_localCode;
}

// ---- Reports ------------------------------------------------------------------------

int BUnitProdProg::ReportError(int16_t count, const char* const* args, ErrRec* rec)
{
    // count is clamped to 0..16, and a null args gives no texts.
    ReportParams params = ReportParams::FromTexts(count, args);
    if (rec) {
        RaiseErrorReport(rec, params);
    }
    // Called even when rec is null and no report was raised.
    ErrClear(rec);
    return 1;
}

int BUnitProdProg::ReportTexts(Finding::Code code, uint32_t sub, const std::vector<std::string>& texts, ErrRec* rec)
{
    std::vector<const char*> args;
    // The pointers borrow the strings in texts, which outlive the ReportError call.
    for (const std::string& t : texts) args.push_back(t.c_str());
    ErrSet(rec, code, sub);
    return ReportError(static_cast<int16_t>(args.size()), args.data(), rec);
}

int BUnitProdProg::ReportErrorNG(const char* funcName, int16_t count, const char* const* args, ErrRec* rec)
{
    TracePrgNG(funcName);
    return ReportError(count, args, rec);
}

int BUnitProdProg::ReportErrorNGLine(const char* funcName, unsigned line, int16_t count,
                                     const char* const* args, ErrRec* rec)
{
    TraceClassLine(line, false);
    return ReportErrorNG(funcName, count, args, rec);
}

int BUnitProdProg::ReportErrorNGNoArg(const char* funcName, ErrRec* rec)
{
    TracePrgNG(funcName);
    return ReportError(0, nullptr, rec);
}

int BUnitProdProg::ReportErrorNGNoArgLine(const char* funcName, unsigned line, ErrRec* rec)
{
    TraceClassLine(line, false);
    return ReportErrorNGNoArg(funcName, rec);
}

int BUnitProdProg::ReportNotExistData(const char* funcName, unsigned line, Finding::Code code, int16_t count,
                                      const char* const* args, ErrRec* rec)
{
    SetError(funcName, line, code, UNITERR_NOT_EXIST, rec);
    return ReportError(count, args, rec);
}

int BUnitProdProg::ReportRangeError(const char* funcName, unsigned line, Finding::Code code, int16_t count,
                                    const char* const* args, ErrRec* rec)
{
    SetError(funcName, line, code, UNITERR_RANGE, rec);
    return ReportError(count, args, rec);
}

int BUnitProdProg::ReportErrorTwoTexts(const char* text1, const char* text2, ErrRec* rec)
{
    const char* args[] = {text1, text2};
    return ReportError(2, args, rec);
}

int BUnitProdProg::ReportErrorTextNum(const char* text, int32_t n, ErrRec* rec)
{
    char num[16];
    // "%ld" of any int32_t needs at most 11 characters, well inside num.
    std::snprintf(num, sizeof num, "%ld", static_cast<long>(n));
    const char* args[] = {text, num};
    return ReportError(2, args, rec);
}

int BUnitProdProg::ReportErrorDouble(const char* text, double x, int16_t decimals, ErrRec* rec)
{
    char num[512];
    std::snprintf(num, sizeof num, "%.*f", static_cast<int>(decimals), x);
    const char* args[] = {text, num};
    return ReportError(2, args, rec);
}

// ---- Job-access failure handlers -----------------------------------------------------

namespace {

// The shared answer of a section open or first-record move that failed with
// `missing` (the data is absent) or with something else (`other`).
template <class Other>
int HandleMissing(BUnitProdProg& unit, uint32_t missing, int essential, const char* funcName, unsigned line,
                  Finding::Code code, int16_t count, const char* const* args, ErrRec* rec, Other other)
{
    // A null record or any status other than missing goes to other, e.g. a section open that fails
    // for another reason becomes a job API error.
    if (!rec || Status(rec) != missing) {
        other();
        return 1;
    }
    // Missing data: an essential item sets code and reports with the given args. A non-essential
    // item clears ErrCode and traces "<funcName> NoDt" instead. Both paths answer 1.
    rec->SubErrCode = 0;
    if (essential) {
        rec->ErrCode = code;
        char text[300];
        std::snprintf(text, sizeof text, "%s %u", TraceTextOf(unit.GetClassName()).c_str(), line);
        ChkTrace(text);
        unit.ReportErrorNG(funcName, count, args, rec);
    } else {
        rec->ErrCode = 0;
        ChkTrace((TraceCutText(TraceTextOf(funcName), 25) + " NoDt").c_str());
    }
    return 1;
}

}  // namespace

int BUnitProdProg::HandleOpenSectionError(int essential, const char* funcName, unsigned line, Finding::Code code,
                                          int16_t count, const char* const* args, ErrRec* rec)
{
    return HandleMissing(*this, JOBST_NO_SECTION, essential, funcName, line, code, count, args, rec, [&] {
        SetJobApiError("KncJobLocalOpenSection", line, rec, nullptr);
        ReportErrorNGNoArg(funcName, rec);
    });
}

int BUnitProdProg::HandleMoveRecordNoData(int essential, const char* funcName, unsigned line, Finding::Code code,
                                          int16_t count, const char* const* args, ErrRec* rec)
{
    return HandleMissing(*this, JOBST_NO_RECORD, essential, funcName, line, code, count, args, rec,
                         [&] { HandleMoveRecordError(funcName, line, rec); });
}

int BUnitProdProg::HandleMoveRecordError(const char* funcName, unsigned line, ErrRec* rec)
{
    SetJobApiError("KncJobLocalMoveRecord", line, rec, nullptr);
    return ReportErrorNGNoArg(funcName, rec);
}

int BUnitProdProg::HandleGetItemError(const char* funcName, unsigned line, const char* itemName, Finding::Code code,
                                      uint32_t, uint32_t, char* value, int* failed, ErrRec* rec, int essential)
{
    const uint32_t status = Status(rec);
    // A missing item and a missing record are handled the same way.
    if (rec && (status == JOBST_NO_ITEM || status == JOBST_NO_RECORD)) {
        if (!essential) {
            // Non-essential: value is emptied, the record cleared and failed set to 0, so the
            // caller carries on without the item.
            if (value) value[0] = '\0';
            ErrClear(rec);
            if (failed) *failed = 0;
            return 1;
        }
        rec->ErrCode = code;
        if (failed) *failed = 1;
        TraceClassLine(line, false);
        ReportErrorNGNoArg(funcName, rec);
        return 1;
    }
    // Any other failure traces the item name, then records it as a job API error.
    if (failed) *failed = 1;
    ChkTrace("GetItem Err, ItemName: ");
    ChkTrace(("  " + TraceTextOf(itemName)).c_str());
    SetJobApiError("KncJobLocalGetItemValue", line, rec, nullptr);
    ReportErrorNGNoArg(funcName, rec);
    return 1;
}

int BUnitProdProg::HandleCloseSectionError(const char* funcName, unsigned line, ErrRec* rec,
                                           const ErrRec* closeStatus)
{
    // An error already in the record is kept: only PrgNG is traced, 0 is answered and no second
    // report is raised. Otherwise the close status becomes SubErrCode.
    if (rec && rec->ErrCode != 0) {
        TracePrgNG(funcName);
        return 0;
    }
    SetJobApiError("KncJobLocalCloseSection", line, rec, closeStatus);
    return ReportError(0, nullptr, rec);
}

int BUnitProdProg::GetCurModuleNum(uint32_t, uint32_t, int* out, uint32_t) { return GetCurModuleNum(out); }

int BUnitProdProg::GetCurModuleNum(int* out, ErrRec*)
{
    // *out is set to 0 first, so it holds 0 when GetEngineModuleNo writes nothing.
    if (!out) return 1;
    *out = 0;
    GetEngineModuleNo(out);
    return 1;
}

// ---- Range gates ----------------------------------------------------------------------

namespace {

template <class Compare>
void Gate(int* result, Compare compare)
{
    // A null result skips the check entirely; IgnoreRangeCheck equal to 1 answers RANGE_OK without
    // calling compare.
    if (!result) return;
    *result = IgnoreRangeCheck == 1 ? RANGE_OK : compare();
}

}  // namespace

void BUnitProdProg::CheckRangeShort(int16_t value, int16_t min, int16_t max, int mode, int* result)
{
    Gate(result, [&] { return CmpRangeShort(value, min, max, mode); });
}

void BUnitProdProg::CheckRangeUShort(uint16_t value, uint16_t min, uint16_t max, int mode, int* result)
{
    Gate(result, [&] { return CmpRangeUShort(value, min, max, mode); });
}

void BUnitProdProg::CheckRangeInt(int32_t value, int32_t min, int32_t max, int mode, int* result)
{
    Gate(result, [&] { return CmpRangeInt(value, min, max, mode); });
}

void BUnitProdProg::CheckRangeUInt(uint32_t value, uint32_t min, uint32_t max, int mode, int* result)
{
    Gate(result, [&] { return CmpRangeUInt(value, min, max, mode); });
}

void BUnitProdProg::CheckRangeDouble(double value, double min, double max, int mode, int* result)
{
    Gate(result, [&] { return CmpRangeDouble(value, min, max, mode); });
}

// The same gate as the value checks above; list and count are passed to CmpShortList unchanged.
void BUnitProdProg::CheckInShortList(int16_t value, const int16_t* list, int16_t count, int* result)
{
    Gate(result, [&] { return CmpShortList(value, list, count); });
}

void BUnitProdProg::CheckStrLen(const char* text, int16_t minLen, int16_t maxLen, int* result)
{
    Gate(result, [&] { return CmpStrLen(text, minLen, maxLen); });
}

void BUnitProdProg::CheckInStrList(const char* text, const char* const* list, int* result)
{
    // The string checks share the gate, so with IgnoreRangeCheck set even a null text answers
    // RANGE_OK.
    Gate(result, [&] { return CmpStrList(text, list); });
}
