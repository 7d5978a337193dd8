// The definitions list of Findings.h as data, for the checks that hold the
// report tables against it.
#pragma once
#include <cstdint>
#include <span>

enum class FindingForm : uint8_t {
    Row,     // a row of one of its family's tables
    Writer,  // printed by a writer of its own
    Alias,   // printed through another code's row
    NoLine,  // counted, prints no line
};

struct FindingEntry {
    const char* name;
    uint16_t code;
    FindingForm form;
};

// Every line of the list, in the order of the families' files.
std::span<const FindingEntry> FindingList();
