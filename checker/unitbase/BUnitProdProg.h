// Base of every data unit (and of the unit fronts): the common head, the
// error and report helpers, the job-access failure handlers and the range
// gates.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "RangeCompare.h"
#include "zep/ErrRec.h"
#include "Findings.h"

// What a unit class puts into the head of each instance.
struct UnitClassInfo {
    const char* className;  // trace lines and system error records
    uint32_t localCode;     // the unit's code for a failed job access
    uint16_t traceFamily;
};

constexpr uint16_t kUnitTraceComponent = 0x2731;

// Job-access statuses (low byte of ErrCode) that the handlers tell apart.
constexpr uint32_t JOBST_NO_SECTION = 0xD2;
constexpr uint32_t JOBST_NO_RECORD = 0xCE;
constexpr uint32_t JOBST_NO_ITEM = 0x61;

// Kinds of SetError.
constexpr int UNITERR_NULL_DATA = 1;
constexpr int UNITERR_NOT_EXIST = 2;
constexpr int UNITERR_RANGE = 3;

class BUnitProdProg {
public:
    virtual ~BUnitProdProg() = default;
    // Binds the unit to its program area and looks up its sibling units.
    virtual int Init() = 0;

    const char* GetClassName() const { return m_className; }
    uint32_t GetLocalCode() const { return m_localCode; }
    // Unit index for a unit; job area for a front.
    int32_t GetOwnJobArea() const { return m_eOwnJobArea; }
    uint16_t GetTraceComponent() const { return m_traceComponent; }
    uint16_t GetTraceFamily() const { return m_traceFamily; }
    int16_t GetTraceHandle() const { return m_traceHandle; }

    // ---- Error setting (trace, then the record) ----
    // ErrCode := code; SubErrCode kept.
    void SetError(const char* funcName, unsigned line, Finding::Code code, int kind, ErrRec* rec);
    // As SetError with a free text; a code of 0 leaves ErrCode as it is.
    void SetErrorText(const char* funcName, unsigned line, Finding::Code code, const char* text, ErrRec* rec);
    // After a failed job access: SubErrCode := the access's ErrCode (of api,
    // or of rec when api is null), ErrCode := the unit's local code.
    void SetJobApiError(const char* apiName, unsigned line, ErrRec* rec, const ErrRec* api);

    // ---- Reports: each answers 1 and leaves the record cleared ----
    int ReportError(int16_t count, const char* const* args, ErrRec* rec);
    // ErrCode := code, SubErrCode := sub, then ReportError with the texts.
    int ReportTexts(Finding::Code code, uint32_t sub, const std::vector<std::string>& texts, ErrRec* rec);
    int ReportErrorNG(const char* funcName, int16_t count, const char* const* args, ErrRec* rec);
    int ReportErrorNGLine(const char* funcName, unsigned line, int16_t count, const char* const* args,
                          ErrRec* rec);
    int ReportErrorNGNoArg(const char* funcName, ErrRec* rec);
    int ReportErrorNGNoArgLine(const char* funcName, unsigned line, ErrRec* rec);
    int ReportNotExistData(const char* funcName, unsigned line, Finding::Code code, int16_t count,
                           const char* const* args, ErrRec* rec);
    int ReportRangeError(const char* funcName, unsigned line, Finding::Code code, int16_t count,
                         const char* const* args, ErrRec* rec);
    int ReportErrorTwoTexts(const char* text1, const char* text2, ErrRec* rec);
    int ReportErrorTextNum(const char* text, int32_t n, ErrRec* rec);
    int ReportErrorDouble(const char* text, double x, int16_t decimals, ErrRec* rec);

    // ---- Job-access failure handlers (right after a failed access) ----
    int HandleOpenSectionError(int essential, const char* funcName, unsigned line, Finding::Code code,
                               int16_t count, const char* const* args, ErrRec* rec);
    int HandleMoveRecordNoData(int essential, const char* funcName, unsigned line, Finding::Code code,
                               int16_t count, const char* const* args, ErrRec* rec);
    int HandleMoveRecordError(const char* funcName, unsigned line, ErrRec* rec);
    int HandleGetItemError(const char* funcName, unsigned line, const char* itemName, Finding::Code code,
                           uint32_t ignored1, uint32_t ignored2, char* value, int* failed, ErrRec* rec,
                           int essential);
    int HandleGetItemError(const char* funcName, unsigned line, const char* itemName, Finding::Code code,
                           char* value, int* failed, ErrRec* rec, int essential)
    {
        return HandleGetItemError(funcName, line, itemName, code, 0, 0, value, failed, rec, essential);
    }
    // 0 when rec already holds an error; else the failed close is reported, 1.
    int HandleCloseSectionError(const char* funcName, unsigned line, ErrRec* rec, const ErrRec* closeStatus);
    // *out := the 1-based number of the module under check; 1.
    int GetCurModuleNum(uint32_t ignored1, uint32_t ignored2, int* out, uint32_t ignored3);
    int GetCurModuleNum(int* out, ErrRec* rec = nullptr);

    // ---- Range gates: result 0 without comparing while IgnoreRangeCheck is 1 ----
    static void CheckRangeShort(int16_t value, int16_t min, int16_t max, int mode, int* result);
    static void CheckRangeUShort(uint16_t value, uint16_t min, uint16_t max, int mode, int* result);
    static void CheckRangeInt(int32_t value, int32_t min, int32_t max, int mode, int* result);
    static void CheckRangeUInt(uint32_t value, uint32_t min, uint32_t max, int mode, int* result);
    static void CheckRangeDouble(double value, double min, double max, int mode, int* result);
    static void CheckInShortList(int16_t value, const int16_t* list, int16_t count, int* result);
    static void CheckStrLen(const char* text, int16_t minLen, int16_t maxLen, int* result);
    static void CheckInStrList(const char* text, const char* const* list, int* result);

protected:
    BUnitProdProg(const UnitClassInfo& info, int32_t ownJobArea);
    BUnitProdProg(const BUnitProdProg&) = delete;
    BUnitProdProg& operator=(const BUnitProdProg&) = delete;

    // "%s [%lu]" with the class name and line.
    void TraceClassLine(unsigned line, bool cut) const;

    const char* m_className;
    uint32_t m_localCode;
    int32_t m_eOwnJobArea;
    uint16_t m_traceComponent = kUnitTraceComponent;
    uint16_t m_traceFamily;
    int16_t m_traceHandle;
};
