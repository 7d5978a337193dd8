#include "JobServer.h"

#include <algorithm>
#include <cstdlib>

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

namespace {

// A whole number of text, at most max; false when it is none.
bool WholeNumber(const std::string& text, long max, long& out)
{
    char* end = nullptr;
    out = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && text[0] != '-' && text[0] != '+' && *end == '\0' && out <= max;
}

// The fault a whole-run test asks for: ZEP_JOBSRV_FAULT=ACTION:N[:COMMAND],
// ACTION close or silent: the job-data request that follows the first N (of
// that command byte, or of any) gets its connection closed instead of an
// answer, or no answer, once. False for a value it cannot read.
bool FaultFromEnvironment(std::vector<standin::Play>& plays, std::string& error)
{
    const char* set = std::getenv("ZEP_JOBSRV_FAULT");
    const std::string value = set ? set : "";
    if (value.empty()) return true;
    std::vector<std::string> parts;
    for (size_t at = 0;;) {
        const size_t colon = value.find(':', at);
        parts.push_back(value.substr(at, colon == std::string::npos ? std::string::npos : colon - at));
        if (colon == std::string::npos) break;
        at = colon + 1;
    }
    long n = 0, command = -1;
    if (parts.size() < 2 || parts.size() > 3 || (parts[0] != "close" && parts[0] != "silent") ||
        !WholeNumber(parts[1], 1000000, n) || (parts.size() == 3 && !WholeNumber(parts[2], 255, command))) {
        error = "ZEP_JOBSRV_FAULT=" + value + ": expected close:N or silent:N, optionally followed by :COMMAND";
        return false;
    }
    standin::Play play;
    play.on = standin::PlayOn::Request;
    play.action = parts[0] == "close" ? standin::PlayAction::Close : standin::PlayAction::Silent;
    play.skip = static_cast<int>(n);
    play.times = 1;
    play.command = static_cast<int>(command);
    plays.push_back(play);
    return true;
}

}  // namespace

bool JobServer::Start(std::string& error)
{
    std::vector<standin::Play> plays;
    if (!FaultFromEnvironment(plays, error)) return false;
    server_ = std::make_unique<standin::StandinServer>(*catalogue_);
    for (const standin::Play& p : plays) server_->AddPlay(p);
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
