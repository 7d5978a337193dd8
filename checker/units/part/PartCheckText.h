// Report parameters of the part checks: one value printed with its format.
#pragma once
#include <cstdio>
#include <string>

namespace partcheck {

inline std::string Fmt(const char* format, double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

inline std::string FmtInt(long v)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "%ld", v);
    return buf;
}

}  // namespace partcheck
