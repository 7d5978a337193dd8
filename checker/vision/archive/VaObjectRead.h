// Reads of the die, TVR and mark objects: every getter gets a scratch record,
// so its job-access status decides the read status and stays out of the
// caller's record, which receives only the message numbers of failed items.
#pragma once
#include "VaItemRead.h"

inline ErrRec* VaScratch()
{
    static ErrRec scratch;
    scratch = ErrRec{};
    return &scratch;
}

template <class Reader, class Owner>
int VaReadRow(Owner& owner, Reader& r, const VaItemReadRow<Reader, Owner>& row, bool generic, ErrRec* rec)
{
    ErrRec io;
    if (VaReadItem(owner, r, row, generic, &io)) return 1;
    if (row.code) SetVaError(row.code, rec);
    return 0;
}

template <class Reader, class Owner, size_t N>
void VaReadRows(Owner& owner, Reader& r, const VaItemReadRow<Reader, Owner> (&rows)[N], bool generic, ErrRec* rec)
{
    for (const auto& row : rows) VaReadRow(owner, r, row, generic, rec);
}
