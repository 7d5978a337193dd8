// Count limits of the glue, inspection and solder-inspection sequences: by
// the module revision's class and the IgnoreZEP7316SeqDataCheck option.
#pragma once
#include <cstdint>

// Revision classes: 5..8 or 49; 2..4; any other.
enum SeqRevClass : uint8_t { SEQREV_5TO8_49, SEQREV_2TO4, SEQREV_OTHER };
inline SeqRevClass SeqRevisionClass(int16_t revision)
{
    if ((revision >= 5 && revision <= 8) || revision == 49) return SEQREV_5TO8_49;
    if (revision >= 2 && revision <= 4) return SEQREV_2TO4;
    return SEQREV_OTHER;
}

// One row per revision class: the limit with the option off and on; 0 no limit.
struct SeqLimitRow {
    int32_t optionOff;
    int32_t optionOn;
};
using SeqLimitTable = SeqLimitRow[3];

inline int32_t SeqCountLimitOf(const SeqLimitTable& table, int16_t revision, bool option)
{
    const SeqLimitRow& row = table[SeqRevisionClass(revision)];
    return option ? row.optionOn : row.optionOff;
}
