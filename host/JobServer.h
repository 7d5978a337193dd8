// The stand-in user and job server that a job-server run of zepchk reads
// from: the job files, named as the request names them, served on 127.0.0.1
// at a free port by a thread of the server's own.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "JobFile.h"

namespace zep::standin {
class JobCatalogue;
class StandinServer;
}  // namespace zep::standin

namespace zep::host {

// The job each request entry opens on the job server, keyed as the request
// names it: the options' name, revision and group applied to the file's header
// (no group unless the entry's group flag is set). An entry left unused
// (source kind 0) names nothing.
std::vector<JobFile> JobsAsRequested(const CheckRequest& request, const std::vector<JobFile>& files);

class JobServer {
public:
    JobServer();
    ~JobServer();  // stops the server
    JobServer(const JobServer&) = delete;
    JobServer& operator=(const JobServer&) = delete;

    // Loads the jobs. Entries naming one job are served as one: each block
    // from the first entry holding a block of that kind and name. False with
    // a message when a job cannot be sent as NC data.
    bool Load(std::vector<JobFile> jobs, std::string& error);
    // Starts listening and serving. False with a message on failure.
    bool Start(std::string& error);
    uint16_t Port() const;
    // Closes every connection and the listener; returns when its thread ended.
    void Stop();

private:
    std::unique_ptr<standin::JobCatalogue> catalogue_;
    std::unique_ptr<standin::StandinServer> server_;
};

}  // namespace zep::host
