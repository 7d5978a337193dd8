// Special values of the checker library.
#include "CUnitSpecialSpecInfo.h"
#include "InstallPaths.h"

#include <cctype>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "ChkTrace.h"
#include "win/Win.h"

namespace {

CUnitSpecialSpecInfo* g_instance = nullptr;

// A default for each index, used by Get while that index has not been set from the file.
struct SpecDefault {
    int index;
    int value;
};
const SpecDefault kDefaults[CUnitSpecialSpecInfo::kCount] = {
    {0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0},
};

// A whole decimal number with nothing behind it; the overflow values
// 2147483647 and -2147483648 are refused like garbage.
bool ParseWhole(const char* s, long& out)
{
    // An empty string is refused before strtol runs.
    if (!*s) return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    // Refused when there are no digits, when text follows them, or when the value is outside long:
    // "12x" and "" fail, while "+5" and "-3" pass.
    if (end == s || *end || errno == ERANGE) return false;
    // This also keeps the value inside int32, so the later casts to int keep it unchanged.
    if (v >= 2147483647L || v <= -2147483648L) return false;
    out = v;
    return true;
}

}  // namespace

// On a failed allocation the error is reported and null is returned.
CUnitSpecialSpecInfo* CUnitSpecialSpecInfo::GetInstance()
{
    if (!g_instance) {
        g_instance = new (std::nothrow) CUnitSpecialSpecInfo;
        if (!g_instance)
            ReportSystemError(0xEB000A, 0, "CUnitSpecialSpecInfo", "GetInstance", SYSERR_EXCEPTION, __LINE__);
    }
    return g_instance;
}

void CUnitSpecialSpecInfo::DeleteInstance()
{
    // A file left open by an interrupted read is closed before the object is deleted.
    if (g_instance && g_instance->m_file) std::fclose(g_instance->m_file);
    delete g_instance;
    g_instance = nullptr;
}

int CUnitSpecialSpecInfo::Get(int index) const
{
    // Indexes run from 0 to 9, one below the file's numbers 1 to 10; an index outside that range
    // is traced and gives 0.
    if (index < 0 || index > 9) {
        ChkTraceInt("!!!!SpecInfo::Get Err2", index);
        return 0;
    }
    return m_isSet[index] ? m_value[index] : kDefaults[index].value;
}

void CUnitSpecialSpecInfo::PriSetSpec(int index, int value)
{
    if (index < 0 || index > 9) {
        ChkTraceInt("!!!!PriSetSpec: Invalid eSpec", index);
        return;
    }
    // The flag makes Get prefer this value over the default, even when the value is 0.
    m_isSet[index] = 1;
    m_value[index] = value;
    ChkTrace2Int("PriSetSpec", index, value);
}

bool CUnitSpecialSpecInfo::PriOpenConfigFile(const char* fileName)
{
    std::string install;
    // ReadInstallFolder must succeed with a non-empty folder, and the folder must be shorter than
    // 201 characters.
    if (!ReadInstallFolder(install) || install.empty()) {
        ChkTrace("PriOpenConfigFile PrgNG1");
        return false;
    }
    if (install.size() >= 201) {
        ChkTrace("PriOpenConfigFile PrgNG2");
        return false;
    }
    // Looked for under the install folder in Client\DataChk, under the name built by
    // ReadSpecialSpec.
    std::string path = win::MapPath(install + "\\Client\\DataChk\\" + fileName);
    m_file = std::fopen(path.c_str(), "r");
    if (!m_file) {
        ChkTrace("PriOpenConfigFile PrgNG3");
        return false;
    }
    ChkTrace("PriOpenConfigFile");
    return true;
}

void CUnitSpecialSpecInfo::PriParseLine(const char* raw, int lineNo)
{
    std::string line;
    // Everything from the first ';' on is dropped and all whitespace is removed: "SpecialSpec3 =
    // 25 ;x" becomes "SpecialSpec3=25".
    for (const char* p = raw; *p && *p != ';'; ++p)
        if (!std::isspace(static_cast<unsigned char>(*p))) line += *p;
    // Only the [Configuration] header is skipped silently; any other header reaches the prefix
    // test and is traced as a format error.
    if (line.empty() || line.rfind("[Configuration]", 0) == 0) return;

    // Split at "=": leading and repeated "=" are separators.
    std::string parts[2];
    int n = 0;
    // At most two parts are kept and text after a second '=' is ignored: "SpecialSpec1==7=9" gives
    // "SpecialSpec1" and "7", and a leading '=' is skipped.
    for (size_t i = 0; i < line.size() && n < 2;) {
        while (i < line.size() && line[i] == '=') ++i;
        size_t j = i;
        while (j < line.size() && line[j] != '=') ++j;
        if (j > i) parts[n++] = line.substr(i, j - i);
        i = j;
    }
    bool ok = false;
    long num = 0, value = 0;
    const std::string prefix = "SpecialSpec";
    // The first failing test is traced, then the line number; the checks run in order: prefix,
    // number, range, value present, value valid.
    if (n == 0) {
        ChkTrace("!!!!prefix not exist");
    } else if (parts[0].rfind(prefix, 0) != 0) {
        ChkTrace("!!!!Invalid prefix");
    } else if (!ParseWhole(parts[0].c_str() + prefix.size(), num)) {
        ChkTrace(("!!!!Invalid SpecNum1" + parts[0].substr(prefix.size())).c_str());
    } else if (num < 1 || num > 10) {
        ChkTraceInt("!!!!Invalid SpecNum2", static_cast<int32_t>(num));
    } else if (n < 2) {
        ChkTrace("!!!!SpecValue not exist");
    } else if (!ParseWhole(parts[1].c_str(), value)) {
        ChkTrace(("!!!!Invalid SpecValue" + parts[1]).c_str());
    } else {
        ok = true;
    }
    if (!ok) {
        ChkTraceInt("!!!!SpSpec format err at line:", lineNo);
        return;
    }
    // "SpecialSpec3=25" stores 25 at index 2; a later line with the same number overwrites the
    // earlier value.
    PriSetSpec(static_cast<int>(num - 1), static_cast<int>(value));
}

void CUnitSpecialSpecInfo::ReadSpecialSpec()
{
    // Every earlier value is forgotten, so indexes missing from the file fall back to the
    // defaults.
    std::memset(m_isSet, 0, sizeof m_isSet);
    std::memset(m_value, 0, sizeof m_value);
    ChkTrace("SpecialSpec file read start");
    bool read = false;
    std::string own;
    if (!GetCheckerFileName(own)) {
        ChkTrace("!!!!Invalid verion name");
        ChkTrace("!!!!Spec file name Err");
    } else {
        size_t sep = own.find_last_of("\\/");
        // The name is taken between the last '\' or '/' and the first ".dll" after it:
        // "C:\x\Check.dll" gives "Check". At most 28 of its characters are kept before ".ini" is
        // added.
        size_t dll = sep == std::string::npos ? std::string::npos : own.find(".dll", sep + 1);
        if (sep == std::string::npos || dll == std::string::npos) {
            ChkTrace("!!!!Spec file name Err");
        } else {
            std::string base = own.substr(sep + 1, dll - sep - 1);
            char fileName[64];
            std::snprintf(fileName, sizeof fileName, "%.28s.ini", base.c_str());
            if (PriOpenConfigFile(fileName)) {
                char buf[200];
                int lineNo = 0;
                while (std::fgets(buf, sizeof buf, m_file)) PriParseLine(buf, ++lineNo);
                std::fclose(m_file);
                m_file = nullptr;
                ChkTrace("PriCloseConfigFile");
                ChkTrace("SpecialSpec file read end");
                read = true;
            } else {
                ChkTrace("Spec file not found");
            }
        }
    }
    if (!read) ChkTrace("SpecialSpec file not found");
    // The final values, defaults included, are traced for all ten indexes.
    for (int i = 0; i < kCount; ++i) ChkTrace2Int("SpecialSpec:", i, Get(i));
}
