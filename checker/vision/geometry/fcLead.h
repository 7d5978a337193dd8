// The lead data block that the part vision data fill for the lead checker,
// and the lead checker's base class with the validation of lead data.
#pragma once
#include <cstdint>
#include <vector>

// One element of the block: its first fifteen values.
struct fcLeadElement {
    int32_t side = 0, count = 0, kind = 0, ratio = 0, flags = 0;
    int32_t width = 0, length = 0, x = 0, y = 0, pitch = 0;
    int32_t value[5] = {};  // element values 1 to 5 (2 widens, 3 lengthens a lead box)
};

// The lead data block; the block owns its element array.
struct fcLeadData {
    int32_t word0 = 0;
    int32_t visionType = 0;
    int32_t bodyPolarity = 0;  // the device kind: 0 or 1
    int32_t minNumSeg = 0;     // a percentage
    int32_t elementCount = 0;
    int32_t spare[2] = {};
    int32_t bodyX = 0, bodyY = 0, bodyTolX = 0, bodyTolY = 0;
    int32_t leadBrightness = 0, leadBrightnessMin = 0, leadBrightnessMax = 0;
    int32_t modelTolX = 0, modelTolY = 0;
    int32_t modelCounts[5] = {};  // L, rectangle, polygon, arc, bump
    int32_t zero[2] = {};
    std::vector<fcLeadElement> elements;  // empty when the element count is 0
    int32_t callerWords[7] = {};          // left as the caller set them
    int32_t zero2 = 0;
    int32_t visionOffsetX = 0, visionOffsetY = 0;
};

// Check mask bits of the validation.
enum fcLeadMask : uint32_t {
    kLeadMaskHeader = 1,        // body polarity and MinNumSeg
    kLeadMaskFlagged = 2,       // at least one flagged lead
    kLeadMaskRepeats = 4,       // repeat rows allowed
    kLeadMaskSide = 8,          // side a multiple of 90000
    kLeadMaskWidth = 16,        // width not 0
    kLeadMaskLength = 32,       // length not 0
    kLeadMaskKind = 64,         // kind code in the list
    kLeadMaskRatio = 128,       // ratio at most 100
};

class fcLead {
public:
    explicit fcLead(const fcLeadData* data) : m_data(data) {}
    virtual ~fcLead() = default;
    virtual uint32_t GetCheckMask() const { return 251; }

    int Validate() { return ValidateWithMask(GetCheckMask()); }
    // 0 when valid, else the code of the first finding.
    int ValidateWithMask(uint32_t mask);
    // Sum of the lead counts of the elements with flag bit 0.
    int64_t CountFlaggedLeads() const;

    const fcLeadData* Data() const { return m_data; }
    // The finding's code and subcode of the last validation (0, 0 when valid).
    int32_t ResultCode() const { return m_result[0]; }
    int32_t ResultSubCode() const { return m_result[1]; }

protected:
    const fcLeadData* m_data;
    int32_t m_reserved = 0;
    int32_t m_result[2] = {};
    int16_t m_resultShort = 0;
};

// One test of the validation: a row of its table.
struct fcLeadRule {
    uint32_t maskBit;  // the rule runs when the bit is set (inverted: when clear)
    bool inverted;
    enum Scope : uint8_t { Header, AnyElement, UsedElement, UsedWithLeads } scope;
    int32_t code, subCode;
    bool (*fails)(const fcLeadData&, const fcLeadElement*);
};
const std::vector<fcLeadRule>& fcLeadRules();
int64_t fcCountFlaggedLeads(const fcLeadData& d);
