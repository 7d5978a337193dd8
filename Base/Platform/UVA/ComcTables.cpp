/*
 * Holds the fixed event and item tables of the control commands and derives three products from
 * them: the item id list, the table text and the default registration list. The first two are
 * built on first use into function-local statics; the default list is written into a caller's
 * buffer. A received registration list goes first through ComcCheckRegistration, which tests it
 * against the caller's known-id functions. ComcMergeRegistration then rebuilds a list by walking
 * kEvents in order and gathering each event's items from the stored list and then the change
 * through Collect, which drops repeated items.
 */
#include "ComcTables.h"

#include <cstdio>
#include <string>
#include <vector>

#include "zep/ByteOrder.h"

using zep::GetLe32;
using zep::PutLe32;

namespace {

// The order here sets the order of events in merged lists and on the event line of the table text.
constexpr uint32_t kEvents[] = {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1013};

// Item id and the number the table text gives it.
struct ItemRow {
    uint32_t id;
    uint32_t number;
};
// Twenty rows; the number goes into the table text, so {10, 4} becomes the line "10\t4".
constexpr ItemRow kItemRows[] = {
    {1, 1},  {2, 1},  {3, 1},  {4, 1},  {5, 1},  {6, 1},  {7, 1},  {8, 1},  {9, 1},  {10, 4},
    {11, 1}, {12, 1}, {13, 1}, {14, 1}, {15, 1}, {16, 5}, {17, 8}, {20, 8}, {21, 2}, {29, 1},
};

// The default registration list: one row per event.
struct RegistrationRow {
    uint32_t event;
    std::initializer_list<uint32_t> items;
};
// Item counts total 91 over 13 events, so the written list is 4 + 13 * 8 + 91 * 4 = 472 bytes, the
// length the header promises.
const RegistrationRow kDefault[] = {
    {1001, {1, 2, 3, 7, 8, 9, 10, 14}},
    {1002, {1, 2, 3, 4, 7, 8, 9, 12, 14}},
    {1003, {1, 2, 3, 4, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 20, 29}},
    {1004, {1, 2, 3, 4, 7, 8, 9, 12, 14}},
    {1005, {1, 2, 3, 7, 8, 9}},
    {1006, {1, 2, 3, 7, 8, 9}},
    {1007, {1, 2, 10}},
    {1008, {1, 2, 10}},
    {1009, {1, 2, 21}},
    {1010, {1, 2, 21}},
    {1011, {1, 2, 3, 5, 6, 7, 8, 9}},
    {1012, {1, 2, 3, 7, 8, 9, 10, 14}},
    {1013, {1, 2, 3, 4, 7, 8, 9, 12, 14}},
};

// Item ids in table order, without the numbers.
std::vector<uint32_t> MakeItems()
{
    std::vector<uint32_t> v;
    for (const ItemRow& r : kItemRows) v.push_back(r.id);
    return v;
}

std::string MakeText()
{
    char line[32];
    // The text opens with the count, "20" here; %02u pads the item id, so {1, 1} yields "01\t1"
    // followed by CR LF.
    std::string t = std::to_string(sizeof kItemRows / sizeof kItemRows[0]) + "\r\n";
    for (const ItemRow& r : kItemRows) {
        std::snprintf(line, sizeof line, "%02u\t%u\r\n", r.id, r.number);
        t += line;
    }
    t += std::to_string(sizeof kEvents / sizeof kEvents[0]) + "\r\n";
    for (size_t i = 0; i < sizeof kEvents / sizeof kEvents[0]; ++i) {
        if (i) t += '\t';
        t += std::to_string(kEvents[i]);
    }
    return t + "\r\n";
}

// The items of one event in a well-formed list, appended to out once each.
void Collect(const uint8_t* data, uint32_t length, uint32_t event, std::vector<uint32_t>& out, bool& seen)
{
    // A list too short for its count word adds nothing; the loop also stops when fewer than 8
    // bytes remain for an entry header.
    if (length < 4) return;
    const uint32_t count = GetLe32(data);
    uint64_t at = 4;
    for (uint32_t e = 0; e < count && at + 8 <= length; ++e) {
        const uint32_t id = GetLe32(data + at);
        const uint32_t n = GetLe32(data + at + 4);
        at += 8;
        // At is 64-bit, so 4 * n cannot wrap; on an overrun the items already appended are kept.
        if (at + 4ull * n > length) return;
        if (id == event) {
            // Set even when n is 0, so merging still emits the event with an empty item list.
            seen = true;
            for (uint32_t i = 0; i < n; ++i) {
                const uint32_t item = GetLe32(data + at + 4 * i);
                bool have = false;
                // Linear scan keeps first-appearance order: stored items first, then new ones from
                // the change.
                for (uint32_t x : out) have |= x == item;
                if (!have) out.push_back(item);
            }
        }
        at += 4ull * n;
    }
}

}  // namespace

std::span<const uint32_t> ComcKnownEvents() { return kEvents; }

std::span<const uint32_t> ComcKnownItems()
{
    // Built once on the first call; the span stays valid for the rest of the program.
    static const std::vector<uint32_t> items = MakeItems();
    return items;
}

const char* ComcTableText()
{
    // The returned pointer stays valid because the string is a static that is never changed.
    static const std::string text = MakeText();
    return text.c_str();
}

uint32_t ComcWriteDefaultRegistration(uint8_t* out, uint32_t size)
{
    // The full size is summed before anything is written, so a short buffer is left untouched.
    uint32_t need = 4;
    for (const RegistrationRow& r : kDefault) need += 8 + 4 * static_cast<uint32_t>(r.items.size());
    if (need > size) return 0;
    uint8_t* p = out;
    PutLe32(p, static_cast<uint32_t>(sizeof kDefault / sizeof kDefault[0]));
    p += 4;
    for (const RegistrationRow& r : kDefault) {
        PutLe32(p, r.event);
        PutLe32(p + 4, static_cast<uint32_t>(r.items.size()));
        p += 8;
        for (uint32_t item : r.items) {
            PutLe32(p, item);
            p += 4;
        }
    }
    return need;
}

uint32_t ComcCheckRegistration(const uint8_t* data, uint32_t length, const ComcRegistrationCheck& known)
{
    // Checks run in a fixed order and the first failure wins. For example, count 1 with one event
    // of n = 2 needs exactly 4 + 8 + 8 = 20 bytes; 24 bytes passes every entry check but fails at
    // the final length test.
    if (length < 4) return COMC_E_LIST_LENGTH;
    const uint32_t count = GetLe32(data);
    // The count is limited before any entry is read, so a huge count fails at once.
    if (count > known.eventCount) return COMC_E_EVENT_COUNT;
    uint64_t l = 4;
    std::vector<uint32_t> events;
    for (uint32_t e = 0; e < count; ++e) {
        if (l + 8 > length) return COMC_E_LIST_LENGTH;
        const uint32_t id = GetLe32(data + l);
        const uint32_t n = GetLe32(data + l + 4);
        if (!known.knownEvent(id)) return COMC_E_EVENT_UNKNOWN;
        for (uint32_t x : events)
            if (x == id) return COMC_E_EVENT_TWICE;
        events.push_back(id);
        // N is limited before the length test; 4ull keeps 4 * n in 64 bits.
        if (n > known.itemCount) return COMC_E_ITEM_COUNT;
        if (l + 8 + 4ull * n > length) return COMC_E_LIST_LENGTH;
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t item = GetLe32(data + l + 8 + 4 * i);
            if (!known.knownItem(item)) return COMC_E_ITEM_UNKNOWN;
            // Only earlier items of the same entry are compared; the same item under two events is
            // allowed.
            for (uint32_t j = 0; j < i; ++j)
                if (GetLe32(data + l + 8 + 4 * j) == item) return COMC_E_ITEM_TWICE;
        }
        l += 8 + 4ull * n;
    }
    // Trailing bytes after the last entry are rejected.
    return l == length ? 0 : COMC_E_LIST_LENGTH;
}

uint32_t ComcMergeRegistration(const uint8_t* stored, uint32_t storedLength, const uint8_t* change,
                               uint32_t changeLength, uint8_t* out, uint32_t size)
{
    // The leading zero word reserves the count, which is patched in once the number of emitted
    // events is known.
    std::vector<uint8_t> list(4, 0);
    uint32_t entries = 0;
    for (uint32_t event : kEvents) {
        std::vector<uint32_t> items;
        bool seen = false;
        Collect(stored, storedLength, event, items, seen);
        Collect(change, changeLength, event, items, seen);
        // Events absent from both lists are left out, and ids not in kEvents never reach the
        // output.
        if (!seen) continue;
        ++entries;
        uint8_t w[4];
        auto put = [&](uint32_t v) {
            PutLe32(w, v);
            list.insert(list.end(), w, w + 4);
        };
        put(event);
        put(static_cast<uint32_t>(items.size()));
        for (uint32_t i : items) put(i);
    }
    PutLe32(list.data(), entries);
    // The whole list is built first; out is written only when it fits.
    if (list.size() > size) return 0;
    for (size_t i = 0; i < list.size(); ++i) out[i] = list[i];
    return static_cast<uint32_t>(list.size());
}
