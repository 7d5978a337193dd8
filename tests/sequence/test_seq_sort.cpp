// The record sort of the mark, group, glue and inspection units: sorted
// output, and the exact order it leaves records with equal keys in.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "SeqSort.h"

namespace {

// The key is what the sort orders by; the tag is the record's index before the sort, so a test can
// see where each record went and whether equal keys kept their order.
struct Rec {
    int key;
    int tag;  // position before the sort
};

// Gives each key its index as tag, e.g. {3, 1} becomes {key 3, tag 0}, {key 1, tag 1}.
std::vector<Rec> Numbered(const std::vector<int>& keys)
{
    std::vector<Rec> recs;
    for (int i = 0; i < static_cast<int>(keys.size()); ++i) recs.push_back({keys[i], i});
    return recs;
}

// Takes the records by value, sorts the copy by key under the given push rule, and returns the
// tags in their final order.
std::vector<int> SortedTags(std::vector<Rec> recs, SeqSortPush push)
{
    SeqQuickSort(recs.data(), static_cast<int>(recs.size()), [](const Rec& r) { return r.key; }, push);
    std::vector<int> tags;
    for (const Rec& r : recs) tags.push_back(r.tag);
    return tags;
}

// 24 records over four keys: enough for two partitions, so the stack rule
// of each unit shows in the order of equal keys.
const std::vector<int> kDuplicateKeys = {3, 1, 3, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 0, 3, 2, 1};

TEST(SeqSortTest, EqualKeysEndInTheMethodsOrder)
{
    // Both rules give the same key-0 and key-1 runs; they differ from the sixth key-2 record on
    // and all through the key-3 run.
    const std::vector<int> byRecordCount = {20, 23, 17, 14, 11, 8, 1, 5, 22, 18, 15, 3,
                                            12, 6,  9,  10, 16, 2, 4, 19, 7, 21, 13, 0};
    const std::vector<int> bySpan = {20, 23, 17, 14, 11, 8, 1, 5, 22, 18, 15, 3,
                                     12, 9,  6,  13, 4,  10, 16, 2, 19, 7, 21, 0};
    EXPECT_EQ(SortedTags(Numbered(kDuplicateKeys), SeqSortPush::MoreThanTenRecords), byRecordCount);
    EXPECT_EQ(SortedTags(Numbered(kDuplicateKeys), SeqSortPush::SpanMoreThanTen), bySpan);
}

TEST(SeqSortTest, ShortRangesKeepTheirOrderOfEqualKeys)
{
    // Eleven records are never partitioned: the insertion pass alone is stable.
    const std::vector<int> keys = {5, 2, 5, 2, 5, 2, 5, 2, 5, 2, 5};
    // Key 2 sits at tags 1, 3, 5, 7, 9 and key 5 at the even tags, each run in its input order.
    const std::vector<int> stable = {1, 3, 5, 7, 9, 0, 2, 4, 6, 8, 10};
    EXPECT_EQ(SortedTags(Numbered(keys), SeqSortPush::MoreThanTenRecords), stable);
    EXPECT_EQ(SortedTags(Numbered(keys), SeqSortPush::SpanMoreThanTen), stable);
    // Zero records and a single record both come back unchanged.
    EXPECT_TRUE(SortedTags({}, SeqSortPush::MoreThanTenRecords).empty());
    EXPECT_EQ(SortedTags(Numbered({7}), SeqSortPush::SpanMoreThanTen), std::vector<int>{0});
}

TEST(SeqSortTest, AnyInputEndsSortedWithEveryRecordOnce)
{
    // The fixed seed makes every run draw the same inputs.
    std::mt19937 gen(7);
    for (int round = 0; round < 300; ++round) {
        // n ranges over 0 to 2999, so empty inputs are included.
        const int n = static_cast<int>(gen() % 3000);
        const int spread = 1 + static_cast<int>(gen() % 50);
        std::vector<int> keys;
        // Keys are centred on zero; spread 5 gives keys -2 to 2.
        for (int i = 0; i < n; ++i) keys.push_back(static_cast<int>(gen() % spread) - spread / 2);
        if (round % 10 == 0) std::sort(keys.begin(), keys.end());  // sorted and
        if (round % 10 == 1) std::sort(keys.rbegin(), keys.rend());  // reversed runs
        for (SeqSortPush push : {SeqSortPush::MoreThanTenRecords, SeqSortPush::SpanMoreThanTen}) {
            std::vector<Rec> recs = Numbered(keys);
            SeqQuickSort(recs.data(), n, [](const Rec& r) { return r.key; }, push);
            std::vector<bool> seen(n);
            for (int i = 0; i < n; ++i) {
                // Each tag must appear exactly once, so no record is lost or duplicated.
                ASSERT_FALSE(seen[recs[i].tag]);
                seen[recs[i].tag] = true;
                ASSERT_EQ(recs[i].key, keys[recs[i].tag]);
                if (i > 0) {
                    ASSERT_LE(recs[i - 1].key, recs[i].key);
                }
            }
        }
    }
}

TEST(SeqSortTest, ACompositeKeyPutsUsedRecordsFirst)
{
    struct Mark {
        bool used;
        unsigned order;
    };
    std::vector<Mark> marks = {{false, 3}, {true, 9}, {false, 1}, {true, 2}};
    // !used is false for used marks, so they sort first, then by order: (false,2), (false,9),
    // (true,1), (true,3).
    SeqQuickSort(marks.data(), 4, [](const Mark& m) { return std::make_pair(!m.used, m.order); },
                 SeqSortPush::MoreThanTenRecords);
    EXPECT_TRUE(marks[0].used && marks[0].order == 2);
    EXPECT_TRUE(marks[1].used && marks[1].order == 9);
    EXPECT_EQ(marks[2].order, 1u);
    EXPECT_EQ(marks[3].order, 3u);
}

}  // namespace
