// In-memory store of job files, served through record-set cursors the way the
// host's record functions serve them to the checker.
//
// Blocks are found by kind and name, sections by dotted path, items by name;
// names and paths are compared ignoring case. With several files the first
// file (in the order added) that holds a block of the requested kind and name
// serves it: the record functions carry no job identity. The names are
// indexed once, as files are added: every look-up is a hash look-up that
// allocates nothing.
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
#include <unordered_map>
#include <vector>

#include "JobFile.h"
#include "Text.h"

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
    // A section with its items by name: column c of record r is
    // values[r * columns.size() + c], null where the record lacks the item.
    struct SectionEntry {
        const JobSection* section = nullptr;
        std::unordered_map<std::string, uint32_t, NoCaseHash, NoCaseEqual> columns;
        std::vector<const char*> values;
        const char* Value(size_t record, std::string_view item) const;
    };
    struct BlockEntry {
        const JobBlock* block = nullptr;
        std::unordered_map<std::string, SectionEntry, NoCaseHash, NoCaseEqual> sections;
    };
    // The items ReadSimpleItem answers, all blocks in one open-addressing
    // table: (kind, block, "SECTION.PATH.ITEM") -> the item of the section's
    // first record, for every item name without a '.' (ReadSimpleItem splits
    // at the last one). Slots keep half the hash, so that a question the
    // table cannot answer is mostly settled without reading a key; they are
    // eight bytes, so that more of the table stays in the cache.
    class SimpleItems {
    public:
        void Add(int kind, const std::string& block, std::string path, const char* value);
        const char* Find(int kind, std::string_view block, std::string_view path) const;
        void Clear();

    private:
        struct Entry {
            int kind;
            const std::string* block;  // the block's key: upper case, as long as the block
            std::string path;          // upper case
            const char* value;
        };
        struct Slot {
            uint32_t tag = 0;    // the high half of the hash
            uint32_t entry = 0;  // entry index + 1; 0: empty
        };
        static uint64_t Hash(int kind, std::string_view block, std::string_view path);
        const char* Find(uint64_t hash, int kind, std::string_view block, std::string_view path) const;
        // Puts entry (index + 1) in the first free slot from the hash's place.
        void Place(uint64_t hash, uint32_t entry);
        void Grow();

        std::vector<Entry> entries_;
        std::vector<Slot> slots_;  // a power of two, at most half full
    };
    // Blocks by kind and upper-case name, searched with a name of any case.
    struct BlockKey {
        int kind;
        std::string name;
    };
    struct BlockRef {
        int kind;
        std::string_view name;
    };
    struct BlockKeyHash {
        using is_transparent = void;
        size_t operator()(const BlockRef& k) const { return NoCaseHash{}(k.name) * 31 + static_cast<size_t>(k.kind); }
        size_t operator()(const BlockKey& k) const { return (*this)(BlockRef{k.kind, k.name}); }
    };
    struct BlockKeyEqual {
        using is_transparent = void;
        bool operator()(const BlockRef& a, const BlockRef& b) const
        {
            return a.kind == b.kind && EqualNoCase(a.name, b.name);
        }
        bool operator()(const BlockKey& a, const BlockKey& b) const { return a.kind == b.kind && a.name == b.name; }
        bool operator()(const BlockRef& a, const BlockKey& b) const { return (*this)(a, BlockRef{b.kind, b.name}); }
        bool operator()(const BlockKey& a, const BlockRef& b) const { return (*this)(BlockRef{a.kind, a.name}, b); }
    };
    struct Cursor {
        const SectionEntry* entry;
        size_t pos;
        std::string record;
    };

    const BlockEntry* FindEntry(int kind, std::string_view block) const;
    const SectionEntry* FindSectionEntry(int kind, std::string_view block, std::string_view path) const;
    const Cursor* Find(Handle h) const;

    std::vector<std::unique_ptr<JobFile>> files_;
    std::unordered_map<BlockKey, BlockEntry, BlockKeyHash, BlockKeyEqual> blocks_;
    SimpleItems simple_;
    std::map<Handle, Cursor> sets_;
    Handle next_ = 1;
};

}  // namespace zep::host
