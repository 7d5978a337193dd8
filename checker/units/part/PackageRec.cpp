/*
 * Sets up, clears and fills package records. Both resetters zero the whole struct and then restore
 * their own defaults. The tray-information routines rebuild the 64 fixed TrayInfo rows, either
 * from the tray row and column quantities or from a comma-separated text, each clamped to 64 by
 * the same helpers.
 */
#include "PackageRec.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "zep/ItemText.h"

PackageRec* InitPackageRec(PackageRec* rec)
{
    if (!rec) return rec;
    std::memset(rec, 0, sizeof *rec);
    rec->TrayStackPartQty = 1;
    rec->IndexingSpeed = 1;
    rec->PairedPartSetGap = 1;
    rec->CarrierTapeColor = 1;
    rec->CheckTypeWithVision = 1;
    rec->NumberOfSlotsOccupied = 1;
    rec->DoTrayCollisionCheck = 1;
    rec->BodyBottomToHoleCenter = 18.0;
    return rec;
}

PackageRec* ClearPackageRec(PackageRec* rec)
{
    if (!rec) return rec;
    std::memset(rec, 0, sizeof *rec);
    rec->IndexingSpeed = 1;
    rec->CarrierTapeColor = 1;
    rec->CheckTypeWithVision = 1;
    return rec;
}

namespace {

// Quantities are clamped to 0..64, so a negative count gives no rows and a column quantity of 100
// fills only 64 characters.
int RowsOf(const PackageRec& r) { return r.TrayRowQty <= 0 ? 0 : r.TrayRowQty < kTrayInfoRows ? r.TrayRowQty : kTrayInfoRows; }
size_t ColumnsOf(const PackageRec& r) { return r.TrayColumnQty <= 0 ? 0 : r.TrayColumnQty < 64 ? size_t(r.TrayColumnQty) : 64; }

}  // namespace

void FillMatrixTrayInfo(PackageRec& r)
{
    // Zeroing first keeps every row terminated, since the fill writes at most 64 of its 68 bytes
    // without a terminator.
    std::memset(r.TrayInfo, 0, sizeof r.TrayInfo);
    const int rows = RowsOf(r);
    const size_t columns = ColumnsOf(r);
    for (int row = 0; row < rows; ++row) std::memset(r.TrayInfo[row], '1', columns);
}

void ParseTrayInfo(PackageRec& r, const char* text)
{
    std::string buffer(text ? text : "");
    std::vector<const char*> tokens;
    char* save = nullptr;
    for (char* t = strtok_r(buffer.data(), ",\n\r", &save); t; t = strtok_r(nullptr, ",\n\r", &save))
        tokens.push_back(t);
    std::memset(r.TrayInfo, 0, sizeof r.TrayInfo);
    const int rows = RowsOf(r);
    const size_t columns = ColumnsOf(r);
    int taken = 0;
    // For text "H,x,2,#110" row 2 gets "110". An out-of-range row still counts towards the 64
    // pairs taken, but a repeated row does not.
    for (size_t i = 2; i + 1 < tokens.size() && taken < kTrayInfoRows; i += 2) {
        const int32_t row = zep::ItemInt(tokens[i]);
        const char* rowText = tokens[i + 1];
        if (row < 1 || row > rows) {
            ++taken;
            continue;
        }
        char* field = r.TrayInfo[row - 1];
        if (field[0] != '\0') continue;
        const char* from = rowText[0] ? rowText + 1 : rowText;
        const size_t n = strnlen(from, columns);
        std::memcpy(field, from, n);
        field[n] = '\0';
        ++taken;
    }
}
