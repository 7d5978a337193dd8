// Fills a report text with text parameters, in order. Texts and parameters are
// never handed to printf as a format.
#pragma once
#include <cstddef>
#include <string>

// Conversions: %s, %d, %i, %u, %x, %X, %o, %c, %f, %e, %g (with flags, width,
// precision and the h/l/ll length letters, which are ignored) and %%. A
// numeric conversion reads its parameter as a number; a parameter that is no
// number is printed as text in the same field. A missing parameter prints as
// empty text. Anything else is copied as it stands.
std::string FormatText(const char* format, const char* const* params, int count);
// The same into a buffer, cut to size-1 characters; answers the length written.
size_t FormatTextTo(char* buffer, size_t size, const char* format, const char* const* params,
                    int count);

// A report parameter: a whole number ("%ld"), a number in a printf format of
// one double ("%5.3f").
std::string DecText(long value);
std::string FmtText(const char* format, double value);
