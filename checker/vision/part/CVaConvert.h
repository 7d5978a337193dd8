// The vision-type conversion table: which vision types of a part shape the
// vision-check library wants replaced, with the lighting, shutter, body
// polarity, Z offset and element-kind changes that go with them. Read once
// from the library's conversion text and kept for the process.
//
// Text: "<name>,<flag>" (flag "1" on, "0" off), lines up to one holding the
// token "Type" in double quotes, then rows of eleven comma-separated fields
// (see ParseTable). A text over 8192 bytes or without its header is refused
// with VA_CODE_CONVERT_FORMAT; the table then holds no rows.
#pragma once
#include <cstdint>
#include <vector>

#include "zep/ErrRec.h"

class CVaPartInfo;
struct VaElement;

constexpr uint32_t VA_CODE_CONVERT_LIBRARY = 0x10040090;
constexpr uint32_t VA_CODE_CONVERT_FORMAT = 0x10040093;
constexpr uint32_t VA_CONVERT_TEXT_SIZE = 8192;

struct VaConvertRow {
    uint16_t SrcVisionType = 0;
    uint16_t DstVisionType = 0;
    char ElementRule[52] = {};
    uint32_t ShutterSpeed = 0;
    uint16_t Lighting = 0;
    uint32_t ShutterSpeedSecond = 0;
    uint16_t LightingSecond = 0;
    int16_t BodyPolar = 0;
    int16_t OffsetZ = 0;
    uint16_t Spare = 0;
};

class CVaConvert {
public:
    // The process's table, created and loaded on first use (load result 1 or
    // 0 then; left as it was later). Null with 0 for a null argument.
    static CVaConvert* GetInstance(int* loaded, ErrRec* rec);
    static void DeleteInstance();

    virtual ~CVaConvert() = default;
    // The library's conversion text into buffer (VA_CONVERT_TEXT_SIZE bytes).
    virtual int GetIniData(char* buffer, int* length, ErrRec* rec);

    int LoadTable(ErrRec* rec);
    int ParseTable(const char* text, uint32_t length, ErrRec* rec);
    // Applies the first matching row to the part; always 1.
    int PDConvert(CVaPartInfo* part, int32_t visionType, ErrRec* rec);

    int Enabled() const { return m_enabled; }
    const char* OverrideKey() const { return m_overrideKey; }
    const std::vector<VaConvertRow>& Rows() const { return m_rows; }
    void SetEnabled(int on) { m_enabled = on; }

protected:
    CVaConvert() = default;

private:
    int32_t m_enabled = 0;
    int32_t m_textLength = 0;
    char m_overrideKey[64] = {};
    std::vector<VaConvertRow> m_rows;
};

// The element kind rule of a row ("3>5/4>6,", "+1,", "-2,") over a table.
void VaApplyElementRule(const char* rule, VaElement* elements, uint32_t count);
