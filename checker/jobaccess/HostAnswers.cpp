#include "HostAnswers.h"

#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "JobContext.h"

namespace jobaccess {

namespace {

struct Answers {
    bool kept = false;
    std::unordered_map<std::string, FilterColumn> columns;  // by set key and item
};

Answers& A()
{
    static Answers* a = new Answers;  // kept to the end: unloading resets through it
    return *a;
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

void ForgetAnswers(bool keepFromNowOn)
{
    Answers& a = A();
    a = Answers{};
    a.kept = keepFromNowOn;
}

}  // namespace jobaccess
