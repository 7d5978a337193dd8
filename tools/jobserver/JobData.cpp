#include "JobData.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <set>
#include <unordered_map>

#include "KdmTail.h"
#include "NcData.h"
#include "Text.h"
#include "zep/ItemText.h"

namespace zep::standin {
namespace {

using host::EqualNoCase;
using host::JobBlock;
using host::JobRecord;

// The job-access layer's own filter ids; never handed out.
constexpr uint32_t kPseudoIdFirst = 0xF0F0F0F0;
constexpr uint32_t kPseudoIdLast = 0xF0F0F0F2;

enum class Compare { EqualText, AtMost, AtLeast };
struct OperatorRule {
    uint8_t op;
    Compare compare;
};
// Only these three operator codes are accepted; any other makes a condition unreadable.
const OperatorRule kOperators[] = {
    {1, Compare::EqualText},
    {4, Compare::AtMost},
    {5, Compare::AtLeast},
};

enum class Join { First, Both, Either };
struct CombinationRule {
    uint8_t code;
    Join join;
};
// Combination 0 uses only the first condition, 1 needs both to pass and 2 either.
const CombinationRule kCombinations[] = {
    {0, Join::First},
    {1, Join::Both},
    {2, Join::Either},
};

const OperatorRule* FindOperator(uint8_t op)
{
    for (const OperatorRule& r : kOperators)
        if (r.op == op) return &r;
    return nullptr;
}

const CombinationRule* FindCombination(uint8_t code)
{
    for (const CombinationRule& r : kCombinations)
        if (r.code == code) return &r;
    return nullptr;
}

// Accepts an optional sign then one or more digits and nothing else, so "-17" and "+5" pass but
// "", "-" and "4x" do not; a value out of long long range sets errno and is refused.
bool WholeNumber(const std::string& s, long long& v)
{
    size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    if (i == s.size()) return false;
    for (size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return false;
    errno = 0;
    v = std::strtoll(s.c_str(), nullptr, 10);
    return errno == 0;
}

const std::string* ItemOf(const JobRecord& r, const std::string& name)
{
    for (const auto& item : r.items)
        if (EqualNoCase(item.first, name)) return &item.second;
    return nullptr;
}

// A feeder-set-up record that the checker's feeder reading takes as one of
// its module's, read as its section's table serves it: its slot in use, a
// feeder name item and a part number that is neither empty nor " ". Only such
// a record's reference list counts.
bool FeederInUse(const ServedTable& table, const std::vector<const std::string*>& sent)
{
    const std::string* slot = table.Item(sent, "SlotAvailable");
    const std::string* part = table.Item(sent, "PartNumber");
    return slot && zep::ItemInt(slot->c_str()) != 0 && table.Item(sent, "FeederName") && part && !part->empty() &&
           *part != " ";
}

// Adds the ids of a record's "RefList" as the feeder reading takes them: a
// field that is no id makes the whole list name nothing.
void AddRefListIds(const ServedTable& table, const std::vector<const std::string*>& sent, std::set<int32_t>& ids)
{
    const std::string* list = table.Item(sent, "RefList");
    if (!list) return;
    std::vector<int32_t> named;
    // Ids are gathered in named and added only when the walk answers empty, so a bad field also
    // drops the ids read before it.
    if (zep::WalkRefList(*list, [&](int32_t id) { named.push_back(id); }).empty())
        ids.insert(named.begin(), named.end());
}

// A missing item reads as empty text, so Open asks for revision or group "" when those items are
// absent.
const std::string& Text(const KdmItem* i)
{
    static const std::string empty;
    return i ? i->value : empty;
}

uint8_t Byte(const KdmItem* i) { return static_cast<uint8_t>(i->value[0]); }
// Reads four bytes little-endian: bytes 01 02 00 00 give 0x201 = 513.
uint32_t Word(const KdmItem* i)
{
    const auto* p = reinterpret_cast<const uint8_t*>(i->value.data());
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// The part after the last dot names the table: "Job.Feeder" gives "Feeder", and a path without a
// dot is kept whole.
std::string LastComponent(const std::string& path)
{
    const size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(dot + 1);
}

// Block kind, name and NC path of a request (at the top or in a block group).
struct BlockRef {
    const KdmItem* type = nullptr;
    const KdmItem* name = nullptr;
    const KdmItem* path = nullptr;
    // The block name may be absent and is then looked up as empty text, but kind and NC path are
    // required.
    bool Complete() const { return type && path; }
};

BlockRef BlockRefOf(const std::vector<KdmItem>& items)
{
    return BlockRef{FindItem(items, kTagBlockType), FindItem(items, kTagBlockName), FindItem(items, kTagNcPath)};
}


// The records of the first section whose path matches ignoring case, or an empty list, so a
// missing section filters to no records instead of failing.
const std::vector<JobRecord>& SectionRecords(const JobBlock& b, const std::string& path)
{
    static const std::vector<JobRecord> none;
    for (const host::JobSection& s : b.sections)
        if (EqualNoCase(s.path, path)) return s.records;
    return none;
}

bool ReadCondition(const KdmItem* group, Condition& c)
{
    if (!group) return false;
    const KdmItem* item = FindItem(group->children, kTagItemName);
    const KdmItem* value = FindItem(group->children, kTagValue);
    const KdmItem* op = FindItem(group->children, kTagOperator);
    // Item name, value and a known operator are all required; any missing part makes the whole
    // filter malformed.
    if (!item || !value || !op || !KnownOperator(Byte(op))) return false;
    c = Condition{item->value, value->value, Byte(op)};
    return true;
}

// The filter group: a combination and one or two conditions.
struct FilterRule {
    Join join = Join::First;
    Condition first, second;
    // For Join::First, second is never looked at, so it need not have been read.
    bool Passes(const JobRecord& r) const
    {
        switch (join) {
        case Join::First: return zep::standin::Passes(r, first);
        case Join::Both: return zep::standin::Passes(r, first) && zep::standin::Passes(r, second);
        case Join::Either: return zep::standin::Passes(r, first) || zep::standin::Passes(r, second);
        }
        return false;
    }
};

bool ReadFilterRule(const KdmItem* group, FilterRule& f)
{
    if (!group) return false;
    const KdmItem* comb = FindItem(group->children, kTagCombination);
    if (!comb) return false;
    const CombinationRule* rule = FindCombination(Byte(comb));
    if (!rule) return false;
    f.join = rule->join;
    if (!ReadCondition(FindItem(group->children, kTagCondition1), f.first)) return false;
    // The second condition is read only when the combination uses it; for Both and Either, a
    // missing one fails the rule.
    return f.join == Join::First || ReadCondition(FindItem(group->children, kTagCondition2), f.second);
}

}  // namespace

bool KnownOperator(uint8_t op) { return FindOperator(op) != nullptr; }

bool Passes(const JobRecord& r, const Condition& c)
{
    const OperatorRule* rule = FindOperator(c.op);
    const std::string* v = ItemOf(r, c.item);
    if (!rule || !v) return false;
    // Text equality is exact and case-sensitive, unlike the item-name lookup.
    if (rule->compare == Compare::EqualText) return *v == c.value;
    long long bound = 0;
    // A bound that is not a whole number lets no record pass, for AtMost and AtLeast alike.
    if (!WholeNumber(c.value, bound)) return false;
    // The record's value as the checker reads a number item ("" is 0).
    const long long have = zep::ItemInt(v->c_str());
    // Bounds are inclusive: with bound 5, a value "5" passes both AtMost and AtLeast.
    return rule->compare == Compare::AtMost ? have <= bound : have >= bound;
}

// The request being answered and the reply being built.
struct JobDataSession::Call {
    // References into the request and reply that Handle owns, so a Call lives only during one
    // Handle call.
    const KdmRequest& req;
    KdmReply& reply;
    const OpenJob* job = nullptr;
};

const std::vector<JobDataSession::Command>& JobDataSession::Commands()
{
    // needsJob makes Handle look up the data id before calling; only Open runs without an open
    // job.
    static const std::vector<Command> commands = {
        {kCmdOpen, false, &JobDataSession::Open},
        {kCmdClose, true, &JobDataSession::Close},
        {kCmdReadBlock, true, &JobDataSession::ReadBlock},
        {kCmdCountFilter, true, &JobDataSession::CountFilter},
        {kCmdCountConnect, true, &JobDataSession::CountConnect},
        {kCmdReadFilter, true, &JobDataSession::ReadFilter},
        {kCmdFreeFilter, true, &JobDataSession::FreeFilter},
        {kCmdCountRefList, true, &JobDataSession::CountRefList},
    };
    return commands;
}

uint32_t JobDataSession::NextId(uint32_t& counter)
{
    // A counter of 0 (at start or after wrapping) becomes 1, and one inside the pseudo-id range
    // jumps to kPseudoIdLast + 1, so neither is ever handed out.
    if (counter == 0 || (counter >= kPseudoIdFirst && counter <= kPseudoIdLast)) counter = counter ? kPseudoIdLast + 1 : 1;
    return counter++;
}

std::vector<uint8_t> JobDataSession::Handle(const uint8_t* body, size_t n)
{
    KdmRequest req;
    const KdmDecode d = DecodeKdmRequest(body, n, req);
    const Command* cmd = nullptr;
    for (const Command& c : Commands())
        if (c.code == req.command) cmd = &c;
    uint8_t code = kResultMalformed;
    // Handlers add items to this reply; any code other than done throws it away for a bare reply
    // carrying only the code.
    KdmReply reply(req.command, kResultDone);
    // Every request, Open included, must decode fully, have a known command and carry a data type
    // item, or it answers malformed.
    if (d == KdmDecode::Ok && cmd && FindItem(req.items, kTagDataType)) {
        Call call{req, reply};
        code = kResultDone;
        if (cmd->needsJob) {
            const KdmItem* id = FindItem(req.items, kTagDataId);
            if (!id) {
                code = kResultMalformed;
            } else if (auto it = open_.find(Word(id)); it == open_.end()) {
                code = kResultNoJob;
            } else {
                call.job = &it->second;
            }
        }
        if (code == kResultDone) code = (this->*cmd->handler)(call);
    }
    if (code == kResultDone) return reply.Take();
    return KdmReply(req.command, code).Take();
}

uint8_t JobDataSession::Open(Call& c)
{
    const KdmItem* name = FindItem(c.req.items, kTagFileName);
    if (!name) return kResultMalformed;
    // Without upper items the job is a root job (group "").
    const host::JobFile* f = jobs_.Find(name->value, Text(FindItem(c.req.items, kTagRevision)),
                                        Text(FindItem(c.req.items, kTagUpperName)));
    if (!f) return kResultNoJob;
    // Each Open gets a new id, even for a job open already, so one job can be open under several
    // ids.
    const uint32_t id = NextId(nextDataId_);
    open_[id] = OpenJob{f, Byte(FindItem(c.req.items, kTagDataType))};
    c.reply.AddWord(kTagDataId, id);
    return kResultDone;
}

uint8_t JobDataSession::Close(Call& c)
{
    const uint32_t id = Word(FindItem(c.req.items, kTagDataId));
    // Filters made under this id go with it, so their ids answer kResultNoFilter afterwards.
    std::erase_if(filters_, [id](const auto& f) { return f.second.dataId == id; });
    open_.erase(id);
    return kResultDone;
}

uint8_t JobDataSession::ReadBlock(Call& c)
{
    const BlockRef b = BlockRefOf(c.req.items);
    if (!b.Complete()) return kResultMalformed;
    const JobBlock* blk = jobs_.FindBlock(*c.job->file, Byte(b.type), Text(b.name));
    if (!blk) return kResultNoBlock;
    // The NC path picks which sections of the block are sent.
    const std::vector<uint8_t> nc = WriteNcData(SelectNcSections(*blk, b.path->value));
    // Data over kMaxNcData is refused as a whole, not cut.
    if (nc.size() > kMaxNcData) return kResultTooLarge;
    c.reply.AddItem(kTagData, nc.data(), nc.size());
    return kResultDone;
}

uint8_t JobDataSession::NewFilter(Call& c, Filter f)
{
    // The filter keeps its data id so ReadFilter, FreeFilter and Close can tell which open job it
    // belongs to.
    f.dataId = Word(FindItem(c.req.items, kTagDataId));
    // The count is taken before f is moved into the map.
    const uint32_t count = static_cast<uint32_t>(f.records.size());
    const uint32_t id = NextId(nextFilterId_);
    filters_[id] = std::move(f);
    c.reply.AddWord(kTagFilterId, id);
    c.reply.AddWord(kTagRecordCount, count);
    return kResultDone;
}

uint8_t JobDataSession::CountFilter(Call& c)
{
    const BlockRef b = BlockRefOf(c.req.items);
    FilterRule rule;
    if (!b.Complete() || !ReadFilterRule(FindItem(c.req.items, kTagFilter), rule)) return kResultMalformed;
    const JobBlock* blk = jobs_.FindBlock(*c.job->file, Byte(b.type), Text(b.name));
    if (!blk) return kResultNoBlock;
    Filter f;
    f.table = LastComponent(b.path->value);
    for (const JobRecord& r : SectionRecords(*blk, b.path->value))
        if (rule.Passes(r)) f.records.push_back(r);
    return NewFilter(c, std::move(f));
}

uint8_t JobDataSession::CountConnect(Call& c)
{
    const KdmItem* g1 = FindItem(c.req.items, kTagBlock1);
    const KdmItem* g2 = FindItem(c.req.items, kTagBlock2);
    if (!g1 || !g2) return kResultMalformed;
    const BlockRef b1 = BlockRefOf(g1->children), b2 = BlockRefOf(g2->children);
    const KdmItem* key1 = FindItem(g1->children, kTagItemName);
    const KdmItem* key2 = FindItem(g2->children, kTagItemName);
    if (!b1.Complete() || !b2.Complete() || !key1 || !key2) return kResultMalformed;
    const JobBlock* blk1 = jobs_.FindBlock(*c.job->file, Byte(b1.type), Text(b1.name));
    const JobBlock* blk2 = jobs_.FindBlock(*c.job->file, Byte(b2.type), Text(b2.name));
    if (!blk1 || !blk2) return kResultNoBlock;
    // The second section's first record of each key.
    std::unordered_map<std::string, const JobRecord*> second;
    // emplace keeps the first record of each key, so if two records have key "7" only the earlier
    // is joined.
    for (const JobRecord& s : SectionRecords(*blk2, b2.path->value))
        if (const std::string* k2 = ItemOf(s, key2->value)) second.emplace(*k2, &s);
    Filter f;
    f.table = LastComponent(b1.path->value);
    for (const JobRecord& r : SectionRecords(*blk1, b1.path->value)) {
        const std::string* k = ItemOf(r, key1->value);
        // Records without the key item, or without a partner, are left out.
        if (!k) continue;
        const auto match = second.find(*k);
        if (match == second.end()) continue;
        JobRecord joined = r;
        for (const auto& item : match->second->items)
            if (!EqualNoCase(item.first, key2->value) && !ItemOf(joined, item.first)) joined.items.push_back(item);
        f.records.push_back(std::move(joined));
    }
    return NewFilter(c, std::move(f));
}

uint8_t JobDataSession::CountRefList(Call& c)
{
    const KdmItem* g1 = FindItem(c.req.items, kTagBlock1);
    const KdmItem* g2 = FindItem(c.req.items, kTagBlock2);
    FilterRule rule;
    if (!g1 || !g2 || !ReadFilterRule(FindItem(c.req.items, kTagFilter), rule)) return kResultMalformed;
    const BlockRef b1 = BlockRefOf(g1->children), b2 = BlockRefOf(g2->children);
    if (!b1.Complete() || !b2.Complete()) return kResultMalformed;
    const JobBlock* blk1 = jobs_.FindBlock(*c.job->file, Byte(b1.type), Text(b1.name));
    const JobBlock* blk2 = jobs_.FindBlock(*c.job->file, Byte(b2.type), Text(b2.name));
    if (!blk1 || !blk2) return kResultNoBlock;
    // Ids named by the reference lists of the passing feeders in use.
    std::set<int32_t> ids;
    const std::vector<JobRecord>& feeders = SectionRecords(*blk1, b1.path->value);
    // Feeder items are read through a ServedTable of the whole section, with sent refilled by
    // Values for each record, not through ItemOf on the raw record.
    const ServedTable table(feeders);
    std::vector<const std::string*> sent;
    for (const JobRecord& r : feeders) {
        // The filter rule picks feeders first; the in-use test and reference lists apply only to
        // those that pass.
        if (!rule.Passes(r)) continue;
        table.Values(r, sent);
        if (FeederInUse(table, sent)) AddRefListIds(table, sent, ids);
    }
    Filter f;
    f.table = LastComponent(b2.path->value);
    for (const JobRecord& r : SectionRecords(*blk2, b2.path->value)) {
        const std::string* id = ItemOf(r, "ID");
        // Records without an ID item are left out; the ID is read as a number with ItemInt and
        // looked up among the collected ids.
        if (id && ids.count(zep::ItemInt(id->c_str()))) f.records.push_back(r);
    }
    return NewFilter(c, std::move(f));
}

uint8_t JobDataSession::ReadFilter(Call& c)
{
    const KdmItem* id = FindItem(c.req.items, kTagFilterId);
    if (!id) return kResultMalformed;
    auto it = filters_.find(Word(id));
    // A filter made under another data id answers as missing, the same as an unknown one.
    if (it == filters_.end() || it->second.dataId != Word(FindItem(c.req.items, kTagDataId))) return kResultNoFilter;
    // A table name no job section can have (empty, too long) names no records:
    // empty NC data.
    const std::string& name = it->second.table;
    std::vector<NcSection> table;
    if (!name.empty() && name.size() <= kNcMaxName) table.push_back(NcSection{name, &it->second.records});
    const std::vector<uint8_t> nc = WriteNcData(table);
    if (nc.size() > kMaxNcData) return kResultTooLarge;
    c.reply.AddItem(kTagData, nc.data(), nc.size());
    return kResultDone;
}

uint8_t JobDataSession::FreeFilter(Call& c)
{
    const KdmItem* id = FindItem(c.req.items, kTagFilterId);
    if (!id) return kResultMalformed;
    auto it = filters_.find(Word(id));
    if (it == filters_.end() || it->second.dataId != Word(FindItem(c.req.items, kTagDataId))) return kResultNoFilter;
    // Only the filter goes; its data id stays open.
    filters_.erase(it);
    return kResultDone;
}

}  // namespace zep::standin
