/*
 * Vision setters for the vision processor: each traces a fixed line and answers 1 without reading
 * or changing any argument, so a caller always sees success and a result record keeps the values
 * it had.
 */
#include "VisionSetters.h"

#include "CJobAreaManager.h"
#include "ChkTrace.h"

int VaSetPartPickupWrapper(int, int, const CVaPartInfo*, ErrRec*)
{
    ChkTrace("VaSetPartPickupWrapper PrgSt");
    return 1;
}

int VaSetDiePickupToVPWrapper(int, int, const CVaDieInfo*, int16_t, int16_t, ErrRec*)
{
    ChkTrace("VaSetDiePickupToVPWrapper PrgSt");
    return 1;
}

int SetPartShape_TVRWrapper(const CVaTVRInfo*, const VaShapeRef*, VaPartResult*, ErrRec*)
{
    ChkTrace("SetPartShape_TVRWrapper");
    return 1;
}

int SetPartShape_TVRDirChkWrapper(const CVaTVRDirInfo*, const VaShapeRef*, VaPartResult*, ErrRec*)
{
    ChkTrace("SetPartShape_TVRDirChkWrapper");
    return 1;
}

// The job area of the unit index is looked up and dropped; the record and machine number are not
// read.
int NozzleShapeUpdateStub(int32_t, const void*, int unitIndex, ErrRec*)
{
    (void)GetJobAreaOfUnit(unitIndex);
    return 1;
}
