/*
 * Turns item texts into numbers, micrometres and flag codes, decodes Base64 image data, and splits
 * multi-line list texts into lines and fields. A list text goes first through CountLines, which
 * turns CR into LF in place and makes sure it ends in LF, because GetNextLine splits only at LF.
 * Each line GetNextLine yields is then cut into fields by GetNextField.
 */
#include "VaText.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "zep/ItemText.h"

namespace {

// The C-locale blank set, tested directly so the current locale has no effect.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

constexpr uint8_t kNoSymbol = 0xFF;
uint8_t Base64Value(char c)
{
    if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c - 'A');
    if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 'a' + 26);
    if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0' + 52);
    if (c == '+') return 62;
    if (c == '/') return 63;
    // '=' also gives kNoSymbol; DecodeBase64 deals with padding before it asks.
    return kNoSymbol;
}

}  // namespace

uint32_t VaTextToU(const char* text) { return zep::ItemUnsigned(text, 0); }

int32_t VaTextToS(const char* text) { return zep::ItemInt(text, 0); }

double VaTextToD(const char* text)
{
    if (!text) return 0;
    const char* s = text;
    while (IsSpace(*s)) ++s;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    // Only one sign is taken, so "+-1" gives 0; std::from_chars accepts no leading '+', which is
    // why the sign is handled here.
    if (*s == '+' || *s == '-') return 0;
    double v = 0;
    const char* end = s + std::strlen(s);
    // from_chars reads hex digits without the "0x" prefix, so the prefix is stepped over: "-0x1.8"
    // gives -1.5.
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        if (std::from_chars(s + 2, end, v, std::chars_format::hex).ec != std::errc()) v = 0;
    } else if (std::from_chars(s, end, v, std::chars_format::general).ec != std::errc()) {
        v = 0;
    }
    return negative ? -v : v;
}

int32_t VaTruncate(double x)
{
    // The negated test also catches NaN; -2147483648.5 lies inside the bounds and truncates to
    // INT32_MIN anyway.
    if (!(x > -2147483649.0 && x < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(x);
}

int32_t MmToMicrons(const char* text)
{
    if (!text) return 0;
    const double x = VaTextToD(text);
    // Example: "2.5" gives 2500.5, truncated to 2500; "-0.0006" gives -1.1, truncated to -1.
    return VaTruncate(x >= 0 ? (x + 0.0005) * 1000 : (x - 0.0005) * 1000);
}

int32_t MmToMicrons10(const char* text)
{
    if (!text) return 0;
    const double x = VaTextToD(text);
    // Example: "0.123" gives 12.8, truncated to 12, times 10 is 120; the multiply runs unsigned,
    // so it wraps instead of overflowing, and -12 still ends as -120.
    return static_cast<int32_t>(
        static_cast<uint32_t>(VaTruncate(x >= 0 ? (x + 0.005) * 100 : (x - 0.005) * 100)) * 10u);
}

int32_t MmToMicronsNonNeg(const char* text)
{
    if (!text) return 0;
    // The offset is added whatever the sign: "-0.0006" gives -0.1, truncated to 0.
    return VaTruncate((VaTextToD(text) + 0.0005) * 1000);
}

int32_t MmToMicrons10NonNeg(const char* text)
{
    if (!text) return 0;
    return static_cast<int32_t>(static_cast<uint32_t>(VaTruncate((VaTextToD(text) + 0.005) * 100)) * 10u);
}

int32_t GetFlagCode(const char* text)
{
    struct Row {
        const char* word;
        int32_t code;
    };
    static const Row kRows[] = {{"NOT", 32}, {"PAS", 7}, {"PA", 6}, {"PS", 5}, {"P", 4},
                                {"AS", 3},   {"A", 2},   {"S", 1},  {"ON", 1}, {"OFF", 0}};
    if (!text) return 0;
    for (const Row& r : kRows)
        if (std::strcmp(r.word, text) == 0) return r.code;
    return 0;
}

int DecodeBase64(const char* text, size_t length, std::vector<uint8_t>& out, int32_t* count)
{
    // out is sized and zeroed before any check, so a refused text still leaves it at that size
    // (length 8 gives 9 bytes); on refusal count is not written.
    out.assign((length * 3 + 6) / 4 + 2, 0);
    if (length % 4 != 0) return 0;
    size_t n = 0;
    for (size_t i = 0; i < length; i += 4) {
        const char* g = text + i;
        if (g[0] == '=' || g[1] == '=') return 0;
        uint8_t v[4];
        int valid = 4;
        for (int k = 0; k < 4; ++k) {
            // '=' in place 2 or 3 ends the group: two symbols give one byte, three give two, and
            // the loop then stops, ignoring later groups. Example: "AAE=" gives the values 0, 0
            // and 4 and the bytes 0 and 1, count 2.
            if (g[k] == '=' && k >= 2) {
                valid = k;
                break;
            }
            v[k] = Base64Value(g[k]);
            if (v[k] == kNoSymbol) return 0;
        }
        out[n++] = static_cast<uint8_t>(v[0] << 2 | v[1] >> 4);
        if (valid >= 3) out[n++] = static_cast<uint8_t>(v[1] << 4 | v[2] >> 2);
        if (valid == 4) out[n++] = static_cast<uint8_t>(v[2] << 6 | v[3]);
        if (valid < 4) break;
    }
    if (count) *count = static_cast<int32_t>(n);
    return 1;
}

void GetNextField(const char* line, char* field, size_t* pos)
{
    size_t n = 0;
    size_t p = *pos;
    while (p < VA_LINE_SIZE && line[p] != '\0') {
        const char c = line[p++];
        if (c == ',' || c == '\n') break;
        // These are dropped anywhere in a field, so "a b" reads as "ab"; characters past 63 are
        // consumed but not kept, so pos still ends after the separator.
        if (c == '"' || c == '\t' || c == ' ') continue;
        if (n < VA_FIELD_SIZE - 1) field[n++] = c;
    }
    field[n] = '\0';
    *pos = p;
}

void CountLines(size_t* length, char* text, uint32_t* count)
{
    if (*length == 0) return;
    uint32_t lines = 0;
    for (size_t i = 0; i < *length; ++i) {
        if (text[i] == '\r') text[i] = '\n';
        // A CRLF becomes two LFs but counts once, since only an LF after a non-LF counts: "A\r\nB"
        // counts 2 once the final LF is appended.
        if (text[i] == '\n' && i > 0 && text[i - 1] != '\n') ++lines;
    }
    // Writes at text[length] and text[length + 1], so the buffer needs two bytes past the text.
    if (text[*length - 1] != '\n') {
        text[*length] = '\n';
        text[*length + 1] = '\0';
        ++*length;
        ++lines;
    }
    *count = lines;
}

void GetNextLine(const char* text, char* line, size_t capacity, size_t length, size_t* pos)
{
    size_t p = *pos;
    size_t n = 0;
    while (p < length && text[p] != '\n' && text[p] != '\0') {
        // Characters beyond capacity - 1 are skipped, not carried to the next call; the LFs passed
        // afterwards mean empty lines never come back.
        if (n + 1 < capacity) line[n++] = text[p];
        ++p;
    }
    line[n] = '\0';
    while (p < length && text[p] == '\n') ++p;
    *pos = p;
}
