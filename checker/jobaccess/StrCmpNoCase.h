// Text comparisons that ignore letter case (letters compared in upper case).
// A null text compares as an empty one.
#pragma once
#include <string>
#include <unordered_set>

// 0 when equal; else the difference of the first unequal characters.
int StrCmpNoCase(const char* a, const char* b);
// 0 when the first n characters are equal, stopping at the end of a; else the
// difference of the first unequal characters.
int StrNCmpNoCase(const char* a, const char* b, int n);

// Texts seen so far, equal when StrCmpNoCase calls them equal.
class DistinctNoCase {
public:
    // True when text equals none added before; it is added.
    bool Add(const char* text);

private:
    std::unordered_set<std::string> seen_;  // in upper case
    std::string key_;
};
