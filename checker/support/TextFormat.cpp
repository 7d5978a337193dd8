// Report text formatter (FormatTextTo writes into a fixed buffer and never
// allocates) and the number texts of report parameters.
#include "TextFormat.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Accepts a whole decimal number followed only by spaces; strtoll also skips leading whitespace.
// Empty, null, partly numeric or out-of-range text gives false, and Format then prints the
// parameter as text, e.g. "12ab" under "%d" prints "12ab".
bool ParseInteger(const char* s, long long& out)
{
    if (!s || !*s) return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(s, &end, 10);
    if (end == s || errno == ERANGE) return false;
    while (*end == ' ') ++end;
    if (*end) return false;
    out = v;
    return true;
}

// Same rule as ParseInteger but for a double, except that errno is not checked, so an overflowing
// value is still accepted.
bool ParseDouble(const char* s, double& out)
{
    if (!s || !*s) return false;
    char* end = nullptr;
    double v = std::strtod(s, &end);
    if (end == s) return false;
    while (*end == ' ') ++end;
    if (*end) return false;
    out = v;
    return true;
}

// Appends to a buffer, dropping what does not fit (one byte kept for the zero).
struct Sink {
    char* buf;
    size_t size;
    // len counts the bytes written and never passes size - 1, so buf[len] is the terminator after
    // every Add.
    size_t len = 0;
    void Add(const char* s, size_t n)
    {
        if (!buf || size == 0) return;
        // room is what is left before the kept zero byte. E.g. size 8 and len 5 give room 2, so a
        // 4-byte add writes 2 bytes and later adds write nothing.
        size_t room = size - 1 - len;
        if (n > room) n = room;
        std::memcpy(buf + len, s, n);
        len += n;
        buf[len] = '\0';
    }
    void Add(char c) { Add(&c, 1); }
};

// printf of one value with a spec built only from parsed parts.
template <class T>
void Put(Sink& out, const char* spec, T value)
{
    // snprintf answers the untruncated length, so a result of 512 or more is cut to the 511 bytes
    // actually held in tmp.
    char tmp[512];
    int n = std::snprintf(tmp, sizeof tmp, spec, value);
    if (n > 0) out.Add(tmp, static_cast<size_t>(n) < sizeof tmp ? static_cast<size_t>(n) : sizeof tmp - 1);
}

// What Put gives for "%s" and "%lld": the text cut to the scratch size, the
// number in decimal.
void PutText(Sink& out, const char* text) { out.Add(text, strnlen(text, 511)); }
// The same digits "%lld" would give; 24 bytes hold the 20 characters of the most negative long
// long.
void PutInteger(Sink& out, long long value)
{
    char tmp[24];
    const auto r = std::to_chars(tmp, tmp + sizeof tmp, value);
    out.Add(tmp, static_cast<size_t>(r.ptr - tmp));
}

// Walks the format once. Literal runs are copied whole up to the next '%'. Each conversion takes
// the next parameter in order, even when that parameter is not a number, while "%%" and an
// unrecognised spec take none. A parameter at or beyond count, or a null one, prints as "".
void Format(Sink& out, const char* format, const char* const* params, int count)
{
    if (!format) return;
    int next = 0;
    const char* p = format;
    while (*p) {
        if (*p != '%') {
            const char* end = std::strchr(p, '%');
            const size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
            out.Add(p, n);
            p += n;
            continue;
        }
        const char* start = p++;
        if (*p == '%') {
            out.Add('%');
            ++p;
            continue;
        }
        // flags, width (three digits at most), precision, length letters
        char flags[8];
        size_t nf = 0;
        while (*p && std::strchr("-+ #0", *p) && nf < sizeof flags - 1) flags[nf++] = *p++;
        flags[nf] = '\0';
        char width[4] = {}, precision[4] = {};
        for (size_t i = 0; i < 3 && *p >= '0' && *p <= '9'; ++i) width[i] = *p++;
        bool hasPrecision = *p == '.';
        if (hasPrecision) {
            ++p;
            for (size_t i = 0; i < 3 && *p >= '0' && *p <= '9'; ++i) precision[i] = *p++;
        }
        while (*p && std::strchr("hlLqjzt", *p)) ++p;
        char conv = *p;
        // E.g. "%y" or a '%' at the very end is copied with its flags and width, and no parameter
        // is used.
        if (!conv || !std::strchr("sdiuxXocfeEgG", conv)) {
            out.Add(start, static_cast<size_t>(p - start));  // no conversion: as it stands
            continue;
        }
        ++p;
        const char* text = (params && next < count && params[next]) ? params[next] : "";
        ++next;
        const bool left = std::strchr(flags, '-') != nullptr;
        // Plain specs are written directly; the output is the same as going through Put.
        const bool plain = nf == 0 && !width[0] && !hasPrecision;  // "%s", "%d" and the like
        char spec[32];
        char textSpec[16];
        auto putText = [&] {
            // Text in a numeric field keeps only the width and the '-' flag, e.g. "%5.2f" of "n/a"
            // gives "  n/a".
            if (!width[0]) return PutText(out, text);
            std::snprintf(textSpec, sizeof textSpec, "%%%s%ss", left ? "-" : "", width);
            Put(out, textSpec, text);
        };
        auto build = [&](const char* length, char c) {
            std::snprintf(spec, sizeof spec, "%%%s%s%s%s%s%c", flags, width, hasPrecision ? "." : "", precision,
                          length, c);
        };
        long long iv;
        double dv;
        switch (conv) {
        case 's':
            if (plain) {
                PutText(out, text);
                break;
            }
            build("", 's');
            Put(out, spec, text);
            break;
        case 'c':
            // "%c" prints the first byte of the parameter; an empty parameter gives only the
            // field's padding.
            if (!*text) {
                putText();
            } else {
                std::snprintf(spec, sizeof spec, "%%%s%sc", left ? "-" : "", width);
                Put(out, spec, static_cast<int>(static_cast<unsigned char>(text[0])));
            }
            break;
        case 'd':
        case 'i':
            if (ParseInteger(text, iv)) {
                if (plain) {
                    PutInteger(out, iv);
                    break;
                }
                build("ll", 'd');
                Put(out, spec, iv);
            } else {
                putText();
            }
            break;
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            // The value is cut to 32 bits before printing, e.g. "-1" under "%x" gives "ffffffff"
            // and "4294967296" under "%u" gives "0".
            if (ParseInteger(text, iv)) {  // 32-bit values, as the texts were written for
                build("ll", conv);
                Put(out, spec, static_cast<unsigned long long>(static_cast<uint32_t>(iv)));
            } else {
                putText();
            }
            break;
        default:
            // Covers f, e, E, g and G, all printed from a double.
            if (ParseDouble(text, dv)) {
                build("", conv);
                Put(out, spec, dv);
            } else {
                putText();
            }
            break;
        }
    }
}

}  // namespace

size_t FormatTextTo(char* buffer, size_t size, const char* format, const char* const* params, int count)
{
    // A zero-sized buffer answers 0 and writes nothing; buffer[0] is set first so a null format
    // still leaves an empty string.
    if (!buffer || size == 0) return 0;
    buffer[0] = '\0';
    Sink sink{buffer, size};
    Format(sink, format, params, count);
    return sink.len;
}

std::string FormatText(const char* format, const char* const* params, int count)
{
    // Results longer than 4095 characters are cut.
    char buf[4096];
    size_t n = FormatTextTo(buf, sizeof buf, format, params, count);
    return std::string(buf, n);
}

std::string DecText(long value)
{
    char t[24];
    const auto r = std::to_chars(t, t + sizeof t, value);
    return std::string(t, r.ptr);
}

std::string FmtText(const char* format, double value)
{
    char t[48];
    // "%<width>.<precision>f" of a finite value, the formats of the report
    // parameters, without printf: the same exact decimal rounding.
    const char* p = format;
    int width = 0, precision = 0, digits = 0;
    // Only "%", up to two width digits, "." and one precision digit, then "f" with a finite value
    // goes through to_chars; every other format falls to snprintf. E.g. "%5.2f" of 3.14159 gives
    // width 5, precision 2, the digits "3.14" (4 characters) and one space of padding: " 3.14".
    if (*p++ == '%' && std::isfinite(value)) {
        for (; *p >= '0' && *p <= '9' && digits < 2; ++digits) width = width * 10 + (*p++ - '0');
        if (*p++ == '.' && *p >= '0' && *p <= '9') {
            precision = *p++ - '0';
            if (p[0] == 'f' && p[1] == '\0') {
                char digitsOut[400];
                const auto r = std::to_chars(digitsOut, digitsOut + sizeof digitsOut, value, std::chars_format::fixed,
                                             precision);
                if (r.ec == std::errc()) {
                    const size_t n = static_cast<size_t>(r.ptr - digitsOut);
                    std::string out(n < static_cast<size_t>(width) ? static_cast<size_t>(width) - n : 0, ' ');
                    out.append(digitsOut, n);
                    // Cut to 47 characters, the same as snprintf into t would cut it.
                    if (out.size() > sizeof t - 1) out.resize(sizeof t - 1);  // as the buffer of printf cuts it
                    return out;
                }
            }
        }
    }
    std::snprintf(t, sizeof t, format, value);
    return t;
}
