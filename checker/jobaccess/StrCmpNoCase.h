// Text comparisons that ignore letter case (letters compared in upper case).
// A null text compares as an empty one.
#pragma once

// 0 when equal; else the difference of the first unequal characters.
int StrCmpNoCase(const char* a, const char* b);
// 0 when the first n characters are equal, stopping at the end of a; else the
// difference of the first unequal characters.
int StrNCmpNoCase(const char* a, const char* b, int n);
