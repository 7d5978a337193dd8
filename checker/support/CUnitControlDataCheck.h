// The data-check mode file "ZepDataCheck.ini": process-wide switches and the
// trace mode.
#pragma once
#include <cstdint>
#include <cstdio>

extern int32_t IgnoreRangeCheck;
extern int32_t IgnoreVADataCheck;
extern int32_t IgnoreZEP7316SeqDataCheck;
extern int32_t IgnoreZEP9RDataCheck;

class CUnitControlDataCheck {
public:
    static CUnitControlDataCheck* GetInstance();
    // Reads the mode file: at most once per loaded library, two attempts.
    void GetModeFromIniFile(int16_t traceId);
    // Switches to 0, the once rule forgotten, the singleton dropped.
    static void Reset();

private:
    CUnitControlDataCheck() = default;
    bool PriOpenIniFile();
    void PriGetModeFromIniFile();
    bool Pri1LineRead();
    void PriHandleLine(const char* stripped);

    std::FILE* m_file = nullptr;
    char m_line[256] = {};
    int m_section = 0;
};
