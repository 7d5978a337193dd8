/*
 * Converts a lead group to the nine-word compact form used by the coplanarity list, and compares a
 * lead group with a compact element on those same nine fields.
 */
#include "VaRecords.h"

VaCompactElement VaCompactOf(const VaElement& e)
{
    return {e.sideAngle, e.leadCount, e.kindCode, e.flagWord, e.leadWidth, e.leadLength, e.posX, e.posY,
            e.leadPitch};
}

bool VaSameElement(const VaElement& e, const VaCompactElement& c)
{
    return e.sideAngle == c.sideAngle && e.leadCount == c.leadCount && e.kindCode == c.kindCode &&
           e.flagWord == c.flagWord && e.leadWidth == c.leadWidth && e.leadLength == c.leadLength &&
           e.posX == c.posX && e.posY == c.posY && e.leadPitch == c.leadPitch;
}
