// Vision readers of marks: one block of kind 7 per mark, key "MARK." + the
// sub-name ("GENERIC" or the override key), sections ".PROCESS" and ".PDW".
// Single values are getter rows; the template text (PartDataWizard) is
// counted and read into a VaTemplateData, whose header keys are the mark's
// own (UNIVF kept, LUT values).
#pragma once
#include <cstdint>
#include <span>

#include "BVaArchive.h"
#include "VaDieTvrBlocks.h"

enum VaMarkItem : int {
    VA_MARK_MarkPtn, VA_MARK_GMKSIZA, VA_MARK_GMKSIZB, VA_MARK_MarkIsolation, VA_MARK_MarkReadLevel,
    VA_MARK_MarkColor, VA_MARK_MarkCenterColor, VA_MARK_MarkScanArea, VA_MARK_End0, VA_MARK_PartDataWizard,
    VA_MARK_End1, VA_MARK_ITEMS
};

const VaArchiveBlock& VaMarkBlock();
std::span<const VaGetterRow> VaMarkGetterRows();

// Template header keys of marks: one row per key, one interpreter.
enum class VaMarkKeyRule : uint8_t { Double, Unsigned, Signed, Gain, Offset, Flag, FailCount, LutPoints, LutIn, LutOut };
struct VaMarkHeaderKey {
    const char* key;
    VaMarkKeyRule rule;
    double VaTemplateData::*d;
    int32_t VaTemplateData::*i;
    uint32_t VaTemplateData::*u;
};
std::span<const VaMarkHeaderKey> VaMarkHeaderKeys();
// One header keyword line into the template; lutCount is the LUT value count
// of this reading (-1 before a LUTPOINTNUM line).
void VaApplyMarkHeaderLine(const char* line, VaTemplateData& data, int* lutCount);

class BVaArchiveMarkInfo : public BVaArchive {
public:
    ~BVaArchiveMarkInfo() override;
    int IsOverride() const { return m_tolerateMissing; }

    int GetValue(int slot, int32_t* out, ErrRec* rec);
    int GetType(int32_t* o, ErrRec* r) { return GetValue(1, o, r); }
    int GetPolarity(int32_t* o, ErrRec* r) { return GetValue(2, o, r); }
    int GetCenterColor(int32_t* o, ErrRec* r) { return GetValue(3, o, r); }
    int GetSizeA(int32_t* o, ErrRec* r) { return GetValue(4, o, r); }
    int GetSizeB(int32_t* o, ErrRec* r) { return GetValue(5, o, r); }
    int GetSizeC(int32_t* o, ErrRec* r) { return GetValue(6, o, r); }
    // The override reader also sets *read to 1 when the item held a value.
    int GetSizeD(int32_t* o, int* read, ErrRec* r);
    int GetSizeDValue(int32_t* o, ErrRec* r) { return GetSizeD(o, nullptr, r); }
    int GetInnerTolerance(int32_t* o, ErrRec* r) { return GetValue(8, o, r); }
    int GetOuterTolerance(int32_t* o, ErrRec* r) { return GetValue(9, o, r); }
    int GetNoCount(int32_t* o, ErrRec*);
    int GetScanAreaX(int32_t* o, ErrRec* r) { return GetValue(11, o, r); }
    int GetScanAreaY(int32_t* o, ErrRec* r) { return GetValue(12, o, r); }
    int GetTemplateLineNum(ErrRec* r) { return ProGetTemplateLineNum(VA_MARK_PartDataWizard, r); }
    int GetHeaderLineNum(uint32_t* o, ErrRec*);
    int GetPosLineNum(uint32_t* o, ErrRec*) { return ProGetCount(&m_posLineNum, o); }
    int GetChkLineNum(uint32_t* o, ErrRec*) { return ProGetCount(&m_chkLineNum, o); }
    // Reads at most a alignment and c inspection lines (and no more than the
    // tables hold), stopping at the end of the text.
    int GetMarkTemplateLines(VaTemplateData* data, uint32_t h, uint32_t a, uint32_t c, ErrRec* rec);

protected:
    BVaArchiveMarkInfo(const char* markName, const char* key, int32_t job, int overrideFlag);
    // Reads the block and opens its sections; the result flag.
    int ReadMarkBlock(ErrRec* rec);

private:
    int ProReadAndCreateMark(ErrRec* rec);
    int32_t m_job = 0;
    int32_t m_dataKey = 0;
    int m_markOpened = 0;
};

class CVaArchiveMarkInfo : public BVaArchiveMarkInfo {
public:
    CVaArchiveMarkInfo(const char* markName, int32_t job, ErrRec* rec, int* result);
};

class CVaArchiveMarkInfoOverride : public BVaArchiveMarkInfo {
public:
    CVaArchiveMarkInfoOverride(const char* markName, int32_t job, const char* key, ErrRec* rec, int* result);
};
