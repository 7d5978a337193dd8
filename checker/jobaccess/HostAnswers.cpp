#include "HostAnswers.h"

#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "JobContext.h"

namespace jobaccess {

namespace {

struct Answers {
    bool kept = false;
    std::unordered_map<std::string, FilterColumn> columns;    // by set key and item
    std::unordered_map<std::string, TextColumn> textColumns;  // by set key and item
    std::string texts;  // the present answers, each ended by '\0'
    // The text columns of the set asked last, by item.
    uint64_t lastSerial = 0;
    std::string lastSet;
    std::vector<std::pair<std::string, TextColumn*>> lastColumns;
    size_t lastColumn = 0;  // where the last search of lastColumns ended
};

Answers& A()
{
    static Answers* a = new Answers;  // kept to the end: unloading resets through it
    return *a;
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

TextColumn* TextColumnOf(uint64_t setSerial, const std::string& setKey, const char* item)
{
    Answers& a = A();
    if (!a.kept || !item) return nullptr;
    if (setSerial != a.lastSerial) {
        a.lastSerial = setSerial;
        if (setKey != a.lastSet) {
            a.lastSet = setKey;
            a.lastColumns.clear();
            a.lastColumn = 0;
        }
    }
    // A search reads one item of record after record; a reader reads the
    // items of a record in the same order from record to record. Either way
    // the item is the one found last or the one after it.
    auto& columns = a.lastColumns;
    const size_t n = columns.size();
    for (size_t k = 0; k < n; ++k) {
        const size_t i = a.lastColumn + k < n ? a.lastColumn + k : a.lastColumn + k - n;
        if (std::strcmp(columns[i].first.c_str(), item) != 0) continue;
        a.lastColumn = i;
        return columns[i].second;
    }
    TextColumn* column = &a.textColumns[setKey + '\x1e' + item];
    columns.emplace_back(item, column);
    a.lastColumn = n;
    return column;
}

void ForgetAnswers(bool keepFromNowOn)
{
    Answers& a = A();
    a = Answers{};
    a.kept = keepFromNowOn;
}

}  // namespace jobaccess
