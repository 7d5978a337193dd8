// Data-check mode file.
#include "CUnitControlDataCheck.h"

#include <cctype>
#include <cstring>
#include <new>
#include <string>

#include "ChkTrace.h"
#include "win/Win.h"

// Set to 1 only when the mode file has Yes for its key inside its own section; reading the file
// never sets these back to 0, so a later No does not undo an earlier Yes, and only Reset clears
// them.
int32_t IgnoreRangeCheck = 0;
int32_t IgnoreVADataCheck = 0;
int32_t IgnoreZEP7316SeqDataCheck = 0;
int32_t IgnoreZEP9RDataCheck = 0;

namespace {

CUnitControlDataCheck* g_instance = nullptr;
// Counts every call to GetModeFromIniFile, successful or not; from the third call on the file is
// no longer looked at.
int16_t g_callCount = 0;
// Set once the file has been opened, so that later calls skip reading it again.
int g_fileRead = 0;
// Holds one stripped line; lines come from the 256-byte m_line, so at most 255 characters plus the
// terminator are ever stored.
char g_stripped[256];

struct SectionRow {
    const char* name;
    const char* key;    // key name (also the switch name); null: none
    int32_t* value;
};

// Index = section number.
const SectionRow kSections[] = {
    {nullptr, nullptr, nullptr},
    {"[RangeCheck]", "IgnoreRangeCheck", &IgnoreRangeCheck},
    {"[VADataCheck]", "IgnoreVADataCheck", &IgnoreVADataCheck},
    {"[ZEP7316SeqDataCheck]", "IgnoreZEP7316SeqDataCheck", &IgnoreZEP7316SeqDataCheck},
    {"[TraceMode]", nullptr, nullptr},
    {"[ZEP9RDataCheck]", "IgnoreZEP9RDataCheck", &IgnoreZEP9RDataCheck},
};
// Index of the [TraceMode] row, which has no key and no switch; its lines are handled apart from
// the switch sections.
constexpr int kTraceModeSection = 4;

// Equal only when both strings end together: "yes" matches "YES", but "Yes" does not match "Yess".
bool EqualNoCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

// When line begins with key + "=" (ignoring case): the value behind it.
const char* ValueOf(const char* line, const char* key)
{
    // The line must be longer than the key and have '=' right behind it: key "GetTrace" with line
    // "gettrace=Yes" gives "Yes", and "GetTrace=" gives an empty value, which then fails the Yes
    // test.
    size_t n = std::strlen(key);
    if (std::strlen(line) <= n || line[n] != '=') return nullptr;
    std::string head(line, n);
    if (!EqualNoCase(head.c_str(), key)) return nullptr;
    return line + n + 1;
}

}  // namespace

// On a failed allocation the error is reported and null is returned, so callers must test the
// result.
CUnitControlDataCheck* CUnitControlDataCheck::GetInstance()
{
    if (!g_instance) {
        g_instance = new (std::nothrow) CUnitControlDataCheck;
        if (!g_instance)
            ReportSystemError(0xEB000B, 0, "CUnitControlDataCheck", "GetInstance", SYSERR_EXCEPTION, __LINE__);
    }
    return g_instance;
}

// Closes a file left open and drops the singleton, so the next GetInstance builds a fresh one and
// the next GetModeFromIniFile reads the file again.
void CUnitControlDataCheck::Reset()
{
    IgnoreRangeCheck = IgnoreVADataCheck = IgnoreZEP7316SeqDataCheck = IgnoreZEP9RDataCheck = 0;
    g_callCount = 0;
    g_fileRead = 0;
    if (g_instance && g_instance->m_file) std::fclose(g_instance->m_file);
    delete g_instance;
    g_instance = nullptr;
}

void CUnitControlDataCheck::GetModeFromIniFile(int16_t)
{
    // The count goes up before any test, so a first call that fails to open the file leaves
    // exactly one more attempt.
    ++g_callCount;
    if (g_callCount >= 3) {
        ChkTrace("GetModeFromIniFile PrgEND3or4");
        return;
    }
    if (g_fileRead) {
        ChkTrace("GetModeFromIniFile PrgEND2");
        return;
    }
    // Only a successful open marks the file as read; a failed open leaves g_fileRead at 0 so the
    // second call tries again.
    if (PriOpenIniFile()) {
        g_fileRead = 1;
        PriGetModeFromIniFile();
    }
    ChkTrace("GetModeFromIniFile PrgEND");
}

bool CUnitControlDataCheck::PriOpenIniFile()
{
    std::string windir;
    if (!win::GetEnv("WINDIR", windir)) {
        ChkTrace("PriOpenIniFile PrgNG0");
        return false;
    }
    // The install folder comes from the Install key of section SETUP in kelonc.ini under WINDIR,
    // with a default folder when the key is missing; an empty result still fails.
    std::string install = win::GetProfileString("SETUP", "Install", "C:\\KeloMarvo", windir + "\\kelonc.ini");
    if (install.size() > 255) install.resize(255);
    if (install.empty()) {
        ChkTrace("PriOpenIniFile PrgNG1");
        return false;
    }
    std::string path = win::MapPath(install + "\\Client\\Ini\\ZepDataCheck.ini");
    // The file stays open on success; PriGetModeFromIniFile reads and closes it.
    m_file = std::fopen(path.c_str(), "r");
    if (!m_file) {
        ChkTrace("PriOpenIniFile PrgNG2");
        return false;
    }
    ChkTrace("PriOpenIniFile PrgEND");
    return true;
}

// Reads up to 255 characters or through the next line feed; false at the end.
bool CUnitControlDataCheck::Pri1LineRead()
{
    std::memset(m_line, 0, sizeof m_line);
    // A line longer than 255 characters comes back as several reads, and each piece is parsed as a
    // line of its own.
    if (!std::fgets(m_line, sizeof m_line, m_file)) return false;
    ChkTrace("Pri1LineRead PrgOK");
    return true;
}

void CUnitControlDataCheck::PriGetModeFromIniFile()
{
    // Keys that appear before any section header fall into row 0, which has no key, so they are
    // ignored.
    m_section = 0;
    while (Pri1LineRead()) {
        // A comment or empty line yields an empty stripped line.
        const char* p = m_line;
        while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
        size_t k = 0;
        if (*p && *p != ';') {
            // All whitespace up to the line feed is removed, not only at the ends: " Ignore
            // RangeCheck = yes \n" becomes "IgnoreRangeCheck=yes". A ';' after text stays in the
            // line, so "IgnoreRangeCheck=Yes ;x" no longer matches Yes.
            for (const char* q = m_line; *q && *q != '\n'; ++q)
                if (!std::isspace(static_cast<unsigned char>(*q))) g_stripped[k++] = *q;
        }
        g_stripped[k] = '\0';
        PriHandleLine(g_stripped);
    }
    ChkTrace("PriGetModeFromIniFile PrgEND");
    std::fclose(m_file);
    // Set to null so that Reset does not close the file a second time.
    m_file = nullptr;
    ChkTrace("PriOpenIniFile PrgEND");
}

void CUnitControlDataCheck::PriHandleLine(const char* stripped)
{
    if (!*stripped) return;
    // Any line beginning with '[' resets the section first; a header that does not match a name
    // exactly, ignoring case, leaves section 0, so the keys under it are ignored.
    if (stripped[0] == '[') {
        m_section = 0;
        for (int i = 1; i < static_cast<int>(sizeof kSections / sizeof kSections[0]); ++i)
            if (EqualNoCase(stripped, kSections[i].name)) m_section = i;
        return;
    }
    if (m_section == kTraceModeSection) {
        // GetTrace=Yes turns the trace on and sends it to a file. Otherwise OnMemory=Yes clears
        // only the file bit, so lines are held in memory. Any other line leaves the trace mode
        // unchanged.
        if (const char* v = ValueOf(stripped, "GetTrace"); v && EqualNoCase(v, "Yes"))
            SetChkTraceMode(CHKTRACE_MODE_ON | CHKTRACE_MODE_FILE, 1);
        else if (const char* w = ValueOf(stripped, "OnMemory"); w && EqualNoCase(w, "Yes"))
            SetChkTraceMode(CHKTRACE_MODE_FILE, 0);
        return;
    }
    const SectionRow& row = kSections[m_section];
    // Only the key that belongs to the current section is read; any other value than Yes, or a
    // missing key, is traced as No.
    if (!row.key) return;
    const char* v = ValueOf(stripped, row.key);
    if (v && EqualNoCase(v, "Yes")) {
        *row.value = 1;
        ChkTrace((std::string(row.key) + " Yes").c_str());
    } else {
        ChkTrace((std::string(row.key) + " No").c_str());
    }
}
