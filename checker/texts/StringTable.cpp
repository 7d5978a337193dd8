// Parses the embedded string table once: "number<TAB>text" a line. In a text,
// "\n", "\t" and "\\" stand for a line feed, a tab and a backslash; any other
// backslash is kept as it is. Lines starting with '#' and blank lines are skipped, but for
// "# absent: N N ...", the numbers the table leaves out on purpose.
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

// numbers is ascending with no duplicates, and texts[i] belongs to numbers[i]; TextLookup's binary
// search relies on this order. absent is ascending too.
struct Table {
    std::vector<unsigned> numbers;
    std::vector<std::string> texts;
    std::vector<unsigned> absent;
};

constexpr char kAbsentMark[] = "# absent:";

// The numbers of a "# absent: N N ..." line.
void ReadAbsent(const char* p, const char* end, std::vector<unsigned>& out)
{
    // Skips the mark. Reading stops at the first token that does not start with a digit, e.g. "#
    // absent: 5 7 x 9" gives 5 and 7.
    p += sizeof kAbsentMark - 1;
    while (p < end) {
        while (p < end && *p == ' ') ++p;
        if (p == end || *p < '0' || *p > '9') break;
        unsigned n = 0;
        for (; p < end && *p >= '0' && *p <= '9'; ++p) n = n * 10 + static_cast<unsigned>(*p - '0');
        out.push_back(n);
    }
}

std::string Unescape(const char* p, const char* end)
{
    std::string out;
    out.reserve(static_cast<size_t>(end - p));
    while (p < end) {
        // A backslash at the end of the text or before any other character is copied as is, e.g.
        // "\q" stays two characters.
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
    // A function-local static, so the table is parsed once on first use, and the pointers handed
    // out by TextLookup and TextNumbers stay valid for the rest of the program.
    static const Table table = [] {
        std::vector<std::pair<unsigned, std::string>> rows;
        std::vector<unsigned> absent;
        const char* p = reinterpret_cast<const char*>(kZepStringTableData);
        const char* end = p + kZepStringTableData_size;
        // A UTF-8 byte order mark is skipped so the first line still starts with its digits.
        if (end - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
        while (p < end) {
            const char* eol = static_cast<const char*>(std::memchr(p, '\n', end - p));
            if (!eol) eol = end;
            const char* lineEnd = eol;
            // With CRLF line ends the '\r' is dropped so it does not end up in the text.
            if (lineEnd > p && lineEnd[-1] == '\r') --lineEnd;
            const char* tab = static_cast<const char*>(std::memchr(p, '\t', lineEnd - p));
            // The "# absent:" test comes before the digit test. Other '#' lines, blank lines and
            // lines without a tab match neither and are skipped.
            if (static_cast<size_t>(lineEnd - p) >= sizeof kAbsentMark - 1 &&
                std::memcmp(p, kAbsentMark, sizeof kAbsentMark - 1) == 0)
                ReadAbsent(p, lineEnd, absent);
            else if (tab && *p >= '0' && *p <= '9') {
                unsigned n = 0;
                // The number is the run of leading digits, e.g. "12a\tx" is stored under 12.
                for (const char* d = p; d < tab && *d >= '0' && *d <= '9'; ++d) n = n * 10 + (*d - '0');
                rows.emplace_back(n, Unescape(tab + 1, lineEnd));
            }
            p = eol + 1;
        }
        // The stable sort keeps file order among equal numbers, so the loop below keeps the first
        // line of a duplicated number.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        Table t;
        std::sort(absent.begin(), absent.end());
        t.absent = std::move(absent);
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
    // E.g. size 4 and the text "Hello" copy "Hel" and answer 3.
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

bool TextDeclaredAbsent(unsigned id)
{
    const std::vector<unsigned>& a = Get().absent;
    return std::binary_search(a.begin(), a.end(), id);
}

const std::vector<unsigned>& TextsDeclaredAbsent() { return Get().absent; }

std::string_view TextTableSource()
{
    return {reinterpret_cast<const char*>(kZepStringTableData), static_cast<size_t>(kZepStringTableData_size)};
}

}  // namespace zep
