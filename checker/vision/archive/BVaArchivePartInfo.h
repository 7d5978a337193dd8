// Base of the part-shape vision readers: the 85 operations in slot order.
// The base's own bodies answer 1 and touch nothing, so a reader that does not
// answer a slot reports success with nothing read (the override reader keeps
// them for the image and special items). The readers' bodies are the Pro
// operations below: one getter walks the single-value rows of
// VaPartShapeBlock; the list operations read the multi-line items.
//
// Counts are the caller's array lengths: a list reader fills at most that
// many records and never more than its text's lines give.
#pragma once
#include <cstdint>

#include "BVaArchive.h"
#include "VaPartShapeBlock.h"

// Each virtual's position in this list is its slot number, counting GetSelectLighting as 1. That
// is the number the reader macro passes to ProGetValue and ProGet2DCode: GetVisionOffsetX is 42,
// Get2DDoCheck is 67 and GetEnhancedMode is 84. Inserting, removing or reordering a declaration
// shifts every later number, and the macro and the rows ProGetValue walks must then be changed to
// match.
class BVaArchivePartInfo : public BVaArchive {
public:
    // The override keyword shows BVaArchive's destructor is virtual, so deleting a reader through
    // a base pointer runs the derived destructor.
    ~BVaArchivePartInfo() override = default;
    // Slot 1. The reader macro answers it with ProGetValue(1, …), and slots 2 to 4 below follow
    // the same pattern with 2, 3 and 4.
    virtual int GetSelectLighting(int32_t*, ErrRec*) { return 1; }
    virtual int GetSelectShutterSpeed(int32_t*, ErrRec*) { return 1; }
    virtual int GetSelectLightingSecond(int32_t*, ErrRec*) { return 1; }
    virtual int GetSelectShutterSpeedSecond(int32_t*, ErrRec*) { return 1; }
    // Slot 5 is the single-value slot the readers do not send through ProGetValue. It goes to
    // ProGetReservedItem, and the macro drops the ErrRec.
    virtual int GetReservedItem(int32_t*, ErrRec*) { return 1; }
    virtual int GetVisionType(int32_t*, ErrRec*) { return 1; }
    // Slot 7 returns text through the char**. The readers route it to ProGetText with
    // VisionSequence and overrideKeeps false.
    virtual int GetVisionSequence(char**, ErrRec*) { return 1; }
    virtual int GetBodyPolar(int32_t*, ErrRec*) { return 1; }
    virtual int GetMinNumSeg(int32_t*, ErrRec*) { return 1; }
    // Slot 10 is a count, not a stored value. The readers take it from ProGetLineCount over
    // ElementInfo with last argument 0, so it follows the number of lines in that text.
    virtual int GetElementNum(uint32_t*, ErrRec*) { return 1; }
    // Slots 11 to 24 are plain values read by their slot number.
    virtual int GetBacklightX(int32_t*, ErrRec*) { return 1; }
    virtual int GetBacklightY(int32_t*, ErrRec*) { return 1; }
    virtual int GetBodySizeX(int32_t*, ErrRec*) { return 1; }
    virtual int GetBodySizeY(int32_t*, ErrRec*) { return 1; }
    virtual int GetBodySizeTolX(int32_t*, ErrRec*) { return 1; }
    virtual int GetBodySizeTolY(int32_t*, ErrRec*) { return 1; }
    virtual int GetPickupX(int32_t*, ErrRec*) { return 1; }
    virtual int GetPickupY(int32_t*, ErrRec*) { return 1; }
    virtual int GetLeadBrightness(int32_t*, ErrRec*) { return 1; }
    virtual int GetLeadBrightnessMax(int32_t*, ErrRec*) { return 1; }
    virtual int GetLeadBrightnessMin(int32_t*, ErrRec*) { return 1; }
    virtual int GetSolderPasteCheck(int32_t*, ErrRec*) { return 1; }
    virtual int GetModelSizeTolX(int32_t*, ErrRec*) { return 1; }
    virtual int GetModelSizeTolY(int32_t*, ErrRec*) { return 1; }
    // Slots 25 and 26 have no output pointer. Through ProGetLeadValue the readers store a value
    // and a status in members: m_leadCheckArea with m_leadCheckAreaStatus, and m_leadPitchLimit
    // with m_leadPitchLimitStatus.
    virtual int GetLeadCheckArea(ErrRec*) { return 1; }
    virtual int GetLeadPitchLimit(ErrRec*) { return 1; }
    // Slot 27 returns only an int, from ProGetModelNum over OddFormData. Slots 28 to 33 below copy
    // their counts out of m_modelNum by list kind (LEL, SQUARE, POLYPOS, POLYPOINT, ARC, BUMP)
    // through ProGetCount, and the macro drops their ErrRec.
    virtual int GetModelNum(ErrRec*) { return 1; }
    virtual int GetLmodelNum(uint32_t*, ErrRec*) { return 1; }
    virtual int GetRectmodelNum(uint32_t*, ErrRec*) { return 1; }
    virtual int GetPolymodelNum(uint32_t*, ErrRec*) { return 1; }
    virtual int GetPolyPointNum(uint32_t*, ErrRec*) { return 1; }
    virtual int GetArcmodelNum(uint32_t*, ErrRec*) { return 1; }
    virtual int GetBumpmodelNum(uint32_t*, ErrRec*) { return 1; }
    // Slots 34 and 35 both fill VaElement records, but through different bodies: the plain one
    // uses ProGetLeadGroups over ElementInfo, the Ex one uses ProGetElementInfoEx.
    virtual int GetElementInfo(VaElement*, uint32_t, ErrRec*) { return 1; }
    virtual int GetElementInfoEx(VaElement*, uint32_t, ErrRec*) { return 1; }
    // Slots 36 to 41 all reach ProGetModels over OddFormData and differ only in the list kind.
    // Five of them pass nullptr and 0 for the polygon pair.
    virtual int GetLmodelInfo(VaLModel*, uint32_t, ErrRec*) { return 1; }
    virtual int GetRectmodelInfo(VaRectModel*, uint32_t, ErrRec*) { return 1; }
    virtual int GetPolymodelInfo(VaPolyModel*, uint32_t, ErrRec*) { return 1; }
    // This is the one model slot with two arrays. The macro passes the VaPolyPoint array and its
    // count as the records, and the VaPolyModel array and its count as the extra pair. Note that
    // the argument order is swapped relative to this signature.
    virtual int GetPolyPointInfo(VaPolyModel*, uint32_t, VaPolyPoint*, uint32_t, ErrRec*) { return 1; }
    virtual int GetArcmodelInfo(VaArcModel*, uint32_t, ErrRec*) { return 1; }
    virtual int GetBumpmodelInfo(VaBumpModel*, uint32_t, ErrRec*) { return 1; }
    // Slots 42 and 43 resume ProGetValue after the list slots. The number still equals the
    // position, because the non-value slots before them are counted too.
    virtual int GetVisionOffsetX(int32_t*, ErrRec*) { return 1; }
    virtual int GetVisionOffsetY(int32_t*, ErrRec*) { return 1; }
    // Slot 44 is the second text slot, and the only ProGetText call made with overrideKeeps true.
    virtual int GetCoplanarity3DEditor(char**, ErrRec*) { return 1; }
    // Slots 45 to 50 are plain values read by their slot number.
    virtual int GetCoplanarity3DShutterSp(int32_t*, ErrRec*) { return 1; }
    virtual int GetCoplanarity3DTolerance(int32_t*, ErrRec*) { return 1; }
    virtual int GetCoplanarity3DTiltTolerance(int32_t*, ErrRec*) { return 1; }
    virtual int GetCoplanarity3DCheckPoint(int32_t*, ErrRec*) { return 1; }
    virtual int GetCoplanarity3DCheckArea(int32_t*, ErrRec*) { return 1; }
    virtual int GetCoplanarity3DMeasurementMode(int32_t*, ErrRec*) { return 1; }
    // Slot 51 takes three uint32_t after the output. The readers forward them in the same order to
    // ProGetTemplateInfo over PartDataWizard, the item that the readers' GetTemplateLineNum also
    // passes to ProGetTemplateLineNum.
    virtual int GetTemplateInfo(VaTemplateData*, uint32_t, uint32_t, uint32_t, ErrRec*) { return 1; }
    // Slots 52 to 61 are plain values read by their slot number.
    virtual int GetPinCheckMode(int32_t*, ErrRec*) { return 1; }
    virtual int GetPinCheckFPL(int32_t*, ErrRec*) { return 1; }
    virtual int GetPinCheckX1(int32_t*, ErrRec*) { return 1; }
    virtual int GetPinCheckY1(int32_t*, ErrRec*) { return 1; }
    virtual int GetPinCheckX2(int32_t*, ErrRec*) { return 1; }
    virtual int GetPinCheckY2(int32_t*, ErrRec*) { return 1; }
    virtual int GetPinCheckAlgBtmMark(int32_t*, ErrRec*) { return 1; }
    virtual int GetPinCheckAlgBump(int32_t*, ErrRec*) { return 1; }
    virtual int GetPinCheckAlg(int32_t*, ErrRec*) { return 1; }
    virtual int GetPinCheckCGA(int32_t*, ErrRec*) { return 1; }
    // Slot 62 counts BrightnessInfo lines with ProGetLineCount's last argument 1. The element,
    // body-image and special counts pass 0.
    virtual int GetBrightCheckNum(uint32_t*, ErrRec*) { return 1; }
    // Slot 63 goes to ProGetBrightCheckInfo with the caller's array and its length.
    virtual int GetBrightCheckInfo(VaBrightArea*, uint32_t, ErrRec*) { return 1; }
    // Slots 64 to 66 are plain values read by their slot number.
    virtual int GetUseSpecialLighting(int32_t*, ErrRec*) { return 1; }
    virtual int GetExposureTime(int32_t*, ErrRec*) { return 1; }
    virtual int GetLightingPattern(int32_t*, ErrRec*) { return 1; }
    // Slot 67 is a plain int32_t value through ProGetValue, unlike the seven slots after it.
    virtual int Get2DDoCheck(int32_t*, ErrRec*) { return 1; }
    // Slots 68 to 74 take a Va2DCodeArea instead of an int32_t. The readers send it to
    // ProGet2DCode together with their own slot number.
    virtual int Get2DUpperLeftX(Va2DCodeArea*, ErrRec*) { return 1; }
    virtual int Get2DUpperLeftY(Va2DCodeArea*, ErrRec*) { return 1; }
    virtual int Get2DLowerRightX(Va2DCodeArea*, ErrRec*) { return 1; }
    virtual int Get2DLowerRightY(Va2DCodeArea*, ErrRec*) { return 1; }
    virtual int Get2DType(Va2DCodeArea*, ErrRec*) { return 1; }
    virtual int Get2DCameraShutterSpeed(Va2DCodeArea*, ErrRec*) { return 1; }
    virtual int Get2DLightingPattern(Va2DCodeArea*, ErrRec*) { return 1; }
    // The don't-inspect list's count and elements from the editor's text,
    // which they change in place (CountLines): two spare bytes past its end.
    virtual int GetCoplaDontInspNum(char*, uint32_t*, ErrRec*) { return 1; }
    // Slot 76 puts the record limit ahead of the text, the reverse of slot 75's order. The readers
    // ignore the ErrRec for both slots, so the outcome comes back only in the int and the outputs.
    virtual int GetCoplaDontInspInfo(uint32_t, char*, VaCompactElement*, ErrRec*) { return 1; }
    // Replaces the key text; the block and section paths stay.
    virtual int SetArchiveKey(const char* key);
    // Slot 78. Only the generic reader overrides it and the slots up to 83, passing lines and
    // camera straight to ProGetBodyImageInfo.
    virtual int GetBodyImageInfo(VaBodyImage*, uint32_t, int32_t, ErrRec*) { return 1; }
    // In the generic reader, slots 79, 80 and 82 count lines with ProGetLineCount over
    // BodyImageInfo, SpecialLeadInfo and SpecialElementInfo, each with last argument 0.
    virtual int GetBodyImageNum(uint32_t*, ErrRec*) { return 1; }
    virtual int GetSpecialLeadNum(uint32_t*, ErrRec*) { return 1; }
    // Here the count is a pointer, unlike the uint32_t counts of the earlier list slots, and an
    // int32_t camera follows. Slot 83 has the same shape.
    virtual int GetSpecialLeadInfo(VaSpecialLead*, uint32_t*, int32_t, ErrRec*) { return 1; }
    virtual int GetSpecialElementNum(uint32_t*, ErrRec*) { return 1; }
    virtual int GetSpecialElementInfo(VaSpecialElement*, uint32_t*, int32_t, ErrRec*) { return 1; }
    // Slot 84 is the highest number any reader passes to ProGetValue.
    virtual int GetEnhancedMode(int32_t*, ErrRec*) { return 1; }

    // Returns m_tolerateMissing as an int, so a caller holding a base pointer can branch without a
    // cast.
    int IsOverride() const { return m_tolerateMissing; }

protected:
    // Reads the generic ("GENERIC") or override (key) sub-block of the shape.
    BVaArchivePartInfo(const char* shapeName, const char* key, int32_t job, int overrideFlag);

    // ---- The readers' bodies --------------------------------------------------
    int ProGetValue(int op, int32_t* out, ErrRec* rec);
    // op is 68 to 74, one per Get2D slot. The area pointer is the caller's and is passed through
    // as given.
    int ProGet2DCode(int op, Va2DCodeArea* area, ErrRec* rec);
    // Takes only the output pointer, so slot 5 cannot record into the caller's ErrRec.
    int ProGetReservedItem(int32_t* out);
    // item selects the text item. Among the macro's calls, overrideKeeps is true only for
    // Coplanarity3DEditor.
    int ProGetText(VaPartShapeItem item, char** out, bool overrideKeeps, ErrRec* rec);
    int ProGetElementInfoEx(VaElement* elements, uint32_t count, ErrRec* rec);
    int ProGetBrightCheckInfo(VaBrightArea* areas, uint32_t count, ErrRec* rec);
    // Takes no ErrRec, and neither does the Info body below, so *out and the returned int are the
    // only results.
    int ProGetCoplaDontInspNum(char* text, uint32_t* out);
    // count is the number of VaCompactElement records that out can hold.
    int ProGetCoplaDontInspInfo(uint32_t count, char* text, VaCompactElement* out);
    // Only the generic reader calls this body; the override reader leaves slot 78 at the base's
    // answer.
    int ProGetBodyImageInfo(VaBodyImage* image, uint32_t lines, int32_t camera, ErrRec* rec);
    // count is passed as a pointer here and in the next body, unlike the plain uint32_t counts of
    // the other list bodies.
    int ProGetSpecialLeadInfo(VaSpecialLead* leads, uint32_t* count, int32_t camera, ErrRec* rec);
    int ProGetSpecialElementInfo(VaSpecialElement* elements, uint32_t* count, int32_t camera, ErrRec* rec);
};

// The slots both part-shape readers answer (all but the image and special items).
#define VA_PART_READER_SLOTS                                                                                 \
    int GetSelectLighting(int32_t* o, ErrRec* r) override { return ProGetValue(1, o, r); }                   \
    int GetSelectShutterSpeed(int32_t* o, ErrRec* r) override { return ProGetValue(2, o, r); }               \
    int GetSelectLightingSecond(int32_t* o, ErrRec* r) override { return ProGetValue(3, o, r); }             \
    int GetSelectShutterSpeedSecond(int32_t* o, ErrRec* r) override { return ProGetValue(4, o, r); }         \
    int GetReservedItem(int32_t* o, ErrRec*) override { return ProGetReservedItem(o); }                      \
    int GetVisionType(int32_t* o, ErrRec* r) override { return ProGetValue(6, o, r); }                       \
    int GetVisionSequence(char** o, ErrRec* r) override { return ProGetText(VisionSequence, o, false, r); }  \
    int GetBodyPolar(int32_t* o, ErrRec* r) override { return ProGetValue(8, o, r); }                        \
    int GetMinNumSeg(int32_t* o, ErrRec* r) override { return ProGetValue(9, o, r); }                        \
    int GetElementNum(uint32_t* o, ErrRec* r) override { return ProGetLineCount(ElementInfo, o, 0, r); }     \
    int GetBacklightX(int32_t* o, ErrRec* r) override { return ProGetValue(11, o, r); }                      \
    int GetBacklightY(int32_t* o, ErrRec* r) override { return ProGetValue(12, o, r); }                      \
    int GetBodySizeX(int32_t* o, ErrRec* r) override { return ProGetValue(13, o, r); }                       \
    int GetBodySizeY(int32_t* o, ErrRec* r) override { return ProGetValue(14, o, r); }                       \
    int GetBodySizeTolX(int32_t* o, ErrRec* r) override { return ProGetValue(15, o, r); }                    \
    int GetBodySizeTolY(int32_t* o, ErrRec* r) override { return ProGetValue(16, o, r); }                    \
    int GetPickupX(int32_t* o, ErrRec* r) override { return ProGetValue(17, o, r); }                         \
    int GetPickupY(int32_t* o, ErrRec* r) override { return ProGetValue(18, o, r); }                         \
    int GetLeadBrightness(int32_t* o, ErrRec* r) override { return ProGetValue(19, o, r); }                  \
    int GetLeadBrightnessMax(int32_t* o, ErrRec* r) override { return ProGetValue(20, o, r); }               \
    int GetLeadBrightnessMin(int32_t* o, ErrRec* r) override { return ProGetValue(21, o, r); }               \
    int GetSolderPasteCheck(int32_t* o, ErrRec* r) override { return ProGetValue(22, o, r); }                \
    int GetModelSizeTolX(int32_t* o, ErrRec* r) override { return ProGetValue(23, o, r); }                   \
    int GetModelSizeTolY(int32_t* o, ErrRec* r) override { return ProGetValue(24, o, r); }                   \
    int GetLeadCheckArea(ErrRec* r) override { return ProGetLeadValue(PTPVILCA, &m_leadCheckArea, &m_leadCheckAreaStatus, r); } \
    int GetLeadPitchLimit(ErrRec* r) override { return ProGetLeadValue(PTPVIPL, &m_leadPitchLimit, &m_leadPitchLimitStatus, r); } \
    int GetModelNum(ErrRec* r) override { return ProGetModelNum(OddFormData, r); }                           \
    int GetLmodelNum(uint32_t* o, ErrRec*) override { return ProGetCount(&m_modelNum[VA_LIST_LEL], o); }     \
    int GetRectmodelNum(uint32_t* o, ErrRec*) override { return ProGetCount(&m_modelNum[VA_LIST_SQUARE], o); } \
    int GetPolymodelNum(uint32_t* o, ErrRec*) override { return ProGetCount(&m_modelNum[VA_LIST_POLYPOS], o); } \
    int GetPolyPointNum(uint32_t* o, ErrRec*) override { return ProGetCount(&m_modelNum[VA_LIST_POLYPOINT], o); } \
    int GetArcmodelNum(uint32_t* o, ErrRec*) override { return ProGetCount(&m_modelNum[VA_LIST_ARC], o); }   \
    int GetBumpmodelNum(uint32_t* o, ErrRec*) override { return ProGetCount(&m_modelNum[VA_LIST_BUMP], o); } \
    int GetElementInfo(VaElement* e, uint32_t n, ErrRec* r) override { return ProGetLeadGroups(ElementInfo, e, n, r); } \
    int GetElementInfoEx(VaElement* e, uint32_t n, ErrRec* r) override { return ProGetElementInfoEx(e, n, r); } \
    int GetLmodelInfo(VaLModel* m, uint32_t n, ErrRec* r) override                                           \
    {                                                                                                        \
        return ProGetModels(OddFormData, VA_LIST_LEL, m, n, nullptr, 0, r);                                  \
    }                                                                                                        \
    int GetRectmodelInfo(VaRectModel* m, uint32_t n, ErrRec* r) override                                     \
    {                                                                                                        \
        return ProGetModels(OddFormData, VA_LIST_SQUARE, m, n, nullptr, 0, r);                               \
    }                                                                                                        \
    int GetPolymodelInfo(VaPolyModel* m, uint32_t n, ErrRec* r) override                                     \
    {                                                                                                        \
        return ProGetModels(OddFormData, VA_LIST_POLYPOS, m, n, nullptr, 0, r);                              \
    }                                                                                                        \
    int GetPolyPointInfo(VaPolyModel* p, uint32_t np, VaPolyPoint* m, uint32_t n, ErrRec* r) override        \
    {                                                                                                        \
        return ProGetModels(OddFormData, VA_LIST_POLYPOINT, m, n, p, np, r);                                 \
    }                                                                                                        \
    int GetArcmodelInfo(VaArcModel* m, uint32_t n, ErrRec* r) override                                       \
    {                                                                                                        \
        return ProGetModels(OddFormData, VA_LIST_ARC, m, n, nullptr, 0, r);                                  \
    }                                                                                                        \
    int GetBumpmodelInfo(VaBumpModel* m, uint32_t n, ErrRec* r) override                                     \
    {                                                                                                        \
        return ProGetModels(OddFormData, VA_LIST_BUMP, m, n, nullptr, 0, r);                                 \
    }                                                                                                        \
    int GetVisionOffsetX(int32_t* o, ErrRec* r) override { return ProGetValue(42, o, r); }                   \
    int GetVisionOffsetY(int32_t* o, ErrRec* r) override { return ProGetValue(43, o, r); }                   \
    int GetCoplanarity3DEditor(char** o, ErrRec* r) override                                                 \
    {                                                                                                        \
        return ProGetText(Coplanarity3DEditor, o, true, r);                                                  \
    }                                                                                                        \
    int GetCoplanarity3DShutterSp(int32_t* o, ErrRec* r) override { return ProGetValue(45, o, r); }          \
    int GetCoplanarity3DTolerance(int32_t* o, ErrRec* r) override { return ProGetValue(46, o, r); }          \
    int GetCoplanarity3DTiltTolerance(int32_t* o, ErrRec* r) override { return ProGetValue(47, o, r); }      \
    int GetCoplanarity3DCheckPoint(int32_t* o, ErrRec* r) override { return ProGetValue(48, o, r); }         \
    int GetCoplanarity3DCheckArea(int32_t* o, ErrRec* r) override { return ProGetValue(49, o, r); }          \
    int GetCoplanarity3DMeasurementMode(int32_t* o, ErrRec* r) override { return ProGetValue(50, o, r); }    \
    int GetTemplateInfo(VaTemplateData* d, uint32_t h, uint32_t a, uint32_t i, ErrRec* r) override           \
    {                                                                                                        \
        return ProGetTemplateInfo(PartDataWizard, d, h, a, i, r);                                            \
    }                                                                                                        \
    int GetPinCheckMode(int32_t* o, ErrRec* r) override { return ProGetValue(52, o, r); }                    \
    int GetPinCheckFPL(int32_t* o, ErrRec* r) override { return ProGetValue(53, o, r); }                     \
    int GetPinCheckX1(int32_t* o, ErrRec* r) override { return ProGetValue(54, o, r); }                      \
    int GetPinCheckY1(int32_t* o, ErrRec* r) override { return ProGetValue(55, o, r); }                      \
    int GetPinCheckX2(int32_t* o, ErrRec* r) override { return ProGetValue(56, o, r); }                      \
    int GetPinCheckY2(int32_t* o, ErrRec* r) override { return ProGetValue(57, o, r); }                      \
    int GetPinCheckAlgBtmMark(int32_t* o, ErrRec* r) override { return ProGetValue(58, o, r); }              \
    int GetPinCheckAlgBump(int32_t* o, ErrRec* r) override { return ProGetValue(59, o, r); }                 \
    int GetPinCheckAlg(int32_t* o, ErrRec* r) override { return ProGetValue(60, o, r); }                     \
    int GetPinCheckCGA(int32_t* o, ErrRec* r) override { return ProGetValue(61, o, r); }                     \
    int GetBrightCheckNum(uint32_t* o, ErrRec* r) override { return ProGetLineCount(BrightnessInfo, o, 1, r); } \
    int GetBrightCheckInfo(VaBrightArea* a, uint32_t n, ErrRec* r) override                                  \
    {                                                                                                        \
        return ProGetBrightCheckInfo(a, n, r);                                                               \
    }                                                                                                        \
    int GetUseSpecialLighting(int32_t* o, ErrRec* r) override { return ProGetValue(64, o, r); }              \
    int GetExposureTime(int32_t* o, ErrRec* r) override { return ProGetValue(65, o, r); }                    \
    int GetLightingPattern(int32_t* o, ErrRec* r) override { return ProGetValue(66, o, r); }                 \
    int Get2DDoCheck(int32_t* o, ErrRec* r) override { return ProGetValue(67, o, r); }                       \
    int Get2DUpperLeftX(Va2DCodeArea* a, ErrRec* r) override { return ProGet2DCode(68, a, r); }              \
    int Get2DUpperLeftY(Va2DCodeArea* a, ErrRec* r) override { return ProGet2DCode(69, a, r); }              \
    int Get2DLowerRightX(Va2DCodeArea* a, ErrRec* r) override { return ProGet2DCode(70, a, r); }             \
    int Get2DLowerRightY(Va2DCodeArea* a, ErrRec* r) override { return ProGet2DCode(71, a, r); }             \
    int Get2DType(Va2DCodeArea* a, ErrRec* r) override { return ProGet2DCode(72, a, r); }                    \
    int Get2DCameraShutterSpeed(Va2DCodeArea* a, ErrRec* r) override { return ProGet2DCode(73, a, r); }      \
    int Get2DLightingPattern(Va2DCodeArea* a, ErrRec* r) override { return ProGet2DCode(74, a, r); }         \
    int GetCoplaDontInspNum(char* t, uint32_t* o, ErrRec*) override { return ProGetCoplaDontInspNum(t, o); } \
    int GetCoplaDontInspInfo(uint32_t n, char* t, VaCompactElement* e, ErrRec*) override                     \
    {                                                                                                        \
        return ProGetCoplaDontInspInfo(n, t, e);                                                             \
    }                                                                                                        \
    int GetEnhancedMode(int32_t* o, ErrRec* r) override { return ProGetValue(84, o, r); }                    \
    /* The readers' own four. */                                                                             \
    virtual int GetTemplateLineNum(ErrRec* r) { return ProGetTemplateLineNum(PartDataWizard, r); }           \
    virtual int GetHeaderLineNum(uint32_t* o, ErrRec*)                                                       \
    {                                                                                                        \
        *o = m_headerLineNum;                                                                                \
        return 1;                                                                                            \
    }                                                                                                        \
    virtual int GetPosLineNum(uint32_t* o, ErrRec*) { return ProGetCount(&m_posLineNum, o); }                \
    virtual int GetChkLineNum(uint32_t* o, ErrRec*) { return ProGetCount(&m_chkLineNum, o); }
