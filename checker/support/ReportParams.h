// Text parameters of one report: a count (0 to 16) and the texts.
#pragma once
#include <cstdint>
#include <initializer_list>

struct ReportParams {
    static constexpr int kMax = 16;
    int16_t count = 0;
    const char* p[kMax] = {};

    ReportParams() = default;
    // Takes at most kMax texts; the rest are dropped, never read.
    ReportParams(std::initializer_list<const char*> texts)
    {
        for (const char* t : texts) {
            if (count == kMax) break;
            p[count++] = t;
        }
    }
    // The first count texts of a list (at most kMax); a null list gives none.
    static ReportParams FromTexts(int16_t n, const char* const* texts)
    {
        ReportParams params;
        params.count = n < 0 ? 0 : n > kMax ? kMax : n;
        if (texts)
            for (int16_t i = 0; i < params.count; ++i) params.p[i] = texts[i];
        return params;
    }
    // Parameter n (1-based) or "" when the caller left it out.
    const char* At(int n) const { return (n >= 1 && n <= kMax && p[n - 1]) ? p[n - 1] : ""; }
};
