/*
 * Indexes job files as they are added and serves record-set cursors and single-item reads over
 * those indexes. Add keeps each JobFile behind a unique_ptr, so the block, section and text
 * pointers held by the indexes stay put as more files arrive, until Clear. Blocks map by kind and
 * name to section entries, each with a record-by-column table of text pointers. The first record's
 * items also go into one open-addressing table for ReadSimpleItem. Open looks a section up once
 * and returns a handle to a cursor, which First, Next, Value and Record then use without further
 * name look-ups.
 */
#include "JobStore.h"

namespace zep::host {

// With three columns, the item in column 1 of record 2 is values[7]. A name that no record of the
// section has answers null. record must be below the record count, which the Handle overload
// checks first.
const char* JobStore::SectionEntry::Value(size_t record, std::string_view item) const
{
    auto c = columns.find(item);
    return c == columns.end() ? nullptr : values[record * columns.size() + c->second];
}

void JobStore::Add(JobFile file)
{
    files_.push_back(std::make_unique<JobFile>(std::move(file)));
    for (const JobBlock& b : files_.back()->blocks) {
        // try_emplace adds nothing when an earlier file already holds this kind and name ignoring
        // case, so that earlier file keeps serving it.
        auto [it, added] = blocks_.try_emplace(BlockKey{b.kind, Upper(b.name)});
        if (!added) continue;
        it->second.block = &b;
        for (const JobSection& s : b.sections) {
            auto [at, fresh] = it->second.sections.try_emplace(Upper(s.path));
            if (!fresh) continue;
            SectionEntry& e = at->second;
            e.section = &s;
            // Columns are the union of item names over all records, numbered by first appearance.
            // Records {A,B} and {B,C} give A=0, B=1, C=2, width 3, and six values, with record 1's
            // A left null.
            for (const JobRecord& r : s.records)
                for (const auto& item : r.items)
                    e.columns.try_emplace(Upper(item.first), static_cast<uint32_t>(e.columns.size()));
            const size_t width = e.columns.size();
            e.values.assign(s.records.size() * width, nullptr);
            for (size_t i = 0; i < s.records.size(); ++i)
                for (const auto& [name, text] : s.records[i].items) {
                    // find works with the name in its original case because the map hashes and
                    // compares ignoring case.
                    const char*& v = e.values[i * width + e.columns.find(name)->second];
                    if (!v) v = text.c_str();  // names are unique in a record; the first one counts
                }
            // Only the first record feeds ReadSimpleItem, so an empty section adds nothing there.
            if (s.records.empty()) continue;
            for (const auto& [name, text] : s.records.front().items)
                if (name.find('.') == std::string::npos)
                    simple_.Add(b.kind, it->first.name, at->first + "." + Upper(name), text.c_str());
        }
    }
}

void JobStore::Clear()
{
    // Cursors and simple items point into block entries and files, so they are dropped before
    // those.
    sets_.clear();
    simple_.Clear();
    blocks_.clear();
    files_.clear();
}

uint64_t JobStore::SimpleItems::Hash(int kind, std::string_view block, std::string_view path)
{
    // Kind and block name are mixed first, then the path; every part ignores case through
    // NoCaseHash, so a question in any case probes the same place.
    const uint64_t h = (NoCaseHash{}(block) + static_cast<uint64_t>(kind)) * 0x9E3779B97F4A7C15ull;
    return (h ^ NoCaseHash{}(path)) * 0xFF51AFD7ED558CCDull;
}

void JobStore::SimpleItems::Add(int kind, const std::string& block, std::string path, const char* value)
{
    const uint64_t h = Hash(kind, block, path);
    // A repeated key keeps its first value, in line with the first-file rule of Add.
    if (Find(h, kind, block, path)) return;  // the first one stays
    // Keeps the table at most half full. The first Add grows it from 0 to 1024 slots; adding the
    // 513th entry gives (512+1)*2 = 1026 > 1024 and grows it to 2048. Grow runs before the push,
    // so it re-places only existing entries.
    if ((entries_.size() + 1) * 2 > slots_.size()) Grow();
    entries_.push_back(Entry{kind, &block, std::move(path), value});
    Place(h, static_cast<uint32_t>(entries_.size()));
}

void JobStore::SimpleItems::Place(uint64_t h, uint32_t entry)
{
    const size_t mask = slots_.size() - 1;
    // Linear probing starts at the low bits of the hash. A free slot is always found because the
    // table is at most half full.
    size_t i = h & mask;
    while (slots_[i].entry) i = (i + 1) & mask;
    slots_[i] = Slot{static_cast<uint32_t>(h >> 32), entry};
}

void JobStore::SimpleItems::Grow()
{
    // Slots keep only half the hash, so every entry is hashed again from its strings.
    slots_.assign(slots_.empty() ? 1024 : slots_.size() * 2, Slot{});
    for (size_t k = 0; k < entries_.size(); ++k) {
        const Entry& e = entries_[k];
        Place(Hash(e.kind, *e.block, e.path), static_cast<uint32_t>(k + 1));
    }
}

const char* JobStore::SimpleItems::Find(int kind, std::string_view block, std::string_view path) const
{
    return Find(Hash(kind, block, path), kind, block, path);
}

const char* JobStore::SimpleItems::Find(uint64_t h, int kind, std::string_view block, std::string_view path) const
{
    // An empty table has no mask to take, since size - 1 would wrap.
    if (slots_.empty()) return nullptr;
    const size_t mask = slots_.size() - 1;
    const uint32_t tag = static_cast<uint32_t>(h >> 32);
    // Entries are only removed all at once, so the first empty slot ends a probe. A tag mismatch
    // skips the slot without reading the entry's strings.
    for (size_t i = h & mask; slots_[i].entry; i = (i + 1) & mask) {
        if (slots_[i].tag != tag) continue;
        const Entry& e = entries_[slots_[i].entry - 1];
        if (e.kind == kind && EqualNoCase(*e.block, block) && EqualNoCase(e.path, path)) return e.value;
    }
    return nullptr;
}

void JobStore::SimpleItems::Clear()
{
    entries_.clear();
    slots_.clear();
}

// The job-access layer opens the board block (kind 8) as "BoardLocation";
// a job file names it "BOARD". Both names find it.
const JobStore::BlockEntry* JobStore::FindEntry(int kind, std::string_view block) const
{
    auto it = blocks_.find(BlockRef{kind, block});
    if (it == blocks_.end() && kind == 8 && EqualNoCase(block, "BoardLocation"))
        it = blocks_.find(BlockRef{kind, "BOARD"});
    return it == blocks_.end() ? nullptr : &it->second;
}

const JobStore::SectionEntry* JobStore::FindSectionEntry(int kind, std::string_view block,
                                                         std::string_view path) const
{
    const BlockEntry* b = FindEntry(kind, block);
    if (!b) return nullptr;
    auto s = b->sections.find(path);
    return s == b->sections.end() ? nullptr : &s->second;
}

const JobBlock* JobStore::FindBlock(int kind, std::string_view block) const
{
    const BlockEntry* b = FindEntry(kind, block);
    return b ? b->block : nullptr;
}

const JobSection* JobStore::FindSection(int kind, std::string_view block, std::string_view path) const
{
    const SectionEntry* s = FindSectionEntry(kind, block, path);
    return s ? s->section : nullptr;
}

JobStore::Handle JobStore::Open(int kind, const char* block, const char* section)
{
    if (!block || !section) return 0;
    const SectionEntry* s = FindSectionEntry(kind, block, section);
    if (!s) return 0;
    // Handles count up from 1 and are not reused, so a closed handle never finds a later set.
    Handle h = next_++;
    sets_.emplace(h, Cursor{s, 0, {}});
    return h;
}

bool JobStore::Close(Handle h) { return sets_.erase(h) == 1; }

const JobStore::Cursor* JobStore::Find(Handle h) const
{
    auto it = sets_.find(h);
    return it == sets_.end() ? nullptr : &it->second;
}

bool JobStore::First(Handle h)
{
    auto it = sets_.find(h);
    if (it == sets_.end()) return false;
    it->second.pos = 0;
    // For an empty section the answer is false, and pos 0 already equals the record count, so
    // Value and Record answer null.
    return !it->second.entry->section->records.empty();
}

bool JobStore::Next(Handle h)
{
    auto it = sets_.find(h);
    if (it == sets_.end()) return false;
    Cursor& c = it->second;
    const size_t n = c.entry->section->records.size();
    // With three records at pos 2, 3 < 3 fails, so pos becomes 3 and the answer is false. Further
    // Next calls stay there.
    if (c.pos + 1 < n) {
        ++c.pos;
        return true;
    }
    c.pos = n;
    return false;
}

int JobStore::Count(Handle h) const
{
    const Cursor* c = Find(h);
    return c ? static_cast<int>(c->entry->section->records.size()) : 0;
}

const char* JobStore::Value(Handle h, const char* item) const
{
    const Cursor* c = Find(h);
    if (!c || !item || c->pos >= c->entry->section->records.size()) return nullptr;
    return c->entry->Value(c->pos, item);
}

const char* JobStore::Record(Handle h)
{
    auto it = sets_.find(h);
    if (it == sets_.end()) return nullptr;
    Cursor& c = it->second;
    const JobSection& s = *c.entry->section;
    if (c.pos >= s.records.size()) return nullptr;
    // The record is rebuilt in the cursor's own string, which is why an earlier Record text of the
    // set goes stale. Items Width "12" and Name "A" give "Width=12\tName=A"; a record without
    // items gives an empty text, not null.
    c.record.clear();
    for (const auto& [name, text] : s.records[c.pos].items) {
        if (!c.record.empty()) c.record += '\t';
        c.record += name;
        c.record += '=';
        c.record += text;
    }
    return c.record.c_str();
}

const char* JobStore::ReadSimpleItem(int kind, const char* block, const char* path) const
{
    if (!block || !path) return nullptr;
    // Paths are compared ignoring case. When a kind-8 block really named BoardLocation exists, a
    // miss here is final.
    if (const char* v = simple_.Find(kind, block, path)) return v;
    // The board block answers to "BoardLocation" when no block has that name.
    if (kind == 8 && EqualNoCase(block, "BoardLocation") && !blocks_.count(BlockRef{kind, block}))
        return simple_.Find(kind, "BOARD", path);
    return nullptr;
}

}  // namespace zep::host
