// Shared by the vision reader fuzz targets: the input cut into item texts and
// the host item reader's look-up of an item's text by its name.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The texts after the first byte, cut at zero bytes.
inline std::vector<std::string> VaFuzzTexts(const uint8_t* data, size_t size)
{
    std::vector<std::string> texts;
    std::string current;
    for (size_t i = 1; i < size; ++i) {
        if (data[i] == 0) {
            texts.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    texts.push_back(current);
    return texts;
}

// The text of the item named after the path's last dot: the n-th name takes
// the n-th text (round the texts); "-" stands for a missing item.
inline const char* VaFuzzItemText(const std::vector<std::string>& texts, const std::vector<std::string>& names,
                                  const char* path)
{
    if (texts.empty() || !path) return nullptr;
    const char* dot = std::strrchr(path, '.');
    const std::string item = dot ? dot + 1 : path;
    for (size_t i = 0; i < names.size(); ++i)
        if (item == names[i]) {
            const std::string& t = texts[i % texts.size()];
            return t == "-" ? nullptr : t.c_str();
        }
    return nullptr;
}
