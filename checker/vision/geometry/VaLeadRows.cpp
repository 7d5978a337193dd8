/*
 * Expands the repeat rows of a device's element list into plain rows, and counts the rows and the
 * leads. CountExpandedElements both counts and validates the list; CountDeviceLeads and
 * ExpandElementRows do nothing for a list it rejects. ExpandDevice moves each expanded row along
 * its side by half a lead size and returns a copy of the device holding those rows.
 */
#include "VaLeadRows.h"

namespace {
bool IsRepeat(const VisionElement& e) { return (e.flags & 0x80) != 0; }

void MoveAlong(VisionElement* e, int quarter, int64_t delta)
{
    switch (quarter) {
    case 0: e->x = VaMove(e->x, delta); break;
    case 1: e->y = VaMove(e->y, delta); break;
    case 2: e->x = VaMove(e->x, -delta); break;
    default: e->y = VaMove(e->y, -delta); break;
    }
}
}  // namespace

int64_t CountExpandedElements(const VisionDevice* d)
{
    if (!d || d->elements.empty()) return 0;
    int64_t n = 0;
    bool previousPlain = false;
    for (const VisionElement& e : d->elements) {
        if (!IsRepeat(e)) {
            ++n;
            previousPlain = true;
            continue;
        }
        // previousPlain starts false, so a repeat row first in the list is rejected.
        if (!previousPlain || e.count == 0) return 0;
        // [plain, repeat count 3, plain] gives 1 + 2 + 1 = 4 rows.
        n += int64_t{e.count} - 1;
        previousPlain = false;
    }
    return n;
}

int64_t CountDeviceLeads(const VisionDevice* d)
{
    if (CountExpandedElements(d) == 0) return 0;
    int64_t n = 0, remembered = 0;
    for (const VisionElement& e : d->elements) {
        if (!IsRepeat(e)) {
            n += e.count;
            remembered = e.count;
        } else {
            // A plain row of 10 leads followed by a repeat of count 3 gives 10 + 2*10 = 30 leads.
            n += (int64_t{e.count} - 1) * remembered;
            remembered = 0;
        }
    }
    return n;
}

void ExpandElementRows(const VisionDevice* d, std::vector<VisionElement>* out)
{
    const int64_t rows = CountExpandedElements(d);
    if (rows <= 0 || rows > kVaMaxExpandedRows) return;
    out->reserve(out->size() + static_cast<size_t>(rows));
    for (size_t i = 0; i < d->elements.size(); ++i) {
        const VisionElement& e = d->elements[i];
        if (!IsRepeat(e)) {
            out->push_back(e);
            continue;
        }
        // i - 1 is in range because validation rejects a repeat row that comes first.
        const VisionElement& before = d->elements[i - 1];
        const int quarter = VaSideQuarter(before.side);
        for (int64_t j = 1; j < e.count; ++j) {
            VisionElement copy = before;
            MoveAlong(&copy, quarter, j * int64_t{e.pitch});
            out->push_back(copy);
        }
    }
}

std::optional<VisionDevice> ExpandDevice(const VisionDevice* d, int mode)
{
    std::vector<VisionElement> rows;
    ExpandElementRows(d, &rows);
    if (rows.empty()) return std::nullopt;
    for (VisionElement& e : rows) {
        int32_t size = 0;
        if (mode == 0) size = e.length != 0 ? e.length : e.width;
        else if (mode == 1) size = e.width != 0 ? e.width : e.length;
        // Integer division: a size of 301 moves the row by 150.
        MoveAlong(&e, VaSideQuarter(e.side), size / 2);
    }
    VisionDevice out = *d;
    out.elements = std::move(rows);
    return out;
}
