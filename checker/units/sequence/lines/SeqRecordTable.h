// The records of a glue, inspection or solder-inspection unit with the order
// they are in. The id search is a binary search, right only while the records
// are in id order; the table knows its order and the search refuses another.
#pragma once
#include <cstdint>

#include "ChkTrace.h"
#include "PrgRecords.h"
#include "SeqSort.h"

enum class SeqRecOrder : uint8_t {
    Insert,  // by insert order (sequences in use first): what every reader expects
    SeqId,   // by sequence id: while the sequence lines are read, and for the pin reader
};

// IdField: the record's sequence id (int32); InsertField: its insert order
// (compared as unsigned 16 bits); Push: when the sort keeps a part for later.
template <class Rec, auto IdField, auto InsertField, SeqSortPush Push>
class SeqRecordTable {
public:
    bool Take(CPrgAlloc* area, int count, Rec* (*init)(Rec*))
    {
        m_order = SeqRecOrder::Insert;
        return m_records.Take(area, count, init);
    }
    void Forget()
    {
        m_records.Forget();
        m_order = SeqRecOrder::Insert;
    }
    int Count() const { return m_records.Count(); }
    Rec* Data() const { return m_records.Data(); }
    Rec* At(int i) const { return m_records.At(i); }
    SeqRecOrder Order() const { return m_order; }

    static int32_t IdOf(const Rec& r) { return r.*IdField; }
    static uint16_t InsertOf(const Rec& r) { return static_cast<uint16_t>(r.*InsertField); }
    static void SetInsert(Rec& r, uint16_t v) { r.*InsertField = static_cast<decltype(+(r.*InsertField))>(v); }

    void SortById()
    {
        if (Rec* r = m_records.Data()) SeqQuickSort(r, m_records.Count(), &IdOf, Push);
        m_order = SeqRecOrder::SeqId;
    }
    void SortByInsert()
    {
        if (Rec* r = m_records.Data()) SeqQuickSort(r, m_records.Count(), &InsertOf, Push);
        m_order = SeqRecOrder::Insert;
    }

    // Index of the first record whose id is not below id when it holds id;
    // -1 when none does or the records are not in id order (traced).
    int Search(int32_t id) const
    {
        const Rec* r = m_records.Data();
        const int n = m_records.Count();
        if (!r || n == 0) return -1;
        if (m_order != SeqRecOrder::SeqId && n > 1) {
            ChkTrace("SrchSeqIDIdx: records not in SeqId order");
            return -1;
        }
        int lo = 0, hi = n - 1;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (IdOf(r[mid]) < id)
                lo = mid + 1;
            else
                hi = mid;
        }
        return IdOf(r[lo]) == id ? lo : -1;
    }

private:
    PrgRecords<Rec> m_records;
    SeqRecOrder m_order = SeqRecOrder::Insert;
};
