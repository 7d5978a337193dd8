/*
 * Turns a block's sections into NC data. SelectNcSections picks sections by an NC path and trims
 * its leading components; Write merges their paths into a tree of components, names matched
 * ignoring case, and Writer emits it depth-first. The same Writer code runs in a counting mode
 * that stores nothing, so NcDataSize gives exactly the length WriteNcData would produce.
 * ServedTable fixes a table's columns and maps each record onto them.
 */
#include "NcData.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "Text.h"
#include "zep/ByteOrder.h"

namespace zep::standin {
namespace {

using host::EqualNoCase;
using host::JobRecord;

constexpr uint8_t kSectionTag = 0x10;
constexpr uint8_t kKindContainer = 0;
constexpr uint8_t kKindTable = 2;
constexpr uint8_t kColumnTag = 0x30;
constexpr uint8_t kRecordEnd = 0x4F;
constexpr size_t kSectionHead = 7;  // tag, kind, length, name length

// A path component: a table when a section ends here, children in first-seen order.
struct Node {
    std::string name;
    // Set on the node where a section's path ends; such a node is written as a table, any other as
    // a container.
    const std::vector<JobRecord>* records = nullptr;
    std::vector<std::unique_ptr<Node>> children;
};

// Names match ignoring case, so "Tool.A" and "TOOL.a" share nodes under the first spelling seen.
Node* Child(Node& parent, const std::string& name)
{
    for (auto& c : parent.children)
        if (EqualNoCase(c->name, name)) return c.get();
    parent.children.push_back(std::make_unique<Node>());
    parent.children.back()->name = name;
    return parent.children.back().get();
}

class Writer {
public:
    explicit Writer(bool count) : countOnly_(count) {}

    void Bytes(const void* p, size_t n)
    {
        // In counting mode size_ still advances, so offsets and the total match the writing mode.
        if (!countOnly_) out_.insert(out_.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
        size_ += n;
    }
    void Byte(uint8_t b) { Bytes(&b, 1); }

    // Writes a section head with its length left open; answers its offset.
    size_t Head(int level, uint8_t kind, const std::string& name)
    {
        const size_t at = size_;
        // Level 0 gives tag 0x10; the length bytes 2-5 stay zero until CloseHead fills them.
        uint8_t h[kSectionHead] = {static_cast<uint8_t>(kSectionTag + level), kind, 0, 0, 0, 0,
                                   static_cast<uint8_t>(name.size())};
        Bytes(h, sizeof h);
        Bytes(name.data(), name.size());
        return at;
    }
    // The length of the section whose head is at `at`: everything after its
    // length field up to here.
    void CloseHead(size_t at)
    {
        // The length runs from the name-length byte at offset 6 to here. E.g. name "AB" and a
        // 10-byte body: head at 0, size_ ends at 7+2+10 = 19, length 19-6 = 13 = 1+2+10.
        if (!countOnly_) PutLe32(out_.data() + at + 2, static_cast<uint32_t>(size_ - (at + 6)));
    }

    void Value(const std::string* v)
    {
        // A null value is written as an empty one.
        const size_t n = v ? v->size() : 0;
        uint8_t h[5];
        // E.g. a 300-byte value gets 0x41 and the 2-byte length 0x012C; a 70000-byte value gets
        // 0x42 and a 4-byte length.
        if (n < 0x100) {
            h[0] = 0x40;
            h[1] = static_cast<uint8_t>(n);
            Bytes(h, 2);
        } else if (n < 0x10000) {
            h[0] = 0x41;
            PutLe16(h + 1, static_cast<uint16_t>(n));
            Bytes(h, 3);
        } else {
            h[0] = 0x42;
            PutLe32(h + 1, static_cast<uint32_t>(n));
            Bytes(h, 5);
        }
        if (n) Bytes(v->data(), n);
    }

    void Table(const std::vector<JobRecord>& records)
    {
        const ServedTable table(records);
        for (const std::string& c : table.Columns()) {
            Byte(kColumnTag);
            Byte(static_cast<uint8_t>(c.size()));
            Bytes(c.data(), c.size());
        }
        std::vector<const std::string*> values;
        for (const JobRecord& r : records) {
            table.Values(r, values);
            for (const std::string* v : values) Value(v);
            // Each record ends with 0x4F, however few values it sends.
            Byte(kRecordEnd);
        }
    }

    void Tree(const Node& n, int level)
    {
        const size_t at = Head(level, n.records ? kKindTable : kKindContainer, n.name);
        // A table's length is closed before its children are written, so they follow outside it; a
        // container's is closed after them and covers all its descendants.
        if (n.records) {
            Table(*n.records);
            CloseHead(at);
        }
        for (const auto& c : n.children) Tree(*c, level + 1);
        if (!n.records) CloseHead(at);
    }

    size_t size() const { return size_; }
    std::vector<uint8_t> Take() { return std::move(out_); }

private:
    bool countOnly_;
    size_t size_ = 0;
    std::vector<uint8_t> out_;
};

void Write(const std::vector<NcSection>& sections, Writer& w)
{
    Node root;
    for (const NcSection& s : sections) {
        Node* n = &root;
        for (const std::string& c : SplitPath(s.path)) n = Child(*n, c);
        // The first section reaching a node supplies its records; a later section with the same
        // path, ignoring case, adds no table.
        if (n != &root && !n->records) n->records = s.records;
    }
    // The root is never written; its children are the level-0 sections.
    for (const auto& c : root.children) w.Tree(*c, 0);
}

}  // namespace

ServedTable::ServedTable(const std::vector<JobRecord>& records)
{
    // emplace succeeds only for the first spelling of an upper-cased name, so that spelling and
    // position become the column.
    for (const JobRecord& r : records)
        for (const auto& item : r.items)
            if (index_.emplace(host::Upper(item.first), names_.size()).second) names_.push_back(item.first);
}

void ServedTable::Values(const JobRecord& r, std::vector<const std::string*>& out) const
{
    static const std::string empty;
    out.assign(names_.size(), nullptr);
    size_t last = 0;
    for (const auto& item : r.items) {
        // Every name of a record given to the constructor is indexed, so at() finds it.
        const size_t i = index_.at(host::Upper(item.first));
        // A record holding one name twice keeps its last item's value.
        out[i] = &item.second;
        // E.g. columns A, B, C: a record holding A and C gives [a, empty, c]; one holding only A
        // gives [a].
        last = std::max(last, i + 1);
    }
    out.resize(last);
    for (const std::string*& v : out)
        if (!v) v = &empty;
}

const std::string* ServedTable::Item(const std::vector<const std::string*>& values, const std::string& name) const
{
    const auto column = index_.find(host::Upper(name));
    // Also null when the column lies past the record's last sent value.
    return column != index_.end() && column->second < values.size() ? values[column->second] : nullptr;
}

std::vector<std::string> SplitPath(std::string_view path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t dot = path.find('.', start);
        // Each dot ends a component, so "A..B" gives an empty middle part and "" gives one empty
        // component.
        parts.emplace_back(path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts;
}

std::vector<NcSection> SelectNcSections(const host::JobBlock& block, std::string_view ncPath)
{
    std::vector<NcSection> out;
    size_t strip = 0;  // bytes of "c1..c(n-1)." in front
    if (!ncPath.empty()) {
        const size_t lastDot = ncPath.rfind('.');
        // E.g. ncPath "Job.Tool" strips "Job." (4 bytes), so a section "Job.Tool.X" is served as
        // "Tool.X".
        strip = lastDot == std::string_view::npos ? 0 : lastDot + 1;
    }
    for (const host::JobSection& s : block.sections) {
        const std::string_view p = s.path;
        if (!ncPath.empty()) {
            if (p.size() < ncPath.size() || !EqualNoCase(p.substr(0, ncPath.size()), ncPath)) continue;
            // Keeps whole components only: "Job.Tool" matches "Job.Tool.X" but not "Job.Tools".
            if (p.size() > ncPath.size() && p[ncPath.size()] != '.') continue;
        }
        // A section whose records carry no item has no columns: served as one
        // the block does not hold.
        if (std::all_of(s.records.begin(), s.records.end(), [](const JobRecord& r) { return r.items.empty(); }))
            continue;
        // The pointer refers into block, so the result holds only while the block lives.
        out.push_back(NcSection{std::string(p.substr(strip)), &s.records});
    }
    return out;
}

std::vector<uint8_t> WriteNcData(const std::vector<NcSection>& sections)
{
    Writer w(false);
    Write(sections, w);
    return w.Take();
}

size_t NcDataSize(const std::vector<NcSection>& sections)
{
    Writer w(true);
    Write(sections, w);
    return w.size();
}

}  // namespace zep::standin
