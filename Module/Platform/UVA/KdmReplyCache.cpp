// The answers of block reads kept for one check.
#include "KdmReplyCache.h"

#include <unordered_map>

namespace kdm {
namespace {

// The cap on the sum of the sizes passed to KeepBlock, 256 MiB; an answer that would pass it is
// dropped, not truncated.
constexpr size_t kDataLimit = 256u * 1024u * 1024u;

struct Cache {
    bool on = false;
    bool jobOpen = false;
    std::string job;  // the open job's part of the keys
    size_t bytes = 0;
    std::unordered_map<std::string, KeptBlock> blocks;
};
Cache g_cache;

// Each field ends in a NUL, so the fields cannot run into each other: name "ab" with path "c" and
// name "a" with path "bc" give different keys. Example: type 7, name "A", null path gives the job
// part, then "7\0A\0\0".
void Field(std::string& key, const std::string& text)
{
    key += text;
    key += '\0';
}

std::string KeyOf(uint32_t type, const char* name, const char* path)
{
    std::string key = g_cache.job;
    Field(key, std::to_string(type));
    Field(key, name ? name : "");
    Field(key, path ? path : "");
    return key;
}

}  // namespace

void BeginReplyCache()
{
    EndReplyCache();
    g_cache.on = true;
}

void EndReplyCache()
{
    // Assigning a fresh Cache turns the cache off, forgets the open job and frees every kept
    // block.
    g_cache = Cache{};
}

void SetCachedJob(const JobIdentity& job)
{
    g_cache.job.clear();
    Field(g_cache.job, std::to_string(job.managerType));
    Field(g_cache.job, std::to_string(job.dataType));
    Field(g_cache.job, job.name);
    Field(g_cache.job, job.revision);
    Field(g_cache.job, job.group);
    g_cache.jobOpen = true;
}

void ClearCachedJob()
{
    g_cache.job.clear();
    g_cache.jobOpen = false;
}

const KeptBlock* FindKeptBlock(uint32_t type, const char* name, const char* path)
{
    if (!g_cache.on || !g_cache.jobOpen) return nullptr;
    const auto it = g_cache.blocks.find(KeyOf(type, name, path));
    return it == g_cache.blocks.end() ? nullptr : &it->second;
}

void KeepBlock(uint32_t type, const char* name, const char* path, uint32_t refusal, const uint8_t* data,
               uint32_t size)
{
    if (!g_cache.on || !g_cache.jobOpen || g_cache.bytes + size > kDataLimit) return;
    KeptBlock kept;
    kept.refusal = refusal;
    if (!refusal && size) kept.data.assign(data, data + size);
    // try_emplace keeps the first answer for a key; a repeated read neither replaces it nor adds
    // to the byte count.
    if (g_cache.blocks.try_emplace(KeyOf(type, name, path), std::move(kept)).second) g_cache.bytes += size;
}

size_t KeptBlocks() { return g_cache.blocks.size(); }

}  // namespace kdm
