// The items of command 0x0022 and the line-table checks on what they give:
// nothing is read past the data, at most 16 bases are stored, codes stay in
// their ranges, and a table the registration accepts (after its rewrites)
// passes the control task's check.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Bir.h"
#include "ComcLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 200000) return 0;
    // The first byte picks this base's own layout; the rest are the items.
    const uint8_t pick = size ? data[0] : 0;
    const uint8_t* items = size ? data + 1 : data;
    const uint32_t n = size ? static_cast<uint32_t>(size - 1) : 0;
    BirRegistration reg;
    uint8_t info[BIR_LINE_INFO_SIZE] = {};
    uint32_t detail = 0;
    const uint32_t code = BIR_ReadItems(items, n, &reg, info, &detail);
    if (code != 0 && code != 0x61F0 && code != 0x61F1 && (code < 0x61E5 || code > 0x61EF)) std::abort();
    if (code != 0x61F1 && detail != 0) std::abort();
    if (reg.bases > LINE_BASES) std::abort();
    if (code) return 0;

    BirIoInfo io;
    io.baseType = static_cast<uint8_t>(1 + pick % 5);
    for (int k = 0; k < 8; ++k) io.codes[k] = static_cast<uint8_t>((pick >> (k % 4)) & 1);
    LineTable t(reg.table);
    const uint32_t own = t.Count() ? t.Entry(pick % LINE_BASES).Host() : 0;
    const LineCheck reg1 = COMC_CheckLineTable(reg.table, own, LineCheckMode::Register, &io);
    uint32_t rows = 0;
    const LineCheckRow* r = COMC_LineCheckRows(&rows);
    if (static_cast<uint32_t>(reg1) >= rows) std::abort();
    if (reg1 == LineCheck::Ok) {
        if (t.Own() < 1 || t.Own() > t.Count() || t.Entry(t.Own() - 1).Host() != own) std::abort();
        const LineCheck again = COMC_CheckLineTable(reg.table, own, LineCheckMode::Store, nullptr);
        if (again != LineCheck::Ok) std::abort();
    } else if (r[static_cast<uint32_t>(reg1)].registerCode < 0x61D8 ||
               r[static_cast<uint32_t>(reg1)].registerCode > 0x61E4) {
        std::abort();
    }
    return 0;
}
