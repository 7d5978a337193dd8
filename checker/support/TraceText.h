// Small text helpers of the unit and creator traces.
#pragma once
#include <string>

#include "zep/ErrRec.h"

inline std::string TraceTextOf(const char* text) { return text ? text : ""; }
inline std::string TraceCutText(const std::string& text, size_t n) { return text.size() > n ? text.substr(0, n) : text; }
// The two lines "  ErrCode   = %08x" and "  SubErrCode= %08x" of a record.
void ChkTraceErrCodes(const ErrRec* rec);
