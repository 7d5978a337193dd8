// libFuzzer target: the report text formatter with fuzzed texts and parameters.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "TextFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Zero bytes split the input: the format first, then up to 16 parameters.
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) parts.emplace_back();
        else parts.back() += static_cast<char>(data[i]);
    }
    std::vector<const char*> params;
    for (size_t i = 1; i < parts.size() && params.size() < 16; ++i) params.push_back(parts[i].c_str());
    char line[256];
    FormatTextTo(line, sizeof line, parts[0].c_str(), params.data(), static_cast<int>(params.size()));
    FormatText(parts[0].c_str(), params.data(), static_cast<int>(params.size()) / 2);  // parameters missing
    return 0;
}
