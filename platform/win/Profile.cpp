// Reading of profile (ini) files.
#include "win/Win.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace win {
namespace {

// Carriage return counts as a blank, so lines of a file with CRLF endings lose the trailing '\r'
// once Trim is applied after splitting on '\n'.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Narrows the indices b and e from both ends; an all-blank string gives an empty result.
std::string Trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Strips trailing blanks only; the defaults pass through here, so their leading blanks are kept.
std::string TrimRight(std::string s)
{
    while (!s.empty() && IsBlank(s.back())) s.pop_back();
    return s;
}

// Compares byte by byte after std::tolower; the cast to unsigned char keeps bytes above 127 valid
// arguments for tolower.
bool EqualNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Value of key in section; false when the file, section or key is missing.
// The first match in the file wins, even when the section appears twice.
bool Lookup(const std::string& section, const std::string& key, const std::string& file,
            std::string& value)
{
    // Reads the whole mapped file into memory; a file that cannot be opened counts as missing.
    std::ifstream in(MapPath(file), std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    // Drops these three leading bytes when present, so the first section header still starts with
    // '['.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);

    const std::string wantSection = Trim(section);
    const std::string wantKey = Trim(key);
    bool inSection = false;
    size_t pos = 0;
    while (pos < text.size()) {
        // A last line without '\n' still ends at text.size(), and the next pos then passes the end
        // and stops the loop.
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = Trim(text.substr(pos, end - pos));
        pos = end + 1;

        // A comment marker counts only at the start of a trimmed line, so "k=v ; note" keeps " ;
        // note" in the value.
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            // Without ']' the rest of the line is the name: "[ Setup ]" gives " Setup ", which
            // trims to "Setup" and matches "setup".
            std::string name = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
            // Every header resets inSection, so the keys of a later section never match the wanted
            // one.
            inSection = EqualNoCase(Trim(name), wantSection);
            continue;
        }
        if (!inSection) continue;
        size_t eq = line.find('=');
        // Splits at the first '=', so "k=a=b" has the value "a=b"; lines without '=' are skipped.
        if (eq == std::string::npos || !EqualNoCase(Trim(line.substr(0, eq)), wantKey)) continue;

        std::string v = Trim(line.substr(eq + 1));
        // Strips one pair only when both ends match: 'a b' becomes a b, while "x' stays as it is,
        // and a lone quote stays because its size is below 2.
        if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0])
            v = v.substr(1, v.size() - 2);
        value = std::move(v);
        return true;
    }
    return false;
}

}  // namespace

uint32_t GetPrivateProfileStringA(const char* section, const char* key, const char* def,
                                  char* out, uint32_t size, const char* file)
{
    // No buffer or size 0 returns 0 and writes nothing.
    if (!out || size == 0) return 0;
    std::string value;
    if (!section || !key || !file || !Lookup(section, key, file, value))
        value = TrimRight(def ? def : "");
    // Cuts to size-1 characters: with size 4, "abcdef" copies "abc" and returns 3.
    size_t n = value.size() < size - 1 ? value.size() : size - 1;
    std::memcpy(out, value.data(), n);
    out[n] = '\0';
    return static_cast<uint32_t>(n);
}

std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& def, const std::string& file)
{
    std::string value;
    // Unlike the char* form, no length limit applies.
    if (!Lookup(section, key, file, value)) value = TrimRight(def);
    return value;
}

int GetPrivateProfileIntA(const char* section, const char* key, int def, const char* file)
{
    std::string v;
    if (!section || !key || !file || !Lookup(section, key, file, v)) return def;
    size_t i = 0;
    bool neg = false;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) neg = v[i++] == '-';
    // A sign without a digit, or a leading non-digit, gives def; "12abc" gives 12.
    if (i >= v.size() || !std::isdigit(static_cast<unsigned char>(v[i]))) return def;
    long long n = 0;
    for (; i < v.size() && std::isdigit(static_cast<unsigned char>(v[i])); ++i) {
        n = n * 10 + (v[i] - '0');
        // Caps at INT_MAX+1 so long digit runs cannot overflow: "-2147483648" becomes INT_MIN, and
        // "99999999999" becomes INT_MAX at the next check.
        if (n > static_cast<long long>(INT_MAX) + 1) n = static_cast<long long>(INT_MAX) + 1;
    }
    if (neg) n = -n;
    if (n > INT_MAX) n = INT_MAX;
    return static_cast<int>(n);
}

}  // namespace win
