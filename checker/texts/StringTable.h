// The string table of report and message texts, by number.
#pragma once

namespace zep {

// The text of a number, or nullptr when the table does not hold it.
const char* TextLookup(unsigned id);
// LoadString semantics: copies at most size-1 characters and a terminating
// zero; answers the count copied, 0 when the number is missing (buffer then empty).
int TextCopy(unsigned id, char* buf, int size);
// Numbers held by the table, ascending.
const unsigned* TextNumbers(unsigned* count);

}  // namespace zep
