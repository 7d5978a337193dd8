// The part vision data's element geometry: the lead data block, the outline
// operations and the overlap tests, forwarded to the geometry code.
#include "CVaPartInfo.h"
#include "VaGeometry.h"
#include "VaLeadOverlap.h"
#include "VaRuleChecks.h"
#include "fcChuckBlobCPL.h"
#include "fcLead.h"

// Writes the header fields and one row per element into b, clearing any rows b held before.
void CVaPartInfo::FillLeadData(fcLeadData* b) const
{
    b->word0 = 0;
    b->visionType = m_visionType;
    b->bodyPolarity = m_bodyPolar;
    b->minNumSeg = m_minNumSeg;
    b->elementCount = static_cast<int32_t>(m_elementNum);
    b->spare[0] = m_spare[0];
    b->spare[1] = m_spare[1];
    b->bodyX = m_bodySizeX;
    b->bodyY = m_bodySizeY;
    b->bodyTolX = m_bodySizeTolX;
    b->bodyTolY = m_bodySizeTolY;
    b->leadBrightness = m_leadBrightness;
    b->leadBrightnessMin = m_leadBrightnessMin;
    b->leadBrightnessMax = m_leadBrightnessMax;
    b->modelTolX = m_modelSizeTolX;
    b->modelTolY = m_modelSizeTolY;
    // modelCounts positions 0 to 4 hold the L, rectangle, polygon, arc and bump counts in that
    // order; the polygon point count is not copied.
    const Model counted[5] = {kL, kRect, kPoly, kArc, kBump};
    for (int i = 0; i < 5; ++i) b->modelCounts[i] = static_cast<int32_t>(m_modelNum[counted[i]]);
    b->zero[0] = b->zero[1] = 0;
    b->elements.clear();
    // With m_elementNum at 0 the row list stays empty. Otherwise ElementRows() rows are read from
    // m_elements, so the table must hold at least that many.
    if (m_elementNum != 0) {
        const uint32_t rows = ElementRows();
        b->elements.reserve(rows);
        for (uint32_t i = 0; i < rows; ++i) {
            const VaElement& e = (*m_elements)[i];
            b->elements.push_back({e.sideAngle, e.leadCount, e.kindCode, e.checkArea, e.flagWord, e.leadWidth,
                                   e.leadLength, e.posX, e.posY, e.leadPitch,
                                   {e.pitchTolerance, e.widthTolerance, e.lengthTolerance, e.cornerTolW,
                                    e.cornerTolL}});
        }
    }
    b->zero2 = 0;
    b->visionOffsetX = m_visionOffsetX;
    b->visionOffsetY = m_visionOffsetY;
}

// A missing element table is passed as a null pointer, and the 3D measurement mode is narrowed to
// int16_t.
VaOutline CVaPartInfo::Outline() const
{
    return VaMakeOutline(m_elements ? m_elements->data() : nullptr, ElementRows(), m_visionType, m_bodySizeX,
                         m_bodySizeY, static_cast<int16_t>(m_3dMeasurementMode));
}

// Returns 0 only for a null out. Otherwise *out is zeroed first and 1 is returned, whatever the
// distance helper writes.
int CVaPartInfo::GetPickupCornerDist(double* out) const
{
    if (!out) return 0;
    *out = 0;
    const VaOutline o = Outline();
    GetOutlineCornerDistance(&o, m_pickupX, m_pickupY, out);
    return 1;
}

// Fails only on a null pointer; *mode is zeroed before the helper fills the outputs.
int CVaPartInfo::Get3DCNMode(int32_t* sizeX, int32_t* sizeY, int16_t* mode) const
{
    if (!sizeX || !sizeY || !mode) return 0;
    *mode = 0;
    const VaOutline o = Outline();
    Get3DCNModeOf(&o, sizeX, sizeY, mode);
    return 1;
}

// Maps the helper's 0 to success (1) and any other value to 0.
int CVaPartInfo::Get3DCAcqMode(int16_t* mode) const
{
    if (!mode) return 0;
    *mode = 0;
    const VaOutline o = Outline();
    return Get3DCAcqModeOf(&o, mode) == 0 ? 1 : 0;
}

// Both offsets are zeroed before the helper runs; the result is 0 only for a null pointer.
int CVaPartInfo::Get3DCLCOffset(int32_t* x, int32_t* y) const
{
    if (!x || !y) return 0;
    *x = *y = 0;
    const VaOutline o = Outline();
    Get3DCLCOffsetOf(&o, x, y);
    return 1;
}

int CVaPartInfo::CheckLeadRowCollision() const
{
    return VaCheckLeadRowCollision(m_elements ? m_elements->data() : nullptr, ElementRows(), m_visionType,
                                   m_bodySizeX, m_bodySizeY);
}

int CVaPartInfo::CheckLeadMarginOverlap(int selector) const
{
    return VaCheckLeadMarginOverlap(m_elements ? m_elements->data() : nullptr, ElementRows(), selector);
}

// Always returns 1; an overlap is reported only as a "W" finding through rec.
int CVaPartInfo::CheckLeadOverlap(const char* name, ErrRec* rec) const
{
    if (VaFindLeadOverlap(m_elements ? m_elements->data() : nullptr, ElementRows()))
        VaReportFinding(VaFinding::LeadsOverlapWidth, "W", name, " ", rec);
    return 1;
}

// Builds a fresh lead block from the current data each time and returns what the fcChuckBlobCPL
// computation returns.
int CVaPartInfo::CheckLeadRecognition() const
{
    fcLeadData block;
    FillLeadData(&block);
    fcChuckBlobCPL lead(&block);
    return lead.Compute();
}
