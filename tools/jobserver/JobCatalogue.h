// The jobs a stand-in job server serves: job files found by name, revision and
// group name, each compared ignoring case.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "JobFile.h"

namespace zep::standin {

class JobCatalogue {
public:
    // Reads a job file as zepchk reads it, then checks that it can be sent as
    // NC data: section paths of 1 to 16 non-empty components, names of at most
    // 255 bytes. A job that another file holds already is refused as well.
    // The error names the file and the place.
    bool Load(const std::string& path, std::string& error);
    bool Add(host::JobFile file, std::string& error);

    // Root jobs have the group "".
    const host::JobFile* Find(std::string_view name, std::string_view revision, std::string_view group) const;
    size_t size() const { return jobs_.size(); }
    // The first block of a job of that kind and name (ignoring case); null
    // when it has none. The job is one this catalogue found.
    const host::JobBlock* FindBlock(const host::JobFile& job, int32_t kind, std::string_view name) const;

private:
    struct Job {
        std::unique_ptr<host::JobFile> file;
        std::unordered_map<std::string, const host::JobBlock*> blocks;  // by kind and upper-case name
    };
    std::vector<Job> jobs_;
};

// The serving checks of Load on a file read already; "" when it passes.
std::string CheckServable(const host::JobFile& file);

}  // namespace zep::standin
