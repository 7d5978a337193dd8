#include "JobStore.h"

namespace zep::host {

const char* JobStore::SectionEntry::Value(size_t record, std::string_view item) const
{
    auto c = columns.find(item);
    return c == columns.end() ? nullptr : values[record * columns.size() + c->second];
}

void JobStore::Add(JobFile file)
{
    files_.push_back(std::make_unique<JobFile>(std::move(file)));
    for (const JobBlock& b : files_.back()->blocks) {
        auto [it, added] = blocks_.try_emplace(BlockKey{b.kind, Upper(b.name)});
        if (!added) continue;
        it->second.block = &b;
        for (const JobSection& s : b.sections) {
            auto [at, fresh] = it->second.sections.try_emplace(Upper(s.path));
            if (!fresh) continue;
            SectionEntry& e = at->second;
            e.section = &s;
            for (const JobRecord& r : s.records)
                for (const auto& item : r.items)
                    e.columns.try_emplace(Upper(item.first), static_cast<uint32_t>(e.columns.size()));
            const size_t width = e.columns.size();
            e.values.assign(s.records.size() * width, nullptr);
            for (size_t i = 0; i < s.records.size(); ++i)
                for (const auto& [name, text] : s.records[i].items) {
                    const char*& v = e.values[i * width + e.columns.find(name)->second];
                    if (!v) v = text.c_str();  // names are unique in a record; the first one counts
                }
            if (s.records.empty()) continue;
            for (const auto& [name, text] : s.records.front().items)
                if (name.find('.') == std::string::npos)
                    it->second.simpleItems.try_emplace(at->first + "." + Upper(name), text.c_str());
        }
    }
}

void JobStore::Clear()
{
    sets_.clear();
    blocks_.clear();
    files_.clear();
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
    return !it->second.entry->section->records.empty();
}

bool JobStore::Next(Handle h)
{
    auto it = sets_.find(h);
    if (it == sets_.end()) return false;
    Cursor& c = it->second;
    const size_t n = c.entry->section->records.size();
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
    const BlockEntry* b = FindEntry(kind, block);
    if (!b) return nullptr;
    auto it = b->simpleItems.find(std::string_view(path));
    return it == b->simpleItems.end() ? nullptr : it->second;
}

}  // namespace zep::host
