// The sort of the mark, mark-group, glue and inspection records. Its order of
// records with equal keys is part of the download's behaviour (references
// resolve against earlier records), so it is this exact method: a quicksort
// with the middle record as pivot that leaves short ranges alone, a stack of
// 32 pending ranges, then one insertion pass over all records that keeps
// equal keys in the order the quicksort left them.
#pragma once
#include <cassert>
#include <utility>

// When the larger part of a partition is kept on the stack.
enum class SeqSortPush {
    MoreThanTenRecords,  // it holds more than 10 records (marks, groups, inspection)
    SpanMoreThanTen,     // its hi - lo exceeds 10 (glue)
};

// Sorts recs[0, n) ascending by key(rec); key returns any type with
// operator<. Whole records are moved.
template <class Rec, class KeyFn>
void SeqQuickSort(Rec* recs, int n, KeyFn key, SeqSortPush push)
{
    if (n < 2) return;
    constexpr int kStack = 32;
    struct Range {
        int lo, hi;
    } stack[kStack];
    int depth = 0;
    const int minPushed = push == SeqSortPush::MoreThanTenRecords ? 11 : 12;

    int lo = 0, hi = n - 1;
    bool popped = false;
    for (;;) {
        if (!popped && hi - lo <= 10) {
            if (depth == 0) break;
            --depth;
            lo = stack[depth].lo;
            hi = stack[depth].hi;
            popped = true;  // a popped range is partitioned at once
            continue;
        }
        popped = false;
        const auto pivot = key(recs[lo + (hi - lo) / 2]);
        int i = lo, j = hi;
        for (;;) {
            while (key(recs[i]) < pivot) ++i;
            while (pivot < key(recs[j])) --j;
            if (i >= j) break;
            std::swap(recs[i], recs[j]);
            ++i;
            --j;
        }
        // Left [lo, i - 1], right [j + 1, hi]; on a tie the right one is
        // the one considered for the stack.
        const int left = i - lo, right = hi - j;
        Range larger{j + 1, hi}, other{lo, i - 1};
        if (left > right) std::swap(larger, other);
        if (larger.hi - larger.lo + 1 >= minPushed) {
            assert(depth < kStack);
            if (depth < kStack) stack[depth++] = larger;
        }
        lo = other.lo;
        hi = other.hi;
    }

    for (int k = 1; k < n; ++k) {
        if (!(key(recs[k]) < key(recs[k - 1]))) continue;
        Rec moving = recs[k];
        const auto movingKey = key(moving);
        int m = k;
        while (m > 0 && movingKey < key(recs[m - 1])) {
            recs[m] = recs[m - 1];
            --m;
        }
        recs[m] = moving;
    }
}
