// A job file: a job's header and its blocks, read from JSON.
//
// Format (examples/README.md):
//   {"job": {"name": ..., "revision": ..., "model": ..., "side": 0, "group": "",
//            "groupFlag": 0, "line": ""},
//    "blocks": [{"kind": 17, "name": "ZX-LINE",
//                "sections": {"MACHINECONFIG.GENERAL": [{"MachineType": "1"}]}}]}
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zep::host {

// One record: item name and text, in file order. Names are unique ignoring case.
struct JobRecord {
    std::vector<std::pair<std::string, std::string>> items;
};

// A section of a block: its dotted path and its records in file order.
struct JobSection {
    std::string path;
    std::vector<JobRecord> records;
};

struct JobBlock {
    int32_t kind = 0;
    std::string name;
    std::vector<JobSection> sections;
};

struct JobHeader {
    std::string name;
    std::string revision;
    std::string model;
    int16_t side = 0;       // 0 top, 1 bottom (other values are passed on as they are)
    std::string group;
    int16_t groupFlag = 0;  // default: 1 when group is not empty
    std::string line;
};

struct JobFile {
    std::string fileName;  // as given to ReadJobFile, for messages
    JobHeader job;
    std::vector<JobBlock> blocks;
};

// Reads and checks a job file. On failure answers false and sets error to a
// one-line message that names the file and the place (byte, line and column of
// a JSON syntax error; the JSON path of a missing or ill-typed field).
bool ReadJobFile(const std::string& path, JobFile& out, std::string& error);

// The same from text in memory; name stands for the file in messages.
bool ParseJobText(const std::string& text, const std::string& name, JobFile& out,
                  std::string& error);

}  // namespace zep::host
