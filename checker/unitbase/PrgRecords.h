// A record array of a unit taken from its program area. The download empties
// the area (a new generation), and records taken before are gone: the array
// then answers as if it held none.
//
//   PrgRecords<PartNumRec> m_records;
//   if (!m_records.Take(GetPrgArea(), count, &InitPartNumRec)) ...  // area full
//   PartNumRec* r = m_records.At(i);                                  // null outside 0..Count()-1
#pragma once
#include <cstdint>
#include <new>

#include "CPrgAlloc.h"
#include "DRamInstance.h"

template <class Rec>
class PrgRecords {
public:
    // count records from area, each given to init; false (nothing held) when
    // the area cannot supply them.
    bool Take(CPrgAlloc* area, int count, Rec* (*init)(Rec*))
    {
        Forget();
        if (!area || count <= 0) return false;
        void* block = area->Alloc(static_cast<uint32_t>(count) * static_cast<uint32_t>(sizeof(Rec)));
        if (!block) return false;
        Rec* records = static_cast<Rec*>(block);
        for (int i = 0; i < count; ++i) init(new (&records[i]) Rec);
        m_records = records;
        m_count = count;
        m_area = area;
        m_generation = area->GetGeneration();
        return true;
    }
    void Forget()
    {
        m_records = nullptr;
        m_count = 0;
        m_area = nullptr;
        m_generation = 0;
    }
    bool Valid() const
    {
        if (!m_records || !m_area) return false;
        if (DRamInstanceTable<CPrgAlloc, CPrgAlloc::kAreas>::Existing(m_area->GetUnitIndex()) != m_area) return false;
        return m_area->GetGeneration() == m_generation;
    }
    int Count() const { return Valid() ? m_count : 0; }
    Rec* Data() const { return Valid() ? m_records : nullptr; }
    Rec* At(int i) const { return Valid() && i >= 0 && i < m_count ? &m_records[i] : nullptr; }

private:
    Rec* m_records = nullptr;
    int m_count = 0;
    const CPrgAlloc* m_area = nullptr;
    uint32_t m_generation = 0;
};

// A getter of one record field behind the unit's PriGuard (index, output and
// data checks): a value (Expr over the record r) or a text of a char field.
#define ZEP_RECORD_VALUE_GETTER(Class, Rec, Name, Type, Expr) \
    int Class::Name(int index, Type* out, ErrRec* rec)        \
    {                                                         \
        const Rec* r = PriGuard(#Name, index, out, rec);      \
        if (!r) return 0;                                     \
        *out = static_cast<Type>(Expr);                       \
        return 1;                                             \
    }
#define ZEP_RECORD_TEXT_GETTER(Class, Rec, Name, Field)  \
    int Class::Name(int index, char* out, ErrRec* rec)   \
    {                                                    \
        const Rec* r = PriGuard(#Name, index, out, rec); \
        if (!r) return 0;                                \
        CopyItemText(out, sizeof r->Field, r->Field);    \
        return 1;                                        \
    }
