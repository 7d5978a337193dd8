// libFuzzer target: the reference lists of the marks and of the backup pins
// (tab-separated ids) from arbitrary bytes. The first byte chooses the
// walker; the rest, cut at its first zero as the reader hands it on, is the
// list. A list fills at most the board list, gives an answer and at most
// report codes, never a read or write past a buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "CDRamAlloc.h"
#include "CPrgAlloc.h"
#include "CUnitCoreBackupPinSeq.h"
#include "CUnitCoreMarkSeq.h"
#include "MarkSeqRec.h"
#include "zep/ErrRec.h"

namespace {

bool Pools()
{
    static const bool made = [] {
        ErrRec e;
        CDRamAlloc* dram = CDRamAlloc::GetInstance();
        if (!dram || !dram->CreatePool(&e)) return false;
        CPrgAlloc* area = CPrgAlloc::GetInstance(0);
        return area && area->CreatePool(&e);
    }();
    return made;
}

// Marks with ids 1 to 3 on boards 1 to 3: the ids a list may name.
CUnitCoreMarkSeq* Marks()
{
    static CUnitCoreMarkSeq* unit = []() -> CUnitCoreMarkSeq* {
        CUnitCoreMarkSeq* marks = CUnitCoreMarkSeq::GetInstance(0);
        if (!marks) return nullptr;
        std::vector<MarkSeqRec> recs;
        for (int i = 1; i <= 3; ++i) {
            MarkSeqRec r;
            InitMarkSeqRec(&r);
            r.Type[0] = 'F';
            r.SeqId = i;
            r.BoardNum = static_cast<int16_t>(i);
            r.UseFlag = 1;
            recs.push_back(r);
        }
        marks->SetRecordsForTest(recs);
        return marks;
    }();
    return unit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    if (!Pools()) std::abort();
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const char* list = text.c_str();
    ErrRec rec;
    int answer = 1;
    switch (data[0] % 3) {
    case 0: {
        CUnitCoreMarkSeq* marks = Marks();
        if (!marks) std::abort();
        std::vector<int16_t> boards(CUnitCoreMarkSeq::kBoards);
        int count = -1;
        answer = marks->PriSetRefList(list, boards.data(), &count, &rec);
        if (count < 0 || count > CUnitCoreMarkSeq::kBoards) std::abort();
        for (int i = 0; i < count; ++i)
            if (boards[static_cast<size_t>(i)] < 1 || boards[static_cast<size_t>(i)] > 3) std::abort();
        break;
    }
    case 1: {
        CUnitCoreMarkSeq* marks = Marks();
        if (!marks) std::abort();
        size_t entries = 0;
        answer = marks->PriWalkRefList(list, [&](int32_t) { ++entries; }, &rec);
        if (entries > text.size() + 1) std::abort();
        break;
    }
    default: {
        CUnitCoreBackupPinSeq* pins = CUnitCoreBackupPinSeq::GetInstance(0);
        if (!pins) std::abort();
        int taken = -1;
        answer = pins->PriRefListTakes(list, &taken, &rec);
        if (taken != 0 && taken != 1) std::abort();
        break;
    }
    }
    if (answer != 0 && answer != 1) std::abort();
    return 0;
}
