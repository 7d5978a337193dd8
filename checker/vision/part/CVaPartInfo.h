// The vision data of one part shape: one record of fixed fields and a few
// tables, filled by a generic and an override pass over the shape's vision
// sub-blocks, converted by vision type, then judged.
//
// Code by concern: CVaPartInfo.cpp (lifetime and the two passes),
// CVaPartInfoValues.cpp (getters and derived values), CVaPartInfoChecks.cpp
// (part-level checks), CVaPartInfoByType.cpp (checks by vision type),
// CVaPartInfoConvert.cpp (load by name, convert and check),
// CVaPartInfoGeometry.cpp (lead data block, outline operations, overlap tests).
//
// The object owns its tables; an absent table (std::nullopt / null) differs
// from an empty one. No operation reads a table past its count or its size.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VaBodyRows.h"
#include "VaRecords.h"
#include "zep/ErrRec.h"

// The passes take this base reader; ReadTemplate casts it down to CVaArchivePartInfo or
// CVaArchivePartInfoOverride.
class BVaArchivePartInfo;
class CVaDRamAlloc;

// The values of the last two passes that the conversion reads back.
struct VaLastReadValues {
    // The generic pass writes these from its reader; the override pass copies them back into its
    // own reader.
    int32_t leadCheckArea = 0, leadPitchLimit = 0;
    // Generic exposures are 0 when their read failed; the override ones below are -1 when the
    // override lacks them.
    int32_t genericLighting = 0, genericShutterSpeed = 0;
    int32_t overrideLighting = 0, overrideShutterSpeed = 0;
    int32_t genericLightingSecond = 0, genericShutterSpeedSecond = 0;
    int32_t overrideLightingSecond = 0, overrideShutterSpeedSecond = 0;
};

struct fcLeadData;
struct VaOutline;

class CVaPartInfo : public VaBodyValues {
public:
    // Read statuses, in record order.
    enum Status {
        // Every entry starts at 2 and is set to 0 by a successful read. kStLmodel through
        // kStBumpmodel must stay contiguous, because ReadModelTables loops over that range.
        kStVisionType, kStSequence, kStMinNumSeg, kStElementNum, kStBodySizeX, kStBodySizeY, kStBodySizeTolX,
        kStBodySizeTolY, kStLeadBrightness, kStModelSizeTolX, kStModelSizeTolY, kStLmodel, kStRectmodel,
        kStPolymodel, kStPolyPoint, kStArcmodel, kStBumpmodel, kStShutterSpeed, kStLighting,
        kStShutterSpeedSecond, kStLightingSecond, kStUnused, kStBodyImage, kStSpecial, kStAfter, kStatusCount
    };
    // Indexes m_modelNum; kModelKinds is its length, 6.
    enum Model { kL, kRect, kPoly, kPolyPoint, kArc, kBump, kModelKinds };

    // The constructor creates the process pool; the destructor deletes it on whatever instance is
    // current then.
    CVaPartInfo();
    ~CVaPartInfo();
    CVaPartInfo(const CVaPartInfo&) = delete;
    CVaPartInfo& operator=(const CVaPartInfo&) = delete;

    // ---- Loading ----------------------------------------------------------
    int ReadGenericData(int32_t job, int32_t blockKey, int32_t dataKey, const char* shape, int32_t camera,
                        ErrRec* rec);
    // Must follow ReadGenericData on the same object, since it reads the lead values kept in
    // m_last.
    int ReadOverrideData(int32_t job, int32_t blockKey, int32_t dataKey, const char* shape, const char* key,
                         ErrRec* rec);
    // Opens the shape by name only, whereas the OfBlock variant also takes block and data keys.
    // Both fail with 0x10010040 when no reader can be built.
    int ReadGenericArchive(int32_t job, const char* shape, int32_t camera, int32_t* cells[6], ErrRec* rec);
    // Returns 1 when the shape has no override, with 0x10010040 left in rec.
    int ReadOverrideArchive(int32_t job, const char* shape, int32_t* in[2], int32_t* out[4], const char* key,
                            ErrRec* rec);
    int ReadGenericArchiveOfBlock(int32_t job, int32_t blockKey, int32_t dataKey, const char* shape,
                                  int32_t camera, int32_t* cells[6], ErrRec* rec);
    int ReadOverrideArchiveOfBlock(int32_t job, int32_t blockKey, int32_t dataKey, const char* shape,
                                   int32_t* in[2], int32_t* out[4], const char* key, ErrRec* rec);
    int LoadGenericValues(BVaArchivePartInfo& r, int32_t camera, int32_t* cells[6], ErrRec* rec);
    int LoadOverrideValues(BVaArchivePartInfo& r, int32_t* in[2], int32_t* out[4], ErrRec* rec);
    void MergeLightingAndShutter(int32_t gl, int32_t ol, int32_t gs, int32_t os, int32_t gl2, int32_t ol2,
                                 int32_t gs2, int32_t os2, int32_t* lightingOut, int32_t* shutterOut);

    int ReadElementNum(BVaArchivePartInfo& r, uint32_t* count, ErrRec* rec);
    int ReadBodyImageNum(BVaArchivePartInfo& r, uint32_t* count, ErrRec* rec);
    int ReadSpecialLeadNum(BVaArchivePartInfo& r, uint32_t* count, ErrRec* rec);
    int ReadSpecialElementNum(BVaArchivePartInfo& r, uint32_t* count, ErrRec* rec);
    int ReadBrightCheckNum(BVaArchivePartInfo& r, uint32_t* count, ErrRec* rec);
    int ReadElementTable(BVaArchivePartInfo& r, ErrRec* rec);
    int ReadModelTables(BVaArchivePartInfo& r, ErrRec* rec);
    void ClearModelData();
    int ReadPinCheckData(BVaArchivePartInfo& r, ErrRec* rec);
    int CheckPinCheckWindow(ErrRec* rec);
    int ReadBottom2DData(BVaArchivePartInfo& r, ErrRec* rec);
    int ReadDontInspectList(BVaArchivePartInfo& r, ErrRec* rec);
    // Matches rows through VaSameElement and stops at the first match.
    static int FindElement(const VaElement* table, uint32_t count, const VaCompactElement& c, uint32_t* index);

    // ---- Load by name, convert and check -----------------------------------
    CVaPartInfo* LoadPartShape(int32_t job, const char* shape, const char* key, int32_t a, int32_t b,
                               int32_t* shutterOut, int32_t* lightingOut, ErrRec* rec, int* result);
    int ConvertAndCheck(int32_t* shutterOut, int32_t* lightingOut, const char* name, int32_t a, int32_t b,
                        ErrRec* rec);

    // ---- Getters, setters and derived values --------------------------------
    int32_t GetImageMode() const { return m_imageMode; }
    int32_t GetImageDivisionFlag() const;
    // Null when no element table is held; rows past ElementRows() must not be read.
    VaElement* GetElementTable() { return m_elements ? m_elements->data() : nullptr; }
    int32_t GetBodySizeX() const { return m_bodySizeX; }
    int32_t GetBodySizeY() const { return m_bodySizeY; }
    void SetShutterSpeed(int32_t v) { m_shutterSpeed = v; }
    void SetLighting(int32_t v) { m_lighting = v; }
    void SetShutterSpeedSecond(int32_t v) { m_shutterSpeedSecond = v; }
    void SetLightingSecond(int32_t v) { m_lightingSecond = v; }
    void SetOffsetZ(int16_t v) { m_offsetZ = v; }
    int16_t GetOffsetZ() const { return m_offsetZ; }
    int32_t GetSpecialLightingMode() const { return m_specialLightingMode; }
    int32_t GetShutterSpeedSecond() const { return m_shutterSpeedSecond; }
    int32_t GetLightingSecond() const { return m_lightingSecond; }
    int32_t GetExposureTime() const { return m_exposureTime; }
    int32_t GetLightingPattern() const { return m_lightingPattern; }
    int32_t GetVisionType() const { return m_visionType; }
    int32_t Get3DCMeasurementMode() const { return m_3dMeasurementMode; }
    const Va2DCodeArea& Get2DCodeArea() const { return m_2d; }
    void SetSpecialLightingMode();
    void SetBottom2DExposure();
    void SetImageMode();
    void GetPartSize(uint32_t* sizeX, uint32_t* sizeY);
    // Rows of the element table that may be read: min(count, table size).
    uint32_t ElementRows() const;
    // An empty sequence gives null, so every keyword test on it gives 0.
    const char* Sequence() const { return m_sequence.empty() ? nullptr : m_sequence.c_str(); }

    // ---- Part-level checks ---------------------------------------------------
    int CheckPartValues(const char* name, ErrRec* rec);
    int CheckRectModels(const char* name, ErrRec* rec);
    int CheckPolyModels(const char* name, ErrRec* rec);
    int CheckPolyPoints(const VaPolyModel& poly, const char* name, ErrRec* rec);
    int CheckArcModels(const char* name, ErrRec* rec);
    int CheckBumpModels(const char* name, ErrRec* rec);
    int CheckUniformElements(const char* name, ErrRec* rec);
    int CheckElementFlags(const char* name, ErrRec* rec);
    int CheckHasElements(const char* name, ErrRec* rec);
    int CheckNoElements(const char* name, ErrRec* rec);
    int CheckImageData(const char* name, ErrRec* rec);
    int CheckCameraValue(const char* name, int32_t value, ErrRec* rec);
    int CheckSequenceElements(const char* name, ErrRec* rec);
    int CheckBodyImage(const char* name, int32_t a, int32_t b, ErrRec* rec);
    int CheckSpecialLeads(const char* name, int32_t a, int32_t b, ErrRec* rec);
    int CheckPinCheck(const char* name, ErrRec* rec);
    int CheckBrightCheck(const char* name, ErrRec* rec);
    int CheckBottom2D(const char* name, ErrRec* rec);
    int Check3DCVisionType(const char* name, ErrRec* rec);

    // ---- Checks by vision type -------------------------------------------------
    int CheckByVisionType(const char* name, int32_t a, int32_t b, ErrRec* rec);
    int CheckElementsByKind(const char* name, int kind, ErrRec* rec);
    int CheckLeadRows(const char* name, ErrRec* rec);
    int CheckBallRows(const char* name, ErrRec* rec);
    int CheckFewLeadRows(const char* name, ErrRec* rec);
    int CheckPinCheckModels(const char* name, ErrRec* rec);

    // ---- Element geometry (CVaPartInfoGeometry.cpp) ------------------------------
    void FillLeadData(fcLeadData* block) const;
    // The part's outline: every field filled.
    VaOutline Outline() const;
    int GetPickupCornerDist(double* out) const;
    int Get3DCNMode(int32_t* sizeX, int32_t* sizeY, int16_t* mode) const;
    int Get3DCAcqMode(int16_t* mode) const;
    int Get3DCLCOffset(int32_t* x, int32_t* y) const;
    int CheckLeadRowCollision() const;
    int CheckLeadMarginOverlap(int selector) const;
    int CheckLeadOverlap(const char* name, ErrRec* rec) const;
    // The lead recognition check: 0 when a recognition set-up can be built.
    int CheckLeadRecognition() const;

    // ---- The record ------------------------------------------------------------
    int16_t m_tablesBuilt = 0;
    int32_t m_reserved = 0;
    // -1 until a pass reads a vision type.
    int32_t m_visionType = -1;
    std::string m_sequence;  // empty: none
    // Can exceed the table's size; index the table only up to ElementRows().
    uint32_t m_elementNum = 0;
    int32_t m_spare[2] = {};
    uint32_t m_modelNum[kModelKinds] = {};
    int32_t m_shutterSpeed = 0, m_lighting = 0, m_shutterSpeedSecond = 0, m_lightingSecond = 0;
    uint32_t m_partSizeX = 0, m_partSizeY = 0;
    int32_t m_imageMode = 0, m_fineImageClass = 0;
    int16_t m_offsetZ = 0;
    int32_t m_specialLightingMode = 0;
    int32_t m_visionOffsetX = 0, m_visionOffsetY = 0;
    int32_t m_templateFlag = 0;
    // Replaced only by a nonzero align-line count.
    uint32_t m_templatePosLineNum = 0;
    // The window check forces m_ccdLevel to 190 when it is 0 or above 255.
    int32_t m_pinCheckMode = 0, m_ccdLevel = 0;
    // Valid when X1 < X2 and Y2 < Y1; an all-zero window may be filled from the body size.
    int32_t m_pinX1 = 0, m_pinY1 = 0, m_pinX2 = 0, m_pinY2 = 0;
    int32_t m_algBtmMark = 0, m_algBump = 0, m_alg = 0, m_cga = 0;
    uint32_t m_brightCheckNum = 0;
    std::optional<std::vector<VaBrightArea>> m_brightAreas;
    int32_t m_useSpecialLighting = 0, m_exposureTime = 0, m_lightingPattern = 0;
    Va2DCodeArea m_2d;  // reserved: the 2D read flag
    // Absent means not read or dropped for a re-read, while present but empty means a count of 0
    // was read.
    std::optional<std::vector<VaElement>> m_elements;
    std::optional<std::vector<VaLModel>> m_lModels;
    std::optional<std::vector<VaRectModel>> m_rectModels;
    // Each firstPoint is the offset of the model's first entry in m_polyPoints.
    std::optional<std::vector<VaPolyModel>> m_polyModels;
    std::optional<std::vector<VaPolyPoint>> m_polyPoints;
    std::optional<std::vector<VaArcModel>> m_arcModels;
    std::optional<std::vector<VaBumpModel>> m_bumpModels;
    std::unique_ptr<VaTemplateData> m_template;
    std::unique_ptr<VaBodyImage> m_bodyImage;
    // Both special counts are clipped to the rows their getters returned.
    uint32_t m_specialLeadNum = 0;
    std::optional<std::vector<VaSpecialLead>> m_specialLeads;
    uint32_t m_specialElementNum = 0;
    std::optional<std::vector<VaSpecialElement>> m_specialElements;
    std::string m_copla;  // m_pcCopla3D_Info; empty: none
    int32_t m_3dShutterSpeed = 0, m_3dTolerance = 0, m_3dCheckPoint = 0, m_3dCheckArea = 0;
    int32_t m_3dMeasurementMode = 0;
    uint32_t m_dontInspectNum = 0;
    // Sized by m_dontInspectNum; its listed elements get `one` zeroed in the element table.
    std::optional<std::vector<VaCompactElement>> m_dontInspect;
    int32_t m_3dTiltTolerance = 0;
    // Set by SetName on each read and truncated to 127 characters; null shapes leave it empty.
    char m_name[128] = "NoName";
    VaLastReadValues m_last;  // kept by ReadGenericData / ReadOverrideData
    int16_t m_status[kStatusCount] = {};
    // Refreshed from CVaDRamAlloc::GetInstance at each generic pass, model override read and
    // destruction.
    CVaDRamAlloc* m_pcAlloc = nullptr;

private:
    void SetName(const char* shape);
    void ResetForLoad();
    int ReadTemplate(BVaArchivePartInfo& r, bool override, ErrRec* rec);
    int ReadBrightCheckTable(BVaArchivePartInfo& r, ErrRec* rec);
};

// Vision sequence tests: 0 for a null text.
int HasKeyword(const char* sequence, const char* keyword);
int HasCoarseTypePinInsp(const char* s);
int HasFineTypePin(const char* s);
int IsChuckBlobSequence(const char* s);
int IsBumpSequence(const char* s);
int IsPinSequence(const char* s);
int HasElementType(const VaElement* table, uint32_t count, int32_t type);
int IsRefusedCameraValue(int32_t value);
// Rows of the checks-by-vision-type dispatch that name type (0 or 1 in a sound table).
int VaDispatchRowsNaming(int type);
