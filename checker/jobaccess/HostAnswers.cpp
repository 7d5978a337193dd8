#include "HostAnswers.h"

#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "JobContext.h"
#include "zep/ItemText.h"

namespace jobaccess {

namespace {

// The kept record items of one set.
struct SetAnswers {
    std::vector<std::pair<std::string, TextColumn>> columns;  // by item
    size_t lastColumn = 0;  // where the last search of the columns ended
};

struct Answers {
    bool kept = false;
    std::unordered_map<std::string, FilterColumn> columns;  // by set key and item
    std::unordered_map<std::string, SetAnswers> sets;       // by set key
    std::string texts;  // the present answers, each ended by '\0'
    // The set asked last, by its serial.
    uint64_t lastSerial = 0;
    SetAnswers* lastSetAnswers = nullptr;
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
    values.push_back(zep::ItemInt(text));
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

namespace {

SetAnswers& SetOf(uint64_t setSerial, const std::string& setKey)
{
    Answers& a = A();
    if (setSerial != a.lastSerial || !a.lastSetAnswers) {
        a.lastSerial = setSerial;
        a.lastSetAnswers = &a.sets[setKey];
    }
    return *a.lastSetAnswers;
}

}  // namespace

TextColumn* TextColumnOf(uint64_t setSerial, const std::string& setKey, const char* item)
{
    if (!A().kept || !item) return nullptr;
    SetAnswers& set = SetOf(setSerial, setKey);
    // A search reads one item of record after record; a reader reads the
    // items of a record in the same order from record to record. Either way
    // the item is the one found last or the one after it.
    auto& columns = set.columns;
    const size_t n = columns.size();
    for (size_t k = 0; k < n; ++k) {
        const size_t i = set.lastColumn + k < n ? set.lastColumn + k : set.lastColumn + k - n;
        if (std::strcmp(columns[i].first.c_str(), item) != 0) continue;
        set.lastColumn = i;
        return &columns[i].second;
    }
    columns.emplace_back(item, TextColumn{});
    set.lastColumn = n;
    return &columns.back().second;
}

void ForgetAnswers(bool keepFromNowOn)
{
    Answers& a = A();
    a = Answers{};
    a.kept = keepFromNowOn;
}

}  // namespace jobaccess
