// References and use flags of the marks: not built yet; each step passes.
#include "CUnitCoreMarkSeq.h"

// Does nothing with the trace id or the error record and always reports success.
int CUnitCoreMarkSeq::SetRefMarkIndex(int16_t, ErrRec*) { return 1; }
// Sets each of the four output indexes that is non-null to -1, so the caller gets no mark in any
// slot, and returns 1 whatever the four names and the board are.
int CUnitCoreMarkSeq::GetRefMarkIndex(const char*, const char*, const char*, const char*, int16_t, int16_t* a,
                                      int16_t* b, int16_t* c, int16_t* d, ErrRec*)
{
    if (a) *a = -1;
    if (b) *b = -1;
    if (c) *c = -1;
    if (d) *d = -1;
    return 1;
}
int CUnitCoreMarkSeq::SetLFUseFlagByMark() { return 1; }
// Always answers 0, so a caller never sees every use flag as set.
int CUnitCoreMarkSeq::IsAllUseFlagSet() const { return 0; }
// Reports an empty list through count, which must be non-null, and success.
int CUnitCoreMarkSeq::PriSetRefList(const char*, int16_t*, int* count, ErrRec*)
{
    *count = 0;
    return 1;
}
int CUnitCoreMarkSeq::PriGetLabelPlaceSeqID(int, const char*, ErrRec*) { return 1; }
int CUnitCoreMarkSeq::PriSetBSMarkUseFlag(ErrRec*) { return 1; }
int CUnitCoreMarkSeq::PriSetLMarkUseFlag(ErrRec*) { return 1; }
int CUnitCoreMarkSeq::PriSetEMarkUseFlag(ErrRec*) { return 1; }
int CUnitCoreMarkSeq::PriSetHMarkUseFlag(ErrRec*) { return 1; }
// Always reports through allUsed, which must be non-null, that not all marks are used.
int CUnitCoreMarkSeq::PriSetUseFlgByPlc(const char[4][32], int16_t, int* allUsed)
{
    *allUsed = 0;
    return 1;
}
// Empties each of the four names and sets board to 0, whatever the two numbers are.
int CUnitCoreMarkSeq::PriGetRefMrkBrdNum(int32_t, int32_t, char names[4][32], int16_t* board, ErrRec*)
{
    for (int k = 0; k < 4; ++k) names[k][0] = '\0';
    *board = 0;
    return 1;
}
int CUnitCoreMarkSeq::PriSetUseFlgByMrk(const char[4][32], int16_t, int, int* allUsed)
{
    *allUsed = 0;
    return 1;
}
int CUnitCoreMarkSeq::PriSetOnlyJudgeGFMark() { return 1; }
int CUnitCoreMarkSeq::PriPackUsedMarks() { return 1; }
int CUnitCoreMarkSeq::PriDropSkippedBSMarks() { return 1; }
int CUnitCoreMarkSeq::PriBSMarkSkipCheck(ErrRec*) { return 1; }
int CUnitCoreMarkSeq::AllFMarksReferToSameGF(ErrRec*) { return 1; }
int CUnitCoreMarkSeq::PriChkDuplicationMark(ErrRec*) { return 1; }
int CUnitCoreMarkSeq::PriChkMarkItems(MarkSeqRec&, const char*, ErrRec*) { return 1; }
