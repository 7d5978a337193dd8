// Texts of the module checks' report parameters: each finding's numbers
// are formatted into texts of their own before the report is composed.
#pragma once
#include <cstdarg>
#include <cstdio>
#include <string>

#include "CodeText.h"

namespace modulechecks {

inline std::string Fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline std::string Fmt(const char* format, ...)
{
    char text[128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

template <void (*Converter)(int, char*)>
std::string CodeText(int code)
{
    char text[kCodeTextSize] = {};
    Converter(code, text);
    return text;
}

inline std::string HeadText(int head) { return CodeText<GetHeadModelText>(head); }
inline std::string UnitText(int stage) { return CodeText<GetUnitModelText>(stage); }
inline std::string SpeedText(int speed) { return CodeText<GetSpeedText>(speed); }
inline std::string ModuleText(int kind, int revision)
{
    char text[kCodeTextSize] = {};
    GetModuleModelText(kind, revision, text);
    return text;
}

}  // namespace modulechecks
