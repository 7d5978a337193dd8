#include "JobStore.h"

#include "Text.h"

namespace zep::host {

void JobStore::Add(JobFile file)
{
    files_.push_back(std::make_unique<JobFile>(std::move(file)));
    for (const JobBlock& b : files_.back()->blocks) {
        auto [it, added] = blocks_.try_emplace({b.kind, Upper(b.name)}, BlockEntry{&b, {}});
        if (!added) continue;
        for (const JobSection& s : b.sections) it->second.sections.try_emplace(Upper(s.path), &s);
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
std::map<std::pair<int, std::string>, JobStore::BlockEntry>::const_iterator JobStore::FindEntry(
    int kind, std::string_view block) const
{
    auto it = blocks_.find({kind, Upper(block)});
    if (it == blocks_.end() && kind == 8 && Upper(block) == "BOARDLOCATION") it = blocks_.find({kind, "BOARD"});
    return it;
}

const JobBlock* JobStore::FindBlock(int kind, std::string_view block) const
{
    auto it = FindEntry(kind, block);
    return it == blocks_.end() ? nullptr : it->second.block;
}

const JobSection* JobStore::FindSection(int kind, std::string_view block, std::string_view path) const
{
    auto b = FindEntry(kind, block);
    if (b == blocks_.end()) return nullptr;
    auto s = b->second.sections.find(Upper(path));
    return s == b->second.sections.end() ? nullptr : s->second;
}

JobStore::Handle JobStore::Open(int kind, const char* block, const char* section)
{
    if (!block || !section) return 0;
    const JobSection* s = FindSection(kind, block, section);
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
    return !it->second.section->records.empty();
}

bool JobStore::Next(Handle h)
{
    auto it = sets_.find(h);
    if (it == sets_.end()) return false;
    Cursor& c = it->second;
    const size_t n = c.section->records.size();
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
    return c ? static_cast<int>(c->section->records.size()) : 0;
}

const char* JobStore::ItemOf(const JobRecord& r, std::string_view item)
{
    for (const auto& [name, text] : r.items)
        if (EqualNoCase(name, item)) return text.c_str();
    return nullptr;
}

const char* JobStore::Value(Handle h, const char* item) const
{
    const Cursor* c = Find(h);
    if (!c || !item || c->pos >= c->section->records.size()) return nullptr;
    return ItemOf(c->section->records[c->pos], item);
}

const char* JobStore::Record(Handle h)
{
    auto it = sets_.find(h);
    if (it == sets_.end()) return nullptr;
    Cursor& c = it->second;
    if (c.pos >= c.section->records.size()) return nullptr;
    c.record.clear();
    for (const auto& [name, text] : c.section->records[c.pos].items) {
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
    std::string_view p(path);
    size_t dot = p.rfind('.');
    if (dot == std::string_view::npos) return nullptr;
    const JobSection* s = FindSection(kind, block, p.substr(0, dot));
    if (!s || s->records.empty()) return nullptr;
    return ItemOf(s->records.front(), p.substr(dot + 1));
}

}  // namespace zep::host
