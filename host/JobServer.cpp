#include "JobServer.h"

#include <algorithm>

#include "JobCatalogue.h"
#include "StandinServer.h"
#include "Text.h"

namespace zep::host {

std::vector<JobFile> JobsAsRequested(const CheckRequest& request, const std::vector<JobFile>& files)
{
    const CheckJobInfo* entries = request.start == StartKind::Multi ? request.multi : request.ex.Jobs;
    const size_t count = request.start == StartKind::Multi ? static_cast<size_t>(request.multiCount) : 2;
    std::vector<JobFile> out;
    for (size_t i = 0; i < count && i < files.size(); ++i) {
        const CheckJobInfo& e = entries[i];
        if (e.SourceKind != 2) continue;
        JobFile f = files[i];
        f.job.name = e.JobName;
        f.job.revision = e.Revision;
        f.job.group = e.GroupFlag != 0 ? e.GroupName : "";
        out.push_back(std::move(f));
    }
    return out;
}

JobServer::JobServer() : catalogue_(std::make_unique<standin::JobCatalogue>()) {}

JobServer::~JobServer() { Stop(); }

namespace {

bool SameJob(const JobHeader& a, const JobHeader& b)
{
    return EqualNoCase(a.name, b.name) && EqualNoCase(a.revision, b.revision) && EqualNoCase(a.group, b.group);
}

bool HasBlock(const JobFile& f, const JobBlock& b)
{
    for (const JobBlock& own : f.blocks)
        if (own.kind == b.kind && EqualNoCase(own.name, b.name)) return true;
    return false;
}

}  // namespace

bool JobServer::Load(std::vector<JobFile> jobs, std::string& error)
{
    // Files naming one job are its parts (the lanes' sides): a block comes
    // from the first file holding one of that kind and name, as in host mode.
    std::vector<JobFile> merged;
    for (JobFile& f : jobs) {
        auto same = std::find_if(merged.begin(), merged.end(), [&](const JobFile& m) { return SameJob(m.job, f.job); });
        if (same == merged.end()) {
            merged.push_back(std::move(f));
            continue;
        }
        for (JobBlock& b : f.blocks)
            if (!HasBlock(*same, b)) same->blocks.push_back(std::move(b));
    }
    for (JobFile& f : merged)
        if (!catalogue_->Add(std::move(f), error)) return false;
    return true;
}

bool JobServer::Start(std::string& error)
{
    server_ = std::make_unique<standin::StandinServer>(*catalogue_);
    if (!server_->Start("127.0.0.1", 0, error)) {
        server_.reset();
        error = "cannot start the job server: " + error;
        return false;
    }
    return true;
}

uint16_t JobServer::Port() const { return server_ ? server_->Port() : 0; }

void JobServer::Stop()
{
    if (server_) server_->Stop();
    server_.reset();
}

}  // namespace zep::host
