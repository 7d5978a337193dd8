// NC data as the job server sends a block: a tree of named sections in depth-
// first order. Every job section is a table; the other components of its path
// are containers.
//
// Section element: tag 0x10 + level (0-15), kind (0 container, 2 table),
// length (4 bytes, least significant first: 1 + name length + body), name
// length, name, body. A container's length covers all its descendants; a
// table's body is its columns (0x30, name length, name) and its records (per
// value a kind code 0x40/0x41/0x42 with a 1/2/4-byte length, then the value;
// 0x4F after each record). Children of a table follow its body.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "JobFile.h"

namespace zep::standin {

constexpr size_t kNcMaxLevels = 16;
constexpr size_t kNcMaxName = 255;

struct NcSection {
    std::string path;  // dotted, as it is to appear in the NC data
    const std::vector<host::JobRecord>* records = nullptr;
};

// A section's records as its table serves them: the columns are the item
// names in first-seen order (compared ignoring case); a record sends its
// values up to the last column it holds (of one name, its last item), a
// missing middle column as an empty value, and nothing after.
class ServedTable {
public:
    explicit ServedTable(const std::vector<host::JobRecord>& records);
    const std::vector<std::string>& Columns() const { return names_; }
    // The values a record sends, column by column.
    void Values(const host::JobRecord& r, std::vector<const std::string*>& out) const;
    // One item of a record's values as sent; null when it sends no such column.
    const std::string* Item(const std::vector<const std::string*>& values, const std::string& name) const;

private:
    std::vector<std::string> names_;
    std::unordered_map<std::string, size_t> index_;
};

std::vector<std::string> SplitPath(std::string_view path);

// The sections of a block that an NC path P = c1..cn asks for: those whose
// path is P or starts with "P." (ignoring case), with "c1..c(n-1)." taken off
// the front. An empty P asks for every section, as it stands. A section
// without records, or whose records carry no item, is left out.
std::vector<NcSection> SelectNcSections(const host::JobBlock& block, std::string_view ncPath);

// Writes the sections as NC data; paths must have 1 to 16 components of 1 to
// 255 bytes and item names at most 255 bytes (the job catalogue checks this
// when it loads a file).
std::vector<uint8_t> WriteNcData(const std::vector<NcSection>& sections);

// The NC data size of the same, without writing it.
size_t NcDataSize(const std::vector<NcSection>& sections);

}  // namespace zep::standin
