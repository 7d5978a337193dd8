#include "StrCmpNoCase.h"

namespace {

// ASCII upper case of a byte (as toupper in the "C" locale, without its call).
inline int Up(char c)
{
    const int u = static_cast<unsigned char>(c);
    return u >= 'a' && u <= 'z' ? u - ('a' - 'A') : u;
}

}  // namespace

int StrCmpNoCase(const char* a, const char* b)
{
    if (!a) a = "";
    if (!b) b = "";
    for (;; ++a, ++b) {
        int d = Up(*a) - Up(*b);
        if (d != 0 || *a == '\0') return d;
    }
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
