// Base of the program-creation classes (creators, their fronts and the
// production program): class name, index, trace identifiers and the service
// operations through which a creation step logs a failed job access, turns it
// into a code of the job-level family and reports it.
#pragma once
#include <cstdint>

#include "zep/ErrRec.h"
#include "Findings.h"

// First trace identifier of every program-creation class.
constexpr uint16_t kCooTraceComponent = 10033;

// Job-access statuses (low byte of ErrCode) that mean "no such block".
constexpr uint32_t kCooStNoBlock = 0xC1;
constexpr uint32_t kCooStNoItem = 0x61;

class BCooProdProg {
public:
    virtual ~BCooProdProg() = default;
    // Binds the object to its data units.
    virtual int Init() = 0;

    const char* GetClassName() const { return m_className; }
    // Unit index for a creator or core, job area for a front.
    int32_t GetIndex() const { return m_index; }
    uint16_t GetTraceId1() const { return m_traceId1; }
    uint16_t GetTraceId2() const { return m_traceId2; }
    int16_t GetTraceHandle() const { return m_traceHandle; }

    // ---- Service operations ----
    // SubErrCode := ErrCode of api (or of rec when api is null); ErrCode := code.
    void SetJobApiError(const char* apiName, unsigned line, Finding::Code code, ErrRec* rec,
                        const ErrRec* api = nullptr);
    // ErrCode := code when code is not 0; the text is only traced.
    void SetErrorText(const char* name, unsigned line, Finding::Code code, const char* text, ErrRec* rec);
    // Each reports the record, clears it and answers 1.
    int ReportErrorNGNoArg(const char* name, ErrRec* rec);
    int ReportErrorNGNoArgLine(const char* name, unsigned line, ErrRec* rec);
    int ReportErrorNG(const char* name, int16_t count, const char* const* texts, ErrRec* rec);
    // After a failed close of local data (closeRec holds its status): 0 when rec
    // already holds an error; else the close is reported under code, 1.
    int HandleCloseDataError(const char* name, unsigned line, Finding::Code code, ErrRec* rec, const ErrRec* closeRec);
    int HandleFreeFilterIdError(const char* name, unsigned line, Finding::Code code, ErrRec* rec,
                                const ErrRec* freeRec);
    // After a failed job access of a step: an absent block or data becomes the
    // missing code (essential: reported with the texts, traced
    // "<absentClass> <line>") or nothing (traced toleratedTrace, by default
    // "<name> NoDt"); any other status becomes the failure code and is
    // reported with the access's name. The record is left cleared; 1.
    int HandleAccessError(bool absent, const char* apiName, int essential, const char* name, unsigned line,
                          Finding::Code missingCode, Finding::Code failureCode, int16_t count, const char* const* texts,
                          ErrRec* rec, const char* absentClass = nullptr, const char* toleratedTrace = nullptr);
    // HandleAccessError after a failed block read (0xC1 and 0x61 are absent).
    int HandleReadBlockError(int essential, const char* name, unsigned line, Finding::Code missingCode,
                             Finding::Code failureCode, int16_t count, const char* const* texts, ErrRec* rec);
    // HandleAccessError after a failed local-data creation (only 0xC1 is absent).
    int HandleCreateDataError(int essential, const char* name, unsigned line, Finding::Code missingCode,
                              Finding::Code failureCode, int16_t count, const char* const* texts, ErrRec* rec);
    // *count := 2 (both part-camera positions pass); the list is not touched; 1.
    int CountPartsCameras(int* count, const void* cameraList, ErrRec* rec);

    static bool IsAbsentBlock(const ErrRec* rec);
    static bool IsAbsentData(const ErrRec* rec);

protected:
    BCooProdProg(const char* className, int32_t index, uint16_t traceId1, uint16_t traceId2);
    BCooProdProg(const BCooProdProg&) = delete;
    BCooProdProg& operator=(const BCooProdProg&) = delete;

    // "%s [%lu]" with the class name and line, cut to 30 characters when asked.
    void TraceClassLine(unsigned line, bool cut) const;

    const char* m_className;
    int32_t m_index;
    uint16_t m_traceId1;
    uint16_t m_traceId2;
    int16_t m_traceHandle;
};

// Step trace lines: "<name> PrgSt", "<name> PrgOK", "<name> ERR1" ...
void CooTrace(const char* name, const char* suffix);
