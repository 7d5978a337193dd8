#include "HostAnswers.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "JobContext.h"

namespace jobaccess {

namespace {

struct Answers {
    bool kept = false;
    std::unordered_map<std::string, FilterColumn> columns;    // by set key and item
    std::unordered_map<std::string, TextColumn> textColumns;  // by set key and item
    std::unordered_map<std::string, SectionItems> sections;   // by kind, block and path
    std::unordered_set<std::string> itemNames;
    std::array<std::pair<const char*, const char*>, 512> recent{};  // item pointer -> kept name
    std::string texts;  // the present answers, each ended by '\0'
    // The section asked last.
    int32_t lastKind = 0;
    std::string lastBlock, lastPath;
    SectionItems* last = nullptr;
    // The text columns of the set asked last, by item.
    std::string lastSet;
    std::vector<std::pair<std::string, TextColumn*>> lastColumns;
};

Answers& A()
{
    static Answers* a = new Answers;  // kept to the end: unloading resets through it
    return *a;
}

// The kept copy of an item name. Names mostly come from the callers' tables,
// so a copy is first looked for by the caller's pointer.
const char* Intern(const char* item)
{
    Answers& a = A();
    auto& [from, to] = a.recent[(reinterpret_cast<uintptr_t>(item) >> 3) % a.recent.size()];
    if (from != item || !to || std::strcmp(to, item) != 0) {
        from = item;
        to = a.itemNames.insert(item).first->c_str();
    }
    return to;
}

// Keeps a present answer; its offset in the texts.
uint32_t KeepText(const char* answer)
{
    std::string& texts = A().texts;
    const size_t at = texts.size();
    texts.append(answer).push_back('\0');
    return static_cast<uint32_t>(at);
}

}  // namespace

void FilterColumn::Put(size_t record, const char* text)
{
    if (record != values.size()) return;
    values.push_back(text ? static_cast<int32_t>(std::strtol(text, nullptr, 10)) : 0);
    present.push_back(text ? 1 : 0);
}

bool AnswersKept() { return A().kept; }

std::string SetKey(int32_t kind, const std::string& block, const std::string& section, int side, const char* model)
{
    const JobContext& c = CurrentJobContext();
    std::string key;
    for (const char* part : {c.JobName, c.Revision, c.GroupName, c.ModelName}) {
        key.append(part, strnlen(part, sizeof c.JobName));
        key += '\x1f';
    }
    key += std::to_string(c.Side) + '\x1f' + std::to_string(c.GroupFlag) + '\x1e' + std::to_string(kind) + '\x1f' +
           block + '\x1f' + section + '\x1f' + std::to_string(side) + '\x1f' + (model ? model : "");
    return key;
}

FilterColumn* ColumnOf(const std::string& setKey, const char* item)
{
    if (!A().kept || !item) return nullptr;
    return &A().columns[setKey + '\x1e' + item];
}

bool TextColumn::Find(size_t record, const char** answer) const
{
    if (record >= texts_.size() || texts_[record] == 0) return false;
    *answer = texts_[record] == 1 ? nullptr : A().texts.data() + texts_[record] - 2;
    return true;
}

void TextColumn::Put(size_t record, const char* answer)
{
    if (record >= texts_.size()) texts_.resize(record + 1, 0);
    texts_[record] = answer ? KeepText(answer) + 2 : 1;
}

TextColumn* TextColumnOf(const std::string& setKey, const char* item)
{
    Answers& a = A();
    if (!a.kept || !item) return nullptr;
    if (setKey != a.lastSet) {
        a.lastSet = setKey;
        a.lastColumns.clear();
    }
    for (const auto& [name, column] : a.lastColumns)
        if (name == item) return column;
    TextColumn* column = &a.textColumns[setKey + '\x1e' + item];
    a.lastColumns.emplace_back(item, column);
    return column;
}

bool SectionItems::Find(const char* item, const char** answer)
{
    const size_t n = entries_.size();
    size_t at = next_;
    if (at >= n) return false;  // a first read: nothing to find
    if (std::strcmp(entries_[at].item, item) != 0) {
        at = 0;
        while (at < n && std::strcmp(entries_[at].item, item) != 0) ++at;
        if (at == n) return false;
    }
    next_ = at + 1;
    *answer = entries_[at].text ? A().texts.data() + entries_[at].text - 1 : nullptr;
    return true;
}

void SectionItems::Put(const char* item, const char* answer)
{
    entries_.push_back(Entry{Intern(item), answer ? KeepText(answer) + 1 : 0});
    next_ = entries_.size();
}

SectionItems* ItemsOf(int32_t kind, const std::string& block, const std::string& path)
{
    Answers& a = A();
    if (!a.kept) return nullptr;
    if (!a.last || kind != a.lastKind || block != a.lastBlock || path != a.lastPath) {
        a.last = &a.sections[std::to_string(kind) + '\x1f' + block + '\x1f' + path];
        a.last->Rewind();
        a.lastKind = kind;
        a.lastBlock = block;
        a.lastPath = path;
    }
    return a.last;
}

void SectionOpened() { A().last = nullptr; }

void ForgetAnswers(bool keepFromNowOn)
{
    Answers& a = A();
    a = Answers{};
    a.kept = keepFromNowOn;
}

}  // namespace jobaccess
