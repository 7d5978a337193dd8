// In-memory store of job files, served through record-set cursors the way the
// host's record functions serve them to the checker.
//
// Blocks are found by kind and name, sections by dotted path, items by name;
// names and paths are compared ignoring case. With several files the first
// file (in the order added) that holds a block of the requested kind and name
// serves it: the record functions carry no job identity.
//
// Lifetimes: texts answered by Value and ReadSimpleItem point into the store
// and stay valid until the store is cleared or destroyed (so certainly until
// the set is closed). The text answered by Record stays valid until the next
// Record call on the same set or until the set is closed.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "JobFile.h"

namespace zep::host {

class JobStore {
public:
    using Handle = intptr_t;  // 0 = no set; handles are counters, never reused

    // Adds a file; an earlier file keeps a block of the same kind and name.
    void Add(JobFile file);
    // Drops all files and closes all sets.
    void Clear();

    const JobBlock* FindBlock(int kind, std::string_view block) const;
    const JobSection* FindSection(int kind, std::string_view block, std::string_view path) const;

    // Opens the records of a section, positioned on its first record;
    // 0 when there is no such block or section (or a name is null).
    Handle Open(int kind, const char* block, const char* section);
    bool Close(Handle h);
    // Moves to the first record; false when there is none.
    bool First(Handle h);
    // Moves to the next record; false at the end (the set is then past its
    // last record and Value answers null).
    bool Next(Handle h);
    // Number of records of the set; the position does not change.
    int Count(Handle h) const;
    // Text of an item of the current record; null when absent or off the records.
    const char* Value(Handle h, const char* item) const;
    // The current record as "Name=Text" pairs separated by tabs; null off the records.
    const char* Record(Handle h);
    // Item of the first record of the section named by the path up to its last
    // '.' ("SECTION.PATH.ITEM"); null when absent.
    const char* ReadSimpleItem(int kind, const char* block, const char* path) const;

    size_t OpenSetCount() const { return sets_.size(); }

private:
    struct BlockEntry {
        const JobBlock* block;
        std::map<std::string, const JobSection*> sections;  // by upper-case path
    };
    struct Cursor {
        const JobSection* section;
        size_t pos;
        std::string record;
    };

    const Cursor* Find(Handle h) const;
    static const char* ItemOf(const JobRecord& r, std::string_view item);

    std::vector<std::unique_ptr<JobFile>> files_;
    std::map<std::pair<int, std::string>, BlockEntry> blocks_;
    std::map<std::pair<int, std::string>, BlockEntry>::const_iterator FindEntry(int kind, std::string_view block) const;  // by kind, upper-case name
    std::map<Handle, Cursor> sets_;
    Handle next_ = 1;
};

}  // namespace zep::host
