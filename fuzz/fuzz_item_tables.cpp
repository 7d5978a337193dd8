// libFuzzer target: arbitrary item values (job data is outside input) through
// any row of any registered item table. The first two bytes choose the table
// and the row; the rest is the value text. A value gives an answer and at
// most a report code, never a crash or a read past a buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ItemTables.h"
#include "zep/ErrRec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const auto& tables = RegisteredItemTables();
    const ItemTableInfo& table = tables[data[0] % tables.size()];
    const ItemRowInfo& row = table.rows[data[1] % table.rows.size()];
    // The reader hands on at most 255 characters, ended.
    std::string value(reinterpret_cast<const char*>(data + 2), size - 2 < 255 ? size - 2 : 255);
    value = value.c_str();
    ErrRec rec;
    const int answer = table.feed(row.id, value.c_str(), &rec);
    if (answer != 0 && answer != 1 && answer != 2 && answer != 5 && answer != -1) std::abort();
    return 0;
}
