// The job server's side of the job-data requests: open and close jobs, read
// blocks as NC data, count and select records into filters. One session per
// job channel: its jobs and filters end with it.
//
// HandleJobData is the plain form: a request tail (from its command byte) in,
// the reply tail out. The result codes below stand in the last byte of the
// reply's result word; a refusal carries no items.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "JobCatalogue.h"

namespace zep::standin {

constexpr uint8_t kResultDone = 0x00;
constexpr uint8_t kResultNoJob = 0xB0;        // no such job or data id
constexpr uint8_t kResultNoFilter = 0xB2;     // unknown filter id
constexpr uint8_t kResultMalformed = 0xB3;    // malformed request, unknown command, operator or combination
constexpr uint8_t kResultTooLarge = 0xB4;     // the reply would not fit the checker's receive blocks
constexpr uint8_t kResultNoBlock = 0xC1;      // no block of that kind and name

// The largest NC data of a reply: the checker receives a reply in at most 740
// blocks of 4096 bytes, of which 62 go to the relay's front, the header and
// the reply's own head and item head.
constexpr size_t kMaxNcData = 740u * 4096u - 62u;

class JobDataSession {
public:
    explicit JobDataSession(const JobCatalogue& jobs) : jobs_(jobs) {}

    std::vector<uint8_t> Handle(const uint8_t* body, size_t n);

    size_t OpenJobs() const { return open_.size(); }
    size_t Filters() const { return filters_.size(); }

    struct Filter {
        uint32_t dataId = 0;
        std::string table;  // the last component of its section's path
        std::vector<host::JobRecord> records;
    };

private:
    struct OpenJob {
        const host::JobFile* file;
        uint8_t dataType;
    };
    struct Call;
    using Handler = uint8_t (JobDataSession::*)(Call&);
    struct Command {
        uint8_t code;
        bool needsJob;
        Handler handler;
    };
    static const std::vector<Command>& Commands();

    uint8_t Open(Call& c);
    uint8_t Close(Call& c);
    uint8_t ReadBlock(Call& c);
    uint8_t CountFilter(Call& c);
    uint8_t CountConnect(Call& c);
    uint8_t ReadFilter(Call& c);
    uint8_t FreeFilter(Call& c);
    uint8_t CountRefList(Call& c);
    uint8_t NewFilter(Call& c, Filter f);

    static uint32_t NextId(uint32_t& counter);

    const JobCatalogue& jobs_;
    std::map<uint32_t, OpenJob> open_;
    std::map<uint32_t, Filter> filters_;
    uint32_t nextDataId_ = 1;
    uint32_t nextFilterId_ = 1;
};

inline std::vector<uint8_t> HandleJobData(JobDataSession& session, const uint8_t* body, size_t n)
{
    return session.Handle(body, n);
}

// A condition of a count: item, value and operator (1 equal text, 4 at most,
// 5 at least; the last two compare whole decimal numbers).
struct Condition {
    std::string item;
    std::string value;
    uint8_t op = 0;
};
bool KnownOperator(uint8_t op);
bool Passes(const host::JobRecord& r, const Condition& c);

}  // namespace zep::standin
