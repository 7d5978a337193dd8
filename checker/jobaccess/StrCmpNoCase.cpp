/*
 * Case-blind comparison of C texts, and a set of distinct texts, all built on one ASCII
 * upper-casing of bytes; null texts are taken as empty.
 */
#include "StrCmpNoCase.h"

namespace {

// ASCII upper case of a byte (as toupper in the "C" locale, without its call).
inline int Up(char c)
{
    // Bytes above 127 pass through unchanged and are compared as unsigned values.
    const int u = static_cast<unsigned char>(c);
    return u >= 'a' && u <= 'z' ? u - ('a' - 'A') : u;
}

}  // namespace

int StrCmpNoCase(const char* a, const char* b)
{
    if (!a) a = "";
    if (!b) b = "";
    for (;; ++a, ++b) {
        if (*a == *b) {
            if (*a == '\0') return 0;
            continue;
        }
        // Example: "abc" against "ABD" reaches c and D and returns 'C' - 'D', that is -1; a text
        // that ends first gives a negative difference, since '\0' stays 0.
        const int d = Up(*a) - Up(*b);
        if (d != 0) return d;
    }
}

bool DistinctNoCase::Add(const char* text)
{
    // key_ is reused as the buffer, and upper-casing it makes "Ab" and "aB" one entry.
    std::string& key = key_;
    key.assign(text ? text : "");
    for (char& c : key) c = static_cast<char>(Up(c));
    return seen_.insert(key).second;
}

int StrNCmpNoCase(const char* a, const char* b, int n)
{
    if (!a) a = "";
    if (!b) b = "";
    for (int i = 0; i < n && a[i] != '\0'; ++i) {
        int d = Up(a[i]) - Up(b[i]);
        if (d != 0) return d;
    }
    return 0;
}
