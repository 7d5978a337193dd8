// The answers of block reads, kept for one check: from the module side's
// start to its end, across the jobs opened meanwhile, so that a block read
// again is answered without asking the job server again.
//
// A job is known by its manager type, data type, name, revision and group
// (what its open named), a block by its type, name and NC path as the read
// sends them. Only answers are kept: the block data of a read that the job
// server answered, and its refusal of a block it does not hold. A failed
// exchange (the job source gone, a relay failure) is never kept, nor is
// anything while no check runs (between End and the next Begin).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kdm {

struct JobIdentity {
    uint32_t managerType = 0;
    uint32_t dataType = 0;
    std::string name, revision, group;
};

struct KeptBlock {
    uint32_t refusal = 0;  // the refusal's result word; 0: the block data below
    std::vector<uint8_t> data;
};

// A check starts with an empty cache; its end drops everything.
void BeginReplyCache();
void EndReplyCache();

// The job whose blocks the reads ask for: set by its open, cleared by its
// close.
void SetCachedJob(const JobIdentity& job);
void ClearCachedJob();

// The kept answer of a read of the open job; null when there is none.
const KeptBlock* FindKeptBlock(uint32_t type, const char* name, const char* path);
// Keeps an answer while a check runs and a job is open, up to a limit of
// data bytes; later answers are not kept beyond it.
void KeepBlock(uint32_t type, const char* name, const char* path, uint32_t refusal, const uint8_t* data,
               uint32_t size);

// What the cache holds (tests).
size_t KeptBlocks();

}  // namespace kdm
