// libFuzzer target: a TrayInfo text of a tray package (job data, outside
// input) parsed into the 64 rows of a record. The first four bytes give the
// row and column quantities (any 16-bit values, as a job read without range
// checks leaves them); the rest is the text. No row is written past its
// field or past the 64 rows, and every row stays ended.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "PackageRec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4) return 0;
    PackageRec r;
    InitPackageRec(&r);
    r.TrayRowQty = static_cast<int16_t>(data[0] | data[1] << 8);
    r.TrayColumnQty = static_cast<int16_t>(data[2] | data[3] << 8);
    const std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
    ParseTrayInfo(r, text.c_str());
    for (const auto& row : r.TrayInfo)
        if (strnlen(row, sizeof row) > 64) std::abort();
    FillMatrixTrayInfo(r);
    for (const auto& row : r.TrayInfo)
        if (strnlen(row, sizeof row) > 64) std::abort();
    return 0;
}
