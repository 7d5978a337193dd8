// Ten whole-number special values from a file named after the checker library.
#pragma once
#include <cstdio>

class CUnitSpecialSpecInfo {
public:
    static constexpr int kCount = 10;
    static CUnitSpecialSpecInfo* GetInstance();
    static void DeleteInstance();
    // Reads the values anew, starting from the defaults.
    void ReadSpecialSpec();
    int Get(int index) const;

private:
    CUnitSpecialSpecInfo() = default;
    void PriSetSpec(int index, int value);
    bool PriOpenConfigFile(const char* fileName);
    void PriParseLine(const char* line, int lineNo);

    int m_isSet[kCount] = {};
    int m_value[kCount] = {};
    std::FILE* m_file = nullptr;
};
