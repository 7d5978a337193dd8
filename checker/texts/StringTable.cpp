// Parses the embedded string table once: "number<TAB>text" a line. In a text,
// "\n", "\t" and "\\" stand for a line feed, a tab and a backslash; any other
// backslash is kept as it is. Lines starting with '#' and blank lines are skipped.
#include "StringTable.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

extern const unsigned char kZepStringTableData[];
extern const unsigned long kZepStringTableData_size;

namespace zep {
namespace {

struct Table {
    std::vector<unsigned> numbers;
    std::vector<std::string> texts;
};

std::string Unescape(const char* p, const char* end)
{
    std::string out;
    out.reserve(static_cast<size_t>(end - p));
    while (p < end) {
        if (*p == '\\' && p + 1 < end) {
            char c = p[1];
            if (c == 'n' || c == 't' || c == '\\') {
                out += c == 'n' ? '\n' : c == 't' ? '\t' : '\\';
                p += 2;
                continue;
            }
        }
        out += *p++;
    }
    return out;
}

const Table& Get()
{
    static const Table table = [] {
        std::vector<std::pair<unsigned, std::string>> rows;
        const char* p = reinterpret_cast<const char*>(kZepStringTableData);
        const char* end = p + kZepStringTableData_size;
        if (end - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
        while (p < end) {
            const char* eol = static_cast<const char*>(std::memchr(p, '\n', end - p));
            if (!eol) eol = end;
            const char* lineEnd = eol;
            if (lineEnd > p && lineEnd[-1] == '\r') --lineEnd;
            const char* tab = static_cast<const char*>(std::memchr(p, '\t', lineEnd - p));
            if (tab && *p >= '0' && *p <= '9') {
                unsigned n = 0;
                for (const char* d = p; d < tab && *d >= '0' && *d <= '9'; ++d) n = n * 10 + (*d - '0');
                rows.emplace_back(n, Unescape(tab + 1, lineEnd));
            }
            p = eol + 1;
        }
        std::stable_sort(rows.begin(), rows.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        Table t;
        for (auto& r : rows) {
            if (!t.numbers.empty() && t.numbers.back() == r.first) continue;  // first one wins
            t.numbers.push_back(r.first);
            t.texts.push_back(std::move(r.second));
        }
        return t;
    }();
    return table;
}

}  // namespace

const char* TextLookup(unsigned id)
{
    const Table& t = Get();
    auto it = std::lower_bound(t.numbers.begin(), t.numbers.end(), id);
    if (it == t.numbers.end() || *it != id) return nullptr;
    return t.texts[static_cast<size_t>(it - t.numbers.begin())].c_str();
}

int TextCopy(unsigned id, char* buf, int size)
{
    if (!buf || size <= 0) return 0;
    const char* text = TextLookup(id);
    if (!text) {
        buf[0] = '\0';
        return 0;
    }
    size_t n = std::min(std::strlen(text), static_cast<size_t>(size - 1));
    std::memcpy(buf, text, n);
    buf[n] = '\0';
    return static_cast<int>(n);
}

const unsigned* TextNumbers(unsigned* count)
{
    const Table& t = Get();
    if (count) *count = static_cast<unsigned>(t.numbers.size());
    return t.numbers.data();
}

}  // namespace zep
