// An MOI message and a subscription entry: the event id is read within the
// data only, a subscription's count never reads past the entry, and the
// copy's address comes from the entry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Moi.h"
#include "link/Comapi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096) return 0;
    // The first 164 bytes (when there are so many) are a subscription entry,
    // the rest the message's data.
    const size_t split = size < 164 ? size : 164;
    std::vector<uint8_t> entry(data, data + split);
    std::vector<uint8_t> payload(data + split, data + size);
    const uint32_t id = MoiEventId(payload.data(), static_cast<uint32_t>(payload.size()));
    if (id > 999999) std::abort();
    if (payload.empty() && id != 0) std::abort();
    const bool subscribed = MoiSubscribed(entry.data(), static_cast<uint32_t>(entry.size()), id);
    if (subscribed && entry.size() < COMAPI_HEADER_SIZE + 8) std::abort();
    if (entry.size() == 164) {
        uint8_t header[COMAPI_HEADER_SIZE] = {};
        MoiAddress(header, entry.data());
        if (std::memcmp(header + COMAPI_OFF_REQUEST, entry.data() + COMAPI_OFF_REQUEST, 4) != 0) std::abort();
        for (int i = 12; i < 16; ++i)
            if (header[COMAPI_OFF_DESTINATION + i] != 0) std::abort();
    }
    return 0;
}
