// Vision readers of die shapes and TVR shapes: the generic reader and the
// override reader of each, over the block descriptions and getter rows of
// VaDieTvrBlocks. A reader's single values come from one row walk; the lists
// (lead groups, model tables, template texts, acquisition positions) are the
// archive machinery's list readers with the die's own lead-group tolerances.
//
// Absent items: a generic getter writes its row's value or keeps the output
// and answers the row's result; an override getter keeps the output.
#pragma once
#include <cstdint>
#include <span>

#include "BVaArchive.h"
#include "VaDieTvrBlocks.h"

// Base of the die and TVR readers. It keeps the getter rows given at construction, and GetValue
// finds a slot's row among them; the list getters of the derived classes use the inherited Pro
// helpers.
class BVaArchiveDieTvr : public BVaArchive {
public:
    // Answers the base's m_tolerateMissing flag.
    int IsOverride() const { return m_tolerateMissing; }
    // The value getter of a slot (null outputs allowed); 0 for a slot without a row.
    int GetValue(int slot, int32_t* out, ErrRec* rec);

protected:
    // Only the die and TVR reader bases build this; they pass their block description, their
    // getter rows and the override flag.
    BVaArchiveDieTvr(const VaArchiveBlock& block, std::span<const VaGetterRow> rows, const char* name,
                     const char* key, int32_t job, int overrideFlag);

private:
    // The rows GetValue searches by slot; a slot missing here makes GetValue answer 0.
    std::span<const VaGetterRow> m_rows;
};

// ---- Die ---------------------------------------------------------------------------

class BVaArchiveDieInfo : public BVaArchiveDieTvr {
public:
    // Answers 1 and never writes the output.
    int GetDefault(int32_t*, ErrRec*) { return 1; }
    int GetNoCount(int32_t* o, ErrRec*);
    // Each slot number here must match a slot in the die getter rows, because GetValue matches on
    // that number.
    int GetSelectShutterSpeed(int32_t* o, ErrRec* r) { return GetValue(2, o, r); }
    int GetVisionType(int32_t* o, ErrRec* r) { return GetValue(4, o, r); }
    int GetBodyPolar(int32_t* o, ErrRec* r) { return GetValue(5, o, r); }
    int GetMinNumSeg(int32_t* o, ErrRec* r) { return GetValue(6, o, r); }
    // The element count is the line count of the ElementInfo item, not a getter row.
    int GetElementNum(uint32_t* o, ErrRec* r) { return ProGetLineCount(VA_DIE_ElementInfo, o, 0, r); }
    int GetBacklightX(int32_t* o, ErrRec* r) { return GetValue(8, o, r); }
    int GetBacklightY(int32_t* o, ErrRec* r) { return GetValue(9, o, r); }
    int GetBodySizeX(int32_t* o, ErrRec* r) { return GetValue(10, o, r); }
    int GetBodySizeY(int32_t* o, ErrRec* r) { return GetValue(11, o, r); }
    int GetBodySizeTolX(int32_t* o, ErrRec* r) { return GetValue(12, o, r); }
    int GetBodySizeTolY(int32_t* o, ErrRec* r) { return GetValue(13, o, r); }
    int GetPickupX(int32_t* o, ErrRec* r) { return GetValue(14, o, r); }
    int GetPickupY(int32_t* o, ErrRec* r) { return GetValue(15, o, r); }
    int GetLeadBrightness(int32_t* o, ErrRec* r) { return GetValue(16, o, r); }
    int GetLeadBrightnessMax(int32_t* o, ErrRec* r) { return GetValue(17, o, r); }
    int GetLeadBrightnessMin(int32_t* o, ErrRec* r) { return GetValue(18, o, r); }
    int GetModelSizeTolX(int32_t* o, ErrRec* r) { return GetValue(19, o, r); }
    int GetModelSizeTolY(int32_t* o, ErrRec* r) { return GetValue(20, o, r); }
    // The value and its status go into the members, not to the caller, who reads them there after
    // a successful call.
    int GetLeadCheckArea(ErrRec* r) { return ProGetLeadValue(VA_DIE_PTPVILCA, &m_leadCheckArea, &m_leadCheckAreaStatus, r); }
    int GetLeadPitchLimit(ErrRec* r) { return ProGetLeadValue(VA_DIE_PTPVIPL, &m_leadPitchLimit, &m_leadPitchLimitStatus, r); }
    // The per-kind counts read below come from m_modelNum, so they reflect whatever was last
    // stored there.
    int GetModelNum(ErrRec* rec);
    // m_modelNum is indexed by list kind; each of these getters reads one entry through
    // ProGetCount.
    int GetLModelNum(uint32_t* o, ErrRec*) { return ProGetCount(&m_modelNum[VA_LIST_LEL], o); }
    int GetRectModelNum(uint32_t* o, ErrRec*) { return ProGetCount(&m_modelNum[VA_LIST_SQUARE], o); }
    int GetPolyModelNum(uint32_t* o, ErrRec*) { return ProGetCount(&m_modelNum[VA_LIST_POLYPOS], o); }
    int GetPolyPointNum(uint32_t* o, ErrRec*) { return ProGetCount(&m_modelNum[VA_LIST_POLYPOINT], o); }
    int GetArcModelNum(uint32_t* o, ErrRec*) { return ProGetCount(&m_modelNum[VA_LIST_ARC], o); }
    int GetBumpModelNum(uint32_t* o, ErrRec*) { return ProGetCount(&m_modelNum[VA_LIST_BUMP], o); }
    // Fills at most count elements.
    int GetLeadGroups(VaElement* elements, uint32_t count, ErrRec* rec);
    // Model records of list kind 0-5 (polygon points also count into polys).
    int GetModels(int listKind, void* records, uint32_t count, VaPolyModel* polys, uint32_t polyCount,
                  ErrRec* rec);
    int GetVisionOffsetX(int32_t* o, ErrRec* r) { return GetValue(37, o, r); }
    int GetVisionOffsetY(int32_t* o, ErrRec* r) { return GetValue(38, o, r); }
    int GetBadMarkReadLevel(int32_t* o, ErrRec* r) { return GetValue(39, o, r); }
    int GetBadMarkPosX(int32_t* o, ErrRec* r) { return GetValue(40, o, r); }
    int GetBadMarkPosY(int32_t* o, ErrRec* r) { return GetValue(41, o, r); }
    int GetBadMarkScanAreaX(int32_t* o, ErrRec* r) { return GetValue(42, o, r); }
    int GetBadMarkScanAreaY(int32_t* o, ErrRec* r) { return GetValue(43, o, r); }
    int GetBadMarkColor(int32_t* o, ErrRec* r) { return GetValue(44, o, r); }
    // The count of acquisition positions is the line count of the TvrImageAcqPosInfo2 item.
    int GetImageAcqPosInfoNum(uint32_t* o, ErrRec* r) { return ProGetLineCount(VA_DIE_TvrImageAcqPosInfo2, o, 0, r); }
    int GetSelectTopViewLightingColor(int32_t* o, ErrRec* r) { return GetValue(47, o, r); }
    int GetSelectTopViewLightingPattern(int32_t* o, ErrRec* r) { return GetValue(48, o, r); }
    int GetSolderPasteCheck(int32_t* o, ErrRec* r) { return GetValue(49, o, r); }
    // The die's template text is the TvrTopViewInfo2 item; GetDieTemplateLines below reads the
    // same item.
    int GetTemplateLineNum(ErrRec* r) { return ProGetTemplateLineNum(VA_DIE_TvrTopViewInfo2, r); }
    int GetHeaderLineNum(uint32_t* o, ErrRec*);
    // These answer counts held in members; nothing is read from the archive.
    int GetPosLineNum(uint32_t* o, ErrRec*) { return ProGetCount(&m_posLineNum, o); }
    int GetChkLineNum(uint32_t* o, ErrRec*) { return ProGetCount(&m_chkLineNum, o); }
    // The template data and the three counts go straight to ProGetTemplateInfo over the die's
    // top-view item.
    int GetDieTemplateLines(VaTemplateData* d, uint32_t h, uint32_t a, uint32_t c, ErrRec* r)
    {
        return ProGetTemplateInfo(VA_DIE_TvrTopViewInfo2, d, h, a, c, r);
    }
    int GetImagePartialFlag(int32_t* o, ErrRec* r) { return GetValue(55, o, r); }
    int GetImageAcqPosInfo(VaAcqPos* positions, uint32_t count, ErrRec* rec);

protected:
    // Protected: only the generic and override die readers create it.
    BVaArchiveDieInfo(const char* shapeName, const char* key, int32_t job, int overrideFlag);
};

// Generic die reader; the outcome of construction is reported through *result.
class CVaArchiveDieInfo : public BVaArchiveDieInfo {
public:
    CVaArchiveDieInfo(const char* shapeName, int32_t job, ErrRec* rec, int* result);
};

// Override die reader, built with the caller's key instead of a fixed one.
class CVaArchiveDieInfoOverride : public BVaArchiveDieInfo {
public:
    CVaArchiveDieInfoOverride(const char* shapeName, int32_t job, const char* key, ErrRec* rec, int* result);
};

// ---- TVR ---------------------------------------------------------------------------

class BVaArchiveTVRInfo : public BVaArchiveDieTvr {
public:
    int GetNoCount(int32_t* o, ErrRec*);
    // The TVR rows are their own table, so equal slot numbers on the die and TVR readers need not
    // read the same item.
    int GetBodySizeX(int32_t* o, ErrRec* r) { return GetValue(10, o, r); }
    int GetBodySizeY(int32_t* o, ErrRec* r) { return GetValue(11, o, r); }
    int GetBodySizeTolX(int32_t* o, ErrRec* r) { return GetValue(12, o, r); }
    int GetBodySizeTolY(int32_t* o, ErrRec* r) { return GetValue(13, o, r); }
    // The base's bodies: 1, nothing read.
    int GetLeadCheckArea(ErrRec*) { return 1; }
    int GetLeadPitchLimit(ErrRec*) { return 1; }
    // TVR slots continue from 39 for recognition, skip-mark and direction-check values; these
    // numbers index the TVR rows only.
    int GetRecogPosX(int32_t* o, ErrRec* r) { return GetValue(39, o, r); }
    int GetRecogPosY(int32_t* o, ErrRec* r) { return GetValue(40, o, r); }
    int GetScanAreaX(int32_t* o, ErrRec* r) { return GetValue(41, o, r); }
    int GetScanAreaY(int32_t* o, ErrRec* r) { return GetValue(42, o, r); }
    int GetSkipMarkReadLevel(int32_t* o, ErrRec* r) { return GetValue(43, o, r); }
    int GetSkipMarkPosX(int32_t* o, ErrRec* r) { return GetValue(44, o, r); }
    int GetSkipMarkPosY(int32_t* o, ErrRec* r) { return GetValue(45, o, r); }
    int GetSkipMarkScanAreaX(int32_t* o, ErrRec* r) { return GetValue(46, o, r); }
    int GetSkipMarkScanAreaY(int32_t* o, ErrRec* r) { return GetValue(47, o, r); }
    int GetSkipMarkColor(int32_t* o, ErrRec* r) { return GetValue(48, o, r); }
    int GetChkDirPosX(int32_t* o, ErrRec* r) { return GetValue(49, o, r); }
    int GetChkDirPosY(int32_t* o, ErrRec* r) { return GetValue(50, o, r); }
    int GetChkDirScanAreaX(int32_t* o, ErrRec* r) { return GetValue(51, o, r); }
    int GetChkDirScanAreaY(int32_t* o, ErrRec* r) { return GetValue(52, o, r); }
    int GetDirMarkHeaderLineNum(uint32_t* o, ErrRec*);
    // Both answer the values held in the fields below through ProGetCount.
    int GetDirMarkPosLineNum(uint32_t* o, ErrRec*) { return ProGetCount(&m_dwDirMarkPosLineNum, o); }
    int GetDirMarkChkLineNum(uint32_t* o, ErrRec*) { return ProGetCount(&m_dirMarkChkLineNum, o); }
    int GetDirMarkTempLineNum(ErrRec* rec);
    // Direction-mark templates come from the TvrDirectionMarkInfo item, and the main templates
    // from TvrTopViewInfo.
    int GetTvrDirMarkTemplateLines(VaTemplateData* d, uint32_t h, uint32_t a, uint32_t c, ErrRec* r)
    {
        return ProGetTemplateInfo(VA_TVR_TvrDirectionMarkInfo, d, h, a, c, r);
    }
    int GetHeaderLineNum(uint32_t* o, ErrRec*);
    int GetPosLineNum(uint32_t* o, ErrRec*) { return ProGetCount(&m_posLineNum, o); }
    int GetChkLineNum(uint32_t* o, ErrRec*) { return ProGetCount(&m_chkLineNum, o); }
    int GetTemplateLineNum(ErrRec* r) { return ProGetTemplateLineNum(VA_TVR_TvrTopViewInfo, r); }
    int GetTvrTemplateLines(VaTemplateData* d, uint32_t h, uint32_t a, uint32_t c, ErrRec* r)
    {
        return ProGetTemplateInfo(VA_TVR_TvrTopViewInfo, d, h, a, c, r);
    }

    // Public counts read by the direction-mark count getters; they start at 0.
    uint32_t m_dwDirMarkPosLineNum = 0;
    uint32_t m_dirMarkChkLineNum = 0;
    uint32_t m_dwDirMarkHeaderLineNum = 0;

protected:
    // Protected: only the generic and override TVR readers create it.
    BVaArchiveTVRInfo(const char* shapeName, const char* key, int32_t job, int overrideFlag);
};

// Generic TVR reader; the outcome of construction is reported through *result.
class CVaArchiveTVRInfo : public BVaArchiveTVRInfo {
public:
    CVaArchiveTVRInfo(const char* shapeName, int32_t job, ErrRec* rec, int* result);
};

// Override TVR reader, built with the caller's key.
class CVaArchiveTVRInfoOverride : public BVaArchiveTVRInfo {
public:
    CVaArchiveTVRInfoOverride(const char* shapeName, int32_t job, const char* key, ErrRec* rec, int* result);
};
