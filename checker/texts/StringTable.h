// The string table of report and message texts, by number.
#pragma once
#include <string_view>
#include <vector>

namespace zep {

// The text of a number, or nullptr when the table does not hold it.
const char* TextLookup(unsigned id);
// LoadString semantics: copies at most size-1 characters and a terminating
// zero; answers the count copied, 0 when the number is missing (buffer then empty).
int TextCopy(unsigned id, char* buf, int size);
// Numbers held by the table, ascending.
const unsigned* TextNumbers(unsigned* count);
// Whether the table declares a number absent (its "# absent:" header line):
// a report line of that number prints empty unless a language library fills it.
bool TextDeclaredAbsent(unsigned id);
// Numbers declared absent, ascending.
const std::vector<unsigned>& TextsDeclaredAbsent();
// The table's file as written.
std::string_view TextTableSource();

}  // namespace zep
