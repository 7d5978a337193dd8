// The body values that the part and the die vision data share, and their item
// rows: one table for both, over a reader that has the body getters and an
// owner derived from VaBodyValues with the same read statuses (kStMinNumSeg,
// kStBodySizeX, ...).
#pragma once
#include <cstdint>

#include "VaItemRead.h"

// Fields read by the body rows, all starting at 0. An Owner must derive from this struct
// unambiguously. Only then can a pointer such as &VaBodyValues::m_bodyPolar convert to the int32_t
// Owner::* field of VaItemReadRow.
struct VaBodyValues {
    int32_t m_bodyPolar = 0;
    int32_t m_minNumSeg = 0;
    int32_t m_bodySizeX = 0, m_bodySizeY = 0, m_bodySizeTolX = 0, m_bodySizeTolY = 0;
    int32_t m_pickupX = 0, m_pickupY = 0;
    int32_t m_leadBrightness = 0, m_leadBrightnessMax = 0, m_leadBrightnessMin = 0, m_solderPasteCheck = 0;
    int32_t m_modelSizeTolX = 0, m_modelSizeTolY = 0;
};

// Reader must provide each listed getter as int(int32_t*, ErrRec*). Owner must provide m_status
// and every kSt constant the rows name, or these arrays fail to compile.
template <class Reader, class Owner>
struct VaBodyRows {
    using Row = VaItemReadRow<Reader, Owner>;
    // A row with kNone never touches m_status. Its generic read also does not clear the record
    // first, because VaReadItem calls ErrClear only for rows that have a status.
    static constexpr int kNone = VA_NO_STATUS;
    // clang-format off
    static constexpr Row kPolarAndSegments[] = {
        {&Reader::GetBodyPolar, &VaBodyValues::m_bodyPolar, kNone,              0x10010043, false, 0},
        {&Reader::GetMinNumSeg, &VaBodyValues::m_minNumSeg, Owner::kStMinNumSeg, 0x10010044, true, 0},
    };
    // GetSolderPasteCheck has code 0. Since VaReadItem writes the failure value when the code is
    // 0, a failed read stores 0 even in override form and sets no error. Both pickup rows and both
    // brightness limits have failWrites false, so on failure they keep whatever the getter left in
    // the field.
    static constexpr Row kBody[] = {
        {&Reader::GetBodySizeX,         &VaBodyValues::m_bodySizeX,         Owner::kStBodySizeX,      0x10010048, true, 0},
        {&Reader::GetBodySizeY,         &VaBodyValues::m_bodySizeY,         Owner::kStBodySizeY,      0x10010049, true, 0},
        {&Reader::GetBodySizeTolX,      &VaBodyValues::m_bodySizeTolX,      Owner::kStBodySizeTolX,   0x1001004A, true, 0},
        {&Reader::GetBodySizeTolY,      &VaBodyValues::m_bodySizeTolY,      Owner::kStBodySizeTolY,   0x1001004B, true, 0},
        {&Reader::GetPickupX,           &VaBodyValues::m_pickupX,           kNone,                    0x1001004C, false, 0},
        {&Reader::GetPickupY,           &VaBodyValues::m_pickupY,           kNone,                    0x1001004D, false, 0},
        {&Reader::GetLeadBrightness,    &VaBodyValues::m_leadBrightness,    Owner::kStLeadBrightness, 0x1001004E, true, 0},
        {&Reader::GetSolderPasteCheck,  &VaBodyValues::m_solderPasteCheck,  kNone,                    0,          true, 0},
        {&Reader::GetLeadBrightnessMax, &VaBodyValues::m_leadBrightnessMax, kNone,                    0x1001004F, false, 0},
        {&Reader::GetLeadBrightnessMin, &VaBodyValues::m_leadBrightnessMin, kNone,                    0x10010050, false, 0},
    };
    // Both tolerance rows write their failure value 0 only in generic form, because they carry a
    // code. An override failure keeps the field and its status.
    static constexpr Row kModelTolerances[] = {
        {&Reader::GetModelSizeTolX, &VaBodyValues::m_modelSizeTolX, Owner::kStModelSizeTolX, 0x10010051, true, 0},
        {&Reader::GetModelSizeTolY, &VaBodyValues::m_modelSizeTolY, Owner::kStModelSizeTolY, 0x10010052, true, 0},
    };
    // clang-format on
};
