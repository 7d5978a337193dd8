// The TVR vision data of a part shape (top-view recognition position, scan
// area, skip mark and template) and its check-direction data. Both read the
// generic data, then the machine line's override over it; neither is judged.
#pragma once
#include <cstdint>
#include <memory>

#include "VaRecords.h"
#include "zep/ErrRec.h"

class BVaArchiveTVRInfo;
class CVaDRamAlloc;

// Only its constructor fills it. ok ends as 1 once the generic pass ran; it ends as 0 if the pool
// or the generic reader fails, and the fields then keep their defaults.
class CVaTVRInfo {
public:
    // Indices into m_status. Every slot starts as VA_NOT_READ, BodyRows names the four body slots,
    // and the three lighting slots are set to 0 once both passes ran.
    enum Status { kStBodySizeX, kStBodySizeY, kStBodySizeTolX, kStBodySizeTolY, kStShutterSpeed, kStLightingColor,
                  kStLightingPattern, kStMore, kStatusCount };

    // A skipMarkFlag of 1 adds the skip-mark sequence to each pass.
    CVaTVRInfo(int32_t job, const char* shapeName, const char* key, int32_t skipMarkFlag, ErrRec* rec, int* ok);
    ~CVaTVRInfo();
    CVaTVRInfo(const CVaTVRInfo&) = delete;
    CVaTVRInfo& operator=(const CVaTVRInfo&) = delete;

    int32_t m_reserved = 0;
    int32_t m_bodySizeX = 0, m_bodySizeY = 0, m_bodySizeTolX = 0, m_bodySizeTolY = 0;
    int32_t m_shutterSpeed = 0, m_lightingColor = 0, m_lightingPattern = 0;
    int32_t m_spare[2] = {};
    // Align line count of the last template read that replaced its align lines.
    uint32_t m_templatePosLineNum = 0;
    int32_t m_positionX = 0, m_positionY = 0, m_scanAreaX = 0, m_scanAreaY = 0;
    int32_t m_ccdLevel = 0;
    int32_t m_skipMarkPosX = 0, m_skipMarkPosY = 0, m_skipMarkAreaX = 0, m_skipMarkAreaY = 0;
    int32_t m_skipMarkColor = 0;
    int32_t m_skipMarkFlag = 0;
    // Null when the template count could not be read.
    std::unique_ptr<VaTemplateData> m_template;
    int16_t m_status[kStatusCount] = {};
    CVaDRamAlloc* m_pcAlloc = nullptr;

private:
    void ReadPass(BVaArchiveTVRInfo& r, bool generic, ErrRec* rec);
    void ReadTemplate(BVaArchiveTVRInfo& r, bool override, ErrRec* rec);
};

// Reads the check-direction position and its own template in the same two passes; it has no
// lighting and no skip mark.
class CVaTVRDirInfo {
public:
    enum Status { kStBodySizeX, kStBodySizeY, kStBodySizeTolX, kStBodySizeTolY, kStatusCount };

    CVaTVRDirInfo(int32_t job, const char* shapeName, const char* key, ErrRec* rec, int* ok);
    ~CVaTVRDirInfo();
    CVaTVRDirInfo(const CVaTVRDirInfo&) = delete;
    CVaTVRDirInfo& operator=(const CVaTVRDirInfo&) = delete;

    int32_t m_reserved = 0;
    int32_t m_bodySizeX = 0, m_bodySizeY = 0, m_bodySizeTolX = 0, m_bodySizeTolY = 0;
    int32_t m_spare[2] = {};
    uint32_t m_dirMarkPosLineNum = 0;
    int32_t m_checkDirPosX = 0, m_checkDirPosY = 0, m_scanAreaX = 0, m_scanAreaY = 0;
    std::unique_ptr<VaTemplateData> m_template;
    int16_t m_status[kStatusCount] = {};
    // Set by MakePool; the destructor does not use it and deletes the pool through the singleton.
    CVaDRamAlloc* m_pcAlloc = nullptr;

private:
    void ReadPass(BVaArchiveTVRInfo& r, bool generic, ErrRec* rec);
    void ReadTemplate(BVaArchiveTVRInfo& r, bool override, ErrRec* rec);
};
