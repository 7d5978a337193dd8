#include "JobCatalogue.h"

#include <nlohmann/json.hpp>

#include "NcData.h"
#include "Text.h"

namespace zep::standin {
namespace {

using host::EqualNoCase;

// Dumping a JSON string gives it quoted and escaped, so names with quotes or control characters
// read unambiguously in errors.
std::string Quoted(const std::string& s) { return nlohmann::json(s).dump(); }

std::string SectionPlace(size_t block, const std::string& path)
{
    return "blocks[" + std::to_string(block) + "].sections[" + Quoted(path) + "]";
}

// The newline separates kind from name, so kind 3 with "abc" gives "3\nABC"; upper-casing makes
// lookups ignore case.
std::string BlockKey(int32_t kind, std::string_view name) { return std::to_string(kind) + "\n" + host::Upper(name); }

}  // namespace

std::string CheckServable(const host::JobFile& file)
{
    for (size_t b = 0; b < file.blocks.size(); ++b) {
        for (const host::JobSection& s : file.blocks[b].sections) {
            // Errors start like "a.job: blocks[0].sections["X.Y"]", naming file, block index and
            // section path.
            const std::string where = file.fileName + ": " + SectionPlace(b, s.path);
            const std::vector<std::string> parts = SplitPath(s.path);
            if (parts.size() > kNcMaxLevels)
                return where + ": a section path of more than " + std::to_string(kNcMaxLevels) +
                       " components cannot be sent as NC data";
            for (const std::string& part : parts) {
                if (part.empty()) return where + ": a section path must not have an empty component";
                if (part.size() > kNcMaxName)
                    return where + ": a path component over " + std::to_string(kNcMaxName) +
                           " bytes cannot be sent as NC data";
            }
            // Item names are checked in every record; values are not limited here.
            for (size_t r = 0; r < s.records.size(); ++r)
                for (const auto& item : s.records[r].items)
                    if (item.first.size() > kNcMaxName)
                        return where + "[" + std::to_string(r) + "][" + Quoted(item.first) + "]: an item name over " +
                               std::to_string(kNcMaxName) + " bytes cannot be sent as NC data";
        }
    }
    return "";
}

bool JobCatalogue::Load(const std::string& path, std::string& error)
{
    host::JobFile file;
    if (!host::ReadJobFile(path, file, error)) return false;
    return Add(std::move(file), error);
}

bool JobCatalogue::Add(host::JobFile file, std::string& error)
{
    error = CheckServable(file);
    if (!error.empty()) return false;
    // Duplicates are found before the file is moved, so the error can name both files.
    if (const host::JobFile* other = Find(file.job.name, file.job.revision, file.job.group)) {
        error = file.fileName + ": job " + Quoted(file.job.name) + " revision " + Quoted(file.job.revision) +
                " group " + Quoted(file.job.group) + " is served from " + other->fileName +
                " already (names are compared ignoring case)";
        return false;
    }
    // The file lives on the heap, so the block pointers in the index stay valid when jobs_ grows
    // and moves its entries.
    Job job{std::make_unique<host::JobFile>(std::move(file)), {}};
    // emplace keeps the first block of each kind and name; later ones are not indexed, so
    // FindBlock answers the first.
    for (const host::JobBlock& b : job.file->blocks) job.blocks.emplace(BlockKey(b.kind, b.name), &b);
    jobs_.push_back(std::move(job));
    return true;
}

const host::JobFile* JobCatalogue::Find(std::string_view name, std::string_view revision,
                                        std::string_view group) const
{
    for (const Job& j : jobs_)
        if (EqualNoCase(j.file->job.name, name) && EqualNoCase(j.file->job.revision, revision) &&
            EqualNoCase(j.file->job.group, group))
            return j.file.get();
    return nullptr;
}

const host::JobBlock* JobCatalogue::FindBlock(const host::JobFile& job, int32_t kind, std::string_view name) const
{
    for (const Job& j : jobs_) {
        // Jobs are matched by address, so only a JobFile held by this catalogue is found.
        if (j.file.get() != &job) continue;
        const auto it = j.blocks.find(BlockKey(kind, name));
        return it == j.blocks.end() ? nullptr : it->second;
    }
    return nullptr;
}

}  // namespace zep::standin
