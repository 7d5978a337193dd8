// The vision data of one mark (a fiducial mark, for example): its shape
// sizes or, for a polygon mark (type 18), its template lines, read from the
// generic block and the machine line's override, then judged by mark type.
#pragma once
#include <cstdint>
#include <memory>

#include "VaRecords.h"
#include "zep/ErrRec.h"

class BVaArchiveMarkInfo;
class CVaDRamAlloc;

class CVaMarkInfo {
public:
    enum Status { kStType, kStSizeA, kStSizeB, kStSizeD, kStScanAreaX, kStScanAreaY, kStatusCount };
    static constexpr int32_t kPolygonType = 18;

    // A null or empty key reads the override "OVERRIDE_ZEP".
    CVaMarkInfo(int32_t job, const char* markName, const char* key, ErrRec* rec, int* ok);
    ~CVaMarkInfo();
    CVaMarkInfo(const CVaMarkInfo&) = delete;
    CVaMarkInfo& operator=(const CVaMarkInfo&) = delete;

    // 1 for a polygon mark with position lines, the A bit in its UNIVF code
    // and an edge shape that passes CheckPolygonMarkShape.
    int IsValidPolygonMark() const;
    // The mark kind of the rules by mark type (0 for none).
    static int32_t MarkKind(int32_t type);

    int32_t m_type = 0;
    int32_t m_polarity = 0;
    int32_t m_centerColor = 0;
    int32_t m_sizeA = 0, m_sizeB = 0, m_sizeC = 0, m_sizeD = 0;
    int32_t m_innerTolerance = 0, m_outerTolerance = 0;
    int32_t m_scanAreaX = 0, m_scanAreaY = 0;
    int32_t m_reserved = 0;
    int32_t m_words[2] = {};
    int32_t m_word = 0;
    uint32_t m_polygonPosLineNum = 0;
    char m_name[128] = {};
    int32_t m_reservedWords[4] = {};
    int16_t m_status[kStatusCount] = {};
    CVaDRamAlloc* m_pcAlloc = nullptr;
    std::unique_ptr<VaTemplateData> m_template;

private:
    void ReadGeneric(BVaArchiveMarkInfo& r, ErrRec* rec);
    void ReadOverride(BVaArchiveMarkInfo& r, ErrRec* rec);
    void ReadPolygon(BVaArchiveMarkInfo& r, bool override, ErrRec* rec);
    void Check(ErrRec* rec);
};
