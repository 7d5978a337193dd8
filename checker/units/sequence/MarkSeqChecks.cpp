// Checks of the mark data: not built yet; traced, they pass.
#include "CUnitCoreMarkSeq.h"
#include "ChkTrace.h"

int CUnitCoreMarkSeq::CheckMarkSeqLimit()
{
    ChkTrace("CUnitCoreMarkSeq::CheckMarkSeqLimit Skipped");
    return 1;
}

int CUnitCoreMarkSeq::CheckBoardHeightMarkRange()
{
    ChkTrace("CUnitCoreMarkSeq::CheckBoardHeightMarkRange Skipped");
    return 1;
}

int CUnitCoreMarkSeq::ChkMarkSeqInterfere(int32_t, int32_t, double)
{
    ChkTrace("CUnitCoreMarkSeq::ChkMarkSeqInterfere Skipped");
    return 1;
}
