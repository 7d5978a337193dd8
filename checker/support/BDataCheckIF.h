// Base of the check interface: the host's function table, the loaded
// satellite libraries, the text source and the wrappers through which every
// other part of the checker calls the host.
#pragma once
#include <cstdint>

#include "ZEPChk0480.h"
#include "ZepSatellites.h"
#include "win/Win.h"
#include "zep/ErrRec.h"

class BDataCheckIF {
public:
    virtual ~BDataCheckIF();
    virtual int InitializeDll() = 0;
    virtual int TerminateDll() = 0;
    virtual int StartEx(CheckJobInfoEx*) { return 1; }
    virtual int Start(CheckJobInfo*) { return 1; }
    virtual void GetVersion(char* buffer) = 0;
    virtual void DisplayWarning2(uint32_t a, uint32_t b) = 0;
    virtual void DisplayWarning(uint32_t a) = 0;
    virtual void CountError() {}
    virtual int StartExTempJob(CheckJobInfoEx*, CheckJobInfo*) { return 1; }
    virtual int StartTempJob(CheckJobInfo*, CheckJobInfo*) { return 1; }
    virtual int multiStart(CheckJobList*) { return 1; }

    // ---- Host wrappers ----
    const char* ReadSimpleItem(int kind, const char* block, const char* path);
    UxKncHandle RecOpen(int kind, const char* block, const char* section, int side, const char* model);
    int RecClose(UxKncHandle h);
    int RecFirst(UxKncHandle h);
    int RecCount(UxKncHandle h);
    int RecNext(UxKncHandle h);
    const char* RecGetValue(UxKncHandle h, const char* item);
    void MsgError(const char* text);
    void MsgWarning(const char* text);
    void MsgLogInformation(const char* text);
    int IsCancel();
    // Text id of the text module into buffer; answers the count read.
    int LoadText(unsigned id, char* buffer, int size);

    void SetResolver(KncResolverFn resolver) { m_resolver = resolver; }
    KncResolverFn Resolver() const { return m_resolver; }
    // Host function by name as resolved at initialisation (vision resolver).
    void* HostFunction(const char* name) const;
    bool OwnTexts() const { return m_ownTexts != 0; }

protected:
    explicit BDataCheckIF(const char* keyText);
    // Asks the resolver for the 14 host functions; false when a required one is missing.
    bool ResolveHostFunctions();
    void FreeSatellites();

    UxKncReadSimpleItemFn m_UxKncReadSimpleItem = nullptr;
    UxKncMOpenFn m_UxKncMOpen = nullptr;
    UxKncMCloseFn m_UxKncMClose = nullptr;
    UxKncMFirstFn m_UxKncMFirst = nullptr;
    UxKncMLastFn m_UxKncMLast = nullptr;
    UxKncMNextFn m_UxKncMNext = nullptr;
    UxKncMGetRecordFn m_UxKncMGetRecord = nullptr;
    UxKncMGetValueFn m_UxKncMGetValue = nullptr;
    KncResolverFn m_resolver = nullptr;
    UxKncIsCancelFn m_UxKncIsCancel = nullptr;
    win::Library m_textModule = nullptr;  // null with own texts
    const char* m_keyText;
    int32_t m_ownTexts = 0;
    VaJorvTerminateDllFn m_vaTerminate = nullptr;
    win::Library m_visionModule = nullptr;
    UxKncMsgFn m_UxKncMsgError = nullptr;
    UxKncMsgFn m_UxKncMsgWarning = nullptr;
    UxKncMsgFn m_UxKncMsgInformation = nullptr;
    UxKncMsgFn m_UxKncMsgLogInformation = nullptr;
    UxKncNotifyTerminationFn m_UxKncNotifyTermination = nullptr;
};

// The check interface of the loaded library: created on first use, or only
// the one that exists (null before KncRegisterToGetAPI).
BDataCheckIF* CheckInterfaceInstance();
BDataCheckIF* CheckInterfaceExisting();
// The host's UxKncReadSimpleItem through the interface; "" without one.
const char* ReadHostSimpleItem(int kind, const char* block, const char* path);
// Hands a vision finding to the vision-check library; an "E" finding counts.
// Nothing is handed on or counted while a QuietVisionReports lives.
void ReportVisionError(ErrRec* rec, VaFindingBlock block);

// A scope in which vision findings are neither reported nor counted: a
// second read of vision data whose findings were reported by the first.
class QuietVisionReports {
public:
    QuietVisionReports();
    ~QuietVisionReports();
    QuietVisionReports(const QuietVisionReports&) = delete;
    QuietVisionReports& operator=(const QuietVisionReports&) = delete;
    static bool Active();
};
