// The placement order table of one job area and side: one order record per
// placement sequence of the module, built from the feeders (feeder order),
// then filled with the order items of the module's placement lines and left
// in insert order; sorted by sequence id again for the id search.
#pragma once
#include <vector>
#include <cstdint>

#include "PlaceSeqRec.h"
#include "PrgRecords.h"
#include "UnitCore.h"
#include "Findings.h"

class CUnitCorePlaceOrderTable : public UnitCore<CUnitCorePlaceOrderTable> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitCorePlaceOrderTable", Finding::InsertOrderLocalError, 169};

    // The order the records are in: the id search is right only in SeqId order.
    enum class Order : uint8_t { Feeder, SeqId, Insert };

    explicit CUnitCorePlaceOrderTable(int unitIndex) : UnitCore(unitIndex) {}

    int Init() override;
    int ClearInsideData(int16_t traceHandle = 0);

    int CreatePlaceOrderTable(int16_t traceId, ErrRec* rec);
    int AddOrderData(int jobArea, int16_t traceId, int32_t data, ErrRec* rec);
    int SortBySeqId(int16_t traceId);
    // The PlaceOdrIdx of the record of id; 1 found, 0 not. The table must be in SeqId order.
    int SrchSeqIDIdx(int32_t seqId, int16_t* out) const;
    int GetProgTotalPlaceSeq(int16_t* out) const;
    // The record at index in the table's current order (a copy); 0 with Finding::InsertOrderNoData without records.
    int GetProgOrderRecord(int index, PlaceOrderRec* out, ErrRec* rec);

    Order CurrentOrder() const { return m_order; }
    int16_t HeadACount() const { return m_headA; }
    int16_t HeadBCount() const { return m_headB; }
    const PlaceOrderRec* Record(int i) const { return m_records.At(i); }

    // The order items of a line: operation, item, lane-2 item, setter.
    struct OrderItem {
        int op;
        const char* name;
        const char* lane2Name;
        const char* setter;
        int (CUnitCorePlaceOrderTable::*set)(PlaceOrderRec& r, const char* value, ErrRec* rec);
    };
    static const OrderItem kOrderItems[11];

    // The sequence-id search: the position of the record of id in the table
    // (any order the search walks); -1 when none.
    int PriSearch(int32_t seqId) const;

private:
    int PriDtSetFromFdr(ErrRec* rec);
    int PriSet1Rcd(int jobArea, int32_t data, int32_t section, ErrRec* rec);
    int PriCheckHolderNoRange(ErrRec* rec);
    void PriSort(bool bySeqId);

    int PriSetInsertOrder(PlaceOrderRec& r, const char* v, ErrRec* rec);
    int PriSetHolderNum(PlaceOrderRec& r, const char* v, ErrRec* rec);
    int PriSetToolNum(PlaceOrderRec& r, const char* v, ErrRec* rec);
    int PriSetProductIndex(PlaceOrderRec& r, const char* v, ErrRec* rec);
    int PriSetXsPosPick(PlaceOrderRec& r, const char* v, ErrRec* rec);
    int PriSetXsPosPlace(PlaceOrderRec& r, const char* v, ErrRec* rec);
    int PriSetWatiTimer(PlaceOrderRec& r, const char* v, ErrRec* rec);
    int PriSetTerminateSeq(PlaceOrderRec& r, const char* v, ErrRec* rec);
    int PriSetPriority(PlaceOrderRec& r, const char* v, ErrRec* rec);
    int PriSetShuttleNumber(PlaceOrderRec& r, const char* v, ErrRec* rec);

    PrgRecords<PlaceOrderRec> m_records;
    uint16_t m_count = 0;
    int16_t m_headA = 0;
    int16_t m_headB = 0;
    Order m_order = Order::Feeder;
    // The ids in their order while the table is in id order: the search
    // reads them side by side.
    std::vector<int32_t> m_sortedIds;
};
