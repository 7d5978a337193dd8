// The vision data of one die shape: its generic and override top-view data
// (second TVR view), the merged lighting and shutter speed, the pin-check
// area and the image acquisition positions, judged by the die rules. The
// constructor does all and gives its results through its out parameters.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "VaBodyRows.h"
#include "VaDieTvrBlocks.h"
#include "VaRecords.h"
#include "zep/ErrRec.h"

class BVaArchiveDieInfo;
class CVaDRamAlloc;

class CVaDieInfo : public VaBodyValues {
public:
    enum Status {
        kStVisionType, kStMinNumSeg, kStElementNum, kStBodySizeX, kStBodySizeY, kStBodySizeTolX, kStBodySizeTolY,
        kStLeadBrightness, kStModelSizeTolX, kStModelSizeTolY, kStShutterSpeed, kStLightingColor,
        kStLightingPattern, kStAcqPosCount, kStatusCount
    };
    static constexpr int kPositionsOut = 5;

    // first / second: arrays of 5 words for the acquisition positions.
    CVaDieInfo(int32_t job, const char* shapeName, const char* key, int32_t* shutterOut, int32_t* colourOut,
               int32_t* patternOut, int32_t pinCheckFlag, int32_t* partialOut, int32_t* countOut, int32_t* first,
               int32_t* second, ErrRec* rec, int* ok);
    ~CVaDieInfo();
    CVaDieInfo(const CVaDieInfo&) = delete;
    CVaDieInfo& operator=(const CVaDieInfo&) = delete;

    // Elements that may be read: min(count, table size).
    uint32_t ElementRows() const;

    int32_t m_reserved = 0;
    int32_t m_visionType = 0;
    uint32_t m_elementNum = 0;
    int32_t m_spare[2] = {};
    uint32_t m_modelNum[6] = {};
    int32_t m_shutterSpeed = 0, m_lightingColor = 0, m_lightingPattern = 0;
    int32_t m_spare2[2] = {};
    int32_t m_imageMode = 0;
    int32_t m_spare3[2] = {};
    int32_t m_visionOffsetX = 0, m_visionOffsetY = 0;
    uint32_t m_templatePosLineNum = 0;
    int32_t m_ccdLevel = 0;
    int32_t m_pinCheckPosX = 0, m_pinCheckPosY = 0, m_pinCheckAreaX = 0, m_pinCheckAreaY = 0;
    int32_t m_pinCheckColor = 0;
    int32_t m_pinCheckFlag = 0;
    int32_t m_imagePartialFlag = 0;
    uint32_t m_acqPosCount = 0;
    int32_t m_acqFirst[kPositionsOut] = {};
    int32_t m_acqSecond[kPositionsOut] = {};
    std::optional<std::vector<VaElement>> m_elements;
    std::optional<std::vector<VaLModel>> m_lModels;
    std::optional<std::vector<VaRectModel>> m_rectModels;
    std::optional<std::vector<VaPolyModel>> m_polyModels;
    std::optional<std::vector<VaPolyPoint>> m_polyPoints;
    std::optional<std::vector<VaArcModel>> m_arcModels;
    std::optional<std::vector<VaBumpModel>> m_bumpModels;
    std::unique_ptr<VaTemplateData> m_template;
    std::optional<std::vector<VaAcqPos>> m_acqPositions;
    char m_name[128] = {};
    int16_t m_status[kStatusCount] = {};
    CVaDRamAlloc* m_pcAlloc = nullptr;

    // The generic and override lighting and shutter values of the last read.
    int32_t m_genericColour = 0, m_genericPattern = 0, m_genericShutter = 0;
    int32_t m_overrideColour = 0, m_overridePattern = 0, m_overrideShutter = -1;

private:
    // The generic lead check area and pitch limit, handed to the override reader.
    int32_t m_leadCheckArea = 0, m_leadPitchLimit = 0;

    void ReadGeneric(BVaArchiveDieInfo& r, ErrRec* rec);
    void ReadOverride(BVaArchiveDieInfo& r, ErrRec* rec);
    void ReadModelTables(BVaArchiveDieInfo& r, ErrRec* rec);
    void ClearModelData();
    void ReadTemplate(BVaArchiveDieInfo& r, bool override, ErrRec* rec);
    void ReadElementTable(BVaArchiveDieInfo& r, ErrRec* rec);
    void ReadPinCheckData(BVaArchiveDieInfo& r, ErrRec* rec);
    void ReadAcqPositions(BVaArchiveDieInfo& r, bool override, ErrRec* rec);
    void CopyPositionsOut(int32_t* partialOut, int32_t* countOut, int32_t* first, int32_t* second) const;
    void Merge(int32_t* shutterOut, int32_t* colourOut, int32_t* patternOut);
    void Check(ErrRec* rec);
};

// Vision types whose die forgets its elements.
bool VaDieForgetsElements(int32_t visionType);
