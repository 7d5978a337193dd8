// Check interface: initialisation, satellites and start requests.
#include "CZEPDataCheckIF.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "CDataCheckEngine.h"
#include "ChkTrace.h"
#include "TextFormat.h"
#include "zep/KlOsInterface.h"
#include "zep/Platform.h"

namespace {

CZEPDataCheckIF* g_interface = nullptr;
// Remembered for the vision glue.
BDataCheckIF* g_vaInterface = nullptr;
VaReportErrorToMarvoFn g_vaReport = nullptr;

const char kVersion[] = "0480";

// value with its last n characters replaced by tail; a shorter value is
// replaced whole (nothing before its start is touched).
std::string ReplaceTail(const std::string& value, size_t n, const std::string& tail)
{
    return (value.size() > n ? value.substr(0, value.size() - n) : std::string()) + tail;
}

// Splits a path at its last separator: file name and folder (with the separator).
void SplitPath(const std::string& path, std::string& name, std::string& folder)
{
    size_t sep = path.find_last_of("\\/");
    if (sep == std::string::npos) {
        folder.clear();
        name = path;
    } else {
        folder = path.substr(0, sep + 1);
        name = path.substr(sep + 1);
    }
}

std::string Folder(const std::string& path)
{
    std::string name, folder;
    SplitPath(path, name, folder);
    return folder;
}

unsigned TextOfCode(uint32_t code)
{
    struct Row {
        uint32_t code;
        unsigned text;
    };
    static const Row kRows[] = {
        {ZEPIF_LANGUAGE_ABNORMAL, 2780},
        {ZEPIF_LANGUAGE_NOT_DESIGNATED, 2781},
        {ZEPIF_VISION_NOT_LOADED, 2782},
        {ZEPIF_ENGINE_NOT_CREATED, 2783},
    };
    for (const Row& r : kRows)
        if (r.code == code) return r.text;
    return 0;
}

}  // namespace

// ---- Free helpers ----------------------------------------------------------------





extern "C" void* VaGetHostApi(const char* name)
{
    return g_vaInterface ? g_vaInterface->HostFunction(name) : nullptr;
}

void ReportVisionError(ErrRec* rec, VaFindingBlock block)
{
    if (!g_vaReport || QuietVisionReports::Active()) return;
    g_vaReport(rec, block);
    // Only a finding of severity "E" counts; a block without texts does not.
    const char* severity = block.Count > 0 ? block.Texts[0] : nullptr;
    if (severity && std::strcmp(severity, "E") == 0 && g_vaInterface) g_vaInterface->CountError();
}

void PrintInterfaceCode(BDataCheckIF* itf, uint32_t code, unsigned textId, const char* p1,
                        const char* p2, bool warningHeader)
{
    char line[256];
    std::snprintf(line, sizeof line, "Error : %08X", code);
    if (warningHeader) itf->MsgWarning(line);
    else itf->MsgLogInformation(line);
    char text[256];
    itf->LoadText(textId, text, sizeof text);
    const char* params[2] = {p1, p2};
    FormatTextTo(line, sizeof line, text, params, 2);
    itf->MsgLogInformation(line);
}

// ---- The interface ----------------------------------------------------------------

CZEPDataCheckIF::CZEPDataCheckIF() : BDataCheckIF("ZEP") {}

CZEPDataCheckIF::~CZEPDataCheckIF()
{
    if (g_interface == this) g_interface = nullptr;
    if (g_vaInterface == this) {
        g_vaInterface = nullptr;
        g_vaReport = nullptr;
    }
}

CZEPDataCheckIF* CZEPDataCheckIF::GetInstance()
{
    if (!g_interface) g_interface = new (std::nothrow) CZEPDataCheckIF;
    return g_interface;
}

CZEPDataCheckIF* CZEPDataCheckIF::Existing() { return g_interface; }

BDataCheckIF* CheckInterfaceInstance() { return CZEPDataCheckIF::GetInstance(); }
BDataCheckIF* CheckInterfaceExisting() { return CZEPDataCheckIF::Existing(); }

uint32_t CZEPDataCheckIF::LoadLanguage(void* entry, const std::string& checkerPath, std::string& langPath,
                                       std::string& name, std::string& folder)
{
    char out[1024] = {};
    int answer = reinterpret_cast<mlGetStlPathFn>(entry)(checkerPath.c_str(), out);
    out[259] = '\0';
    uint32_t code = 0;
    if (answer == -1) {
        m_ownTexts = 1;
        m_textModule = nullptr;
        return ZEPIF_LANGUAGE_NOT_DESIGNATED;
    }
    langPath = out;
    SplitPath(langPath, name, folder);
    if (answer == 1 || answer == 2) langPath = ReplaceTail(langPath, 6, "US.dll");
    if (answer == 2) code = ZEPIF_LANGUAGE_ABNORMAL;
    m_textModule = win::LoadLibraryA(langPath.c_str());
    if (!m_textModule) {
        m_ownTexts = 1;
        code = ZEPIF_LANGUAGE_ABNORMAL;
    }
    return code;
}

uint32_t CZEPDataCheckIF::LoadVision(const std::string& checkerPath, const std::string& langPath,
                                     std::string& name, std::string& folder)
{
    std::string visionPath = Folder(checkerPath) + "Ospel" + "043b" + ".dll";
    m_visionModule = win::LoadLibraryA(visionPath.c_str());
    bool ok = false;
    uint32_t code = 0;
    g_vaInterface = this;
    g_vaReport = nullptr;
    if (m_visionModule) {
        auto reg = reinterpret_cast<VaRegisterToGetAPIFn>(win::GetProcAddress(m_visionModule, "VaRegisterToGetAPI"));
        auto init = reinterpret_cast<VaJorvInitializeDllFn>(win::GetProcAddress(m_visionModule, "VaJorvInitializeDll"));
        m_vaTerminate = reinterpret_cast<VaJorvTerminateDllFn>(win::GetProcAddress(m_visionModule, "VaJorvTerminateDll"));
        g_vaReport = reinterpret_cast<VaReportErrorToMarvoFn>(win::GetProcAddress(m_visionModule, "VaReportErrorToMarvo"));
        bool all = reg && init && m_vaTerminate && g_vaReport;
        if (all) reg(VaGetHostApi, langPath.c_str());
        if (init) ok = init() != 0;
        else if (!all) code = ZEPIF_HOST_FUNCTION_MISSING;
    }
    if (ok) return 0;
    if (!code) code = ZEPIF_VISION_NOT_LOADED;
    SplitPath(visionPath, name, folder);
    return code;
}

void CZEPDataCheckIF::PrintCode(uint32_t code, const std::string& name, const std::string& folder)
{
    PrintInterfaceCode(this, code, TextOfCode(code), name.c_str(), folder.c_str());
}

int CZEPDataCheckIF::InitializeDll()
{
    char version[8];
    std::snprintf(version, sizeof version, "%s", kVersion);
    uint32_t code = 0;
    std::string install, moduleFile, checkerPath, langPath, name, folder;
    void* mlapi = nullptr;
    void* mlGetStlPath = nullptr;

    if (!ResolveHostFunctions()) code = ZEPIF_HOST_FUNCTION_MISSING;
    if (!code) {
        if (!ReadInstallFolder(install) || install.empty()) code = ZEPIF_INSTALL_NOT_AVAILABLE;
        else moduleFile = install + "\\module.ini";
    }
    if (!code) {
        std::string key = m_keyText;
        std::string value = win::GetProfileString("Data Check", key,
                                                  "Client\\DataChk\\" + key + version + "Chk.dll", moduleFile);
        if (value.empty()) code = ZEPIF_INSTALL_NOT_AVAILABLE;
        else checkerPath = install + "\\" + ReplaceTail(value, 8, std::string(version) + ".dll");
    }
    if (!code) {
        std::string value = win::GetProfileString("System", "MLingualAPI", "Common\\Bin\\Kncmlapi.dll", moduleFile);
        if (value.empty()) code = ZEPIF_INSTALL_NOT_AVAILABLE;
        else if (!(mlapi = win::LoadLibraryA((install + "\\" + value).c_str()))) code = ZEPIF_INSTALL_NOT_AVAILABLE;
        else if (!(mlGetStlPath = win::GetProcAddress(mlapi, "mlGetStlPath"))) {
            win::FreeLibrary(mlapi);
            mlapi = nullptr;
            code = ZEPIF_INSTALL_NOT_AVAILABLE;
        }
    }
    if (code == ZEPIF_HOST_FUNCTION_MISSING || code == ZEPIF_INSTALL_NOT_AVAILABLE) {
        m_initialised = 0;
        return 1;
    }

    code = LoadLanguage(mlGetStlPath, checkerPath, langPath, name, folder);
    win::FreeLibrary(mlapi);
    std::string vName, vFolder;
    uint32_t visionCode = LoadVision(checkerPath, langPath, vName, vFolder);
    if (!code && visionCode) {
        code = visionCode;
        name = vName;
        folder = vFolder;
    }

    if (code == ZEPIF_HOST_FUNCTION_MISSING) {  // a vision entry is missing
        FreeSatellites();
        m_initialised = 0;
        return 1;
    }
    char line[64];
    std::snprintf(line, sizeof line, "Data Checker Version : %s", version);
    MsgLogInformation(line);
    if (code) PrintCode(code, name, folder);

    if (!OSIsStarted()) PlatformSetVariant(kPlatformChecker);
    OSInitialize(nullptr, 1);

    m_engine = CDataCheckEngine::GetInstance();
    if (!m_engine) {
        PrintInterfaceCode(this, ZEPIF_ENGINE_NOT_CREATED, 2783);
        m_initialised = 0;
        return 1;
    }
    ErrRec rec;
    if (!m_engine->Init(&rec)) {
        TerminateDll();
        m_initialised = 0;
        return 1;
    }
    m_initialised = 1;
    return 1;
}

int CZEPDataCheckIF::TerminateDll()
{
    if (m_engine) {
        CDataCheckEngine::DeleteInstance();
        m_engine = nullptr;
    }
    FreeSatellites();
    if (g_vaInterface == this) g_vaReport = nullptr;
    m_initialised = 0;
    return 0;
}

void CZEPDataCheckIF::GetVersion(char* buffer)
{
    if (buffer) std::memcpy(buffer, kVersion, sizeof kVersion);
}

void CZEPDataCheckIF::CountError()
{
    if (m_engine) m_engine->CountError();
}

// Hands the engine the names and revisions of the two display entries, then runs.
template <class Run>
static int RunPair(CDataCheckEngine* engine, const CheckJobInfo* display, Run run)
{
    engine->SetDisplayNames(display[0].JobName, display[1].JobName);
    engine->SetDisplayRevisions(display[0].Revision, display[1].Revision);
    ErrRec rec;
    return run(&rec);
}

int CZEPDataCheckIF::Start(CheckJobInfo* p)
{
    if (m_initialised != 1) return 1;
    if (!p) return 0;
    return RunPair(m_engine, p, [&](ErrRec* rec) { return m_engine->RunLanePair(p, rec); });
}

int CZEPDataCheckIF::StartTempJob(CheckJobInfo* run, CheckJobInfo* display)
{
    if (m_initialised != 1) return 1;
    if (!run || !display) return 0;
    return RunPair(m_engine, display, [&](ErrRec* rec) { return m_engine->RunLanePair(run, rec); });
}

int CZEPDataCheckIF::StartEx(CheckJobInfoEx* p)
{
    if (m_initialised != 1) return 1;
    if (!p) return 0;
    return RunPair(m_engine, p->Jobs, [&](ErrRec* rec) { return m_engine->RunModuleList(p, rec); });
}

int CZEPDataCheckIF::StartExTempJob(CheckJobInfoEx* run, CheckJobInfo* display)
{
    if (m_initialised != 1) return 1;
    if (!run || !display) return 0;
    return RunPair(m_engine, display, [&](ErrRec* rec) { return m_engine->RunModuleList(run, rec); });
}

int CZEPDataCheckIF::multiStart(CheckJobList* list)
{
    if (m_initialised != 1) return 1;
    if (!list || (list->Count > 0 && !list->Jobs)) return 0;
    int n = list->Count < 0 ? 0 : list->Count > 3 ? 3 : list->Count;  // three job areas
    const char* names[3] = {nullptr, nullptr, nullptr};
    const char* revisions[3] = {nullptr, nullptr, nullptr};
    for (int i = 0; i < n; ++i) {
        names[i] = list->Jobs[i].JobName;
        revisions[i] = list->Jobs[i].Revision;
    }
    m_engine->SetDisplayNames(names[0], names[1], names[2]);
    m_engine->SetDisplayRevisions(revisions[0], revisions[1], revisions[2]);
    CheckJobList clipped{list->Jobs, n};
    ErrRec rec;
    return m_engine->RunJobList(&clipped, &rec);
}
