/*
 * Counts what one pass over a job's sections receives through resolved host record functions,
 * taking each record's item names from the job itself, and stops at the first function that fails
 * to resolve or section that fails to open.
 */
#include "RecordWalk.h"

#include "ZEPChk0480.h"

namespace zep::bench {

bool WalkRecords(const zep::host::JobFile& job, Resolver resolve, JobCounts& out)
{
    // Reset first, so the counts cover only this walk; on a false return they hold what was
    // counted before the failure.
    out = JobCounts{};
    auto open = reinterpret_cast<UxKncMOpenFn>(resolve("UxKncMOpen"));
    auto last = reinterpret_cast<UxKncMLastFn>(resolve("UxKncMLast"));
    auto first = reinterpret_cast<UxKncMFirstFn>(resolve("UxKncMFirst"));
    auto value = reinterpret_cast<UxKncMGetValueFn>(resolve("UxKncMGetValue"));
    auto next = reinterpret_cast<UxKncMNextFn>(resolve("UxKncMNext"));
    auto close = reinterpret_cast<UxKncMCloseFn>(resolve("UxKncMClose"));
    // All six must resolve before any section is opened, so a partial set opens nothing.
    if (!open || !last || !first || !value || !next || !close) return false;

    const char* model = job.job.model.c_str();
    for (const zep::host::JobBlock& b : job.blocks) {
        ++out.blocks;
        for (const zep::host::JobSection& s : b.sections) {
            UxKncHandle h = open(b.kind, b.name.c_str(), s.path.c_str(), job.job.side, model);
            if (!h) return false;
            ++out.sections;
            const int count = last(h);
            // The walk only starts when the store reports a positive count and a first record;
            // otherwise the section is closed with no records counted.
            if (count > 0 && first(h)) {
                // The store answers each record's items; the names come from
                // the job as a checker's item table would give them.
                size_t i = 0;
                do {
                    ++out.records;
                    // If the store answers more records than the section lists, the last listed
                    // record's names are reused: with 3 listed and 5 answered, the 4th and 5th
                    // read the names of index 2.
                    const zep::host::JobRecord& r = s.records[i < s.records.size() ? i : s.records.size() - 1];
                    for (const auto& item : r.items)
                        if (value(h, item.first.c_str())) ++out.items;
                    ++i;
                } while (next(h));
            }
            close(h);
        }
    }
    return true;
}

}  // namespace zep::bench
