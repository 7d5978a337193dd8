// One item read of a vision data object's pass, as rows of data: the reader
// operation, the owner's field, its read status, the code of a failed read
// and the value a failed generic read leaves.
//
// Generic form: the record is cleared first; answer 1 gives status 0, answer
// 0 gives 1 without a code in the record and 2 with one (looked at before
// SetVaError writes the item's code), then the failure value. Override form:
// answer 1 gives status 0; a failure leaves field and status (a row without a
// code still takes its failure value).
#pragma once
#include <cstddef>
#include <cstdint>

#include "CVaErrorBuffer.h"
#include "zep/ErrRec.h"

constexpr int VA_NO_STATUS = -1;

template <class Reader, class Owner>
struct VaItemReadRow {
    int (Reader::*get)(int32_t*, ErrRec*);
    int32_t Owner::*field;
    int status;  // index into the owner's m_status, or VA_NO_STATUS
    uint32_t code;
    bool failWrites;
    int32_t failValue;
};

template <class Reader, class Owner>
int VaReadItem(Owner& owner, Reader& r, const VaItemReadRow<Reader, Owner>& row, bool generic, ErrRec* rec)
{
    int32_t* field = &(owner.*row.field);
    if (generic && row.status != VA_NO_STATUS) ErrClear(rec);
    if ((r.*row.get)(field, rec)) {
        if (row.status != VA_NO_STATUS) owner.m_status[row.status] = 0;
        return 1;
    }
    if (generic && row.status != VA_NO_STATUS) owner.m_status[row.status] = rec && rec->ErrCode ? 2 : 1;
    if (row.code) SetVaError(row.code, rec);
    if (row.failWrites && (generic || row.code == 0)) *field = row.failValue;
    return 0;
}

template <class Reader, class Owner, size_t N>
void VaReadItems(Owner& owner, Reader& r, const VaItemReadRow<Reader, Owner> (&rows)[N], bool generic, ErrRec* rec)
{
    for (const auto& row : rows) VaReadItem(owner, r, row, generic, rec);
}
