// The vision rule checks: each judges one value of a part shape, die or mark
// (with its read status) and, when it fails, writes the rule's message number
// into the record and hands a finding to the vision-check library.
//
// The single-value rules are rows of one table (VaRuleRows) walked by one
// interpreter (VaRunRule); the named functions below are its entries. The
// vision-sequence grammar and the area selection are written once each.
// Every check answers 0 ("go on") except the two totals, which answer -1 on a
// finding.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "zep/ErrRec.h"

enum class VaRule : uint8_t {
    VisionType, MinNumSeg, ElementNum, BodySizeX, BodySizeY, BodySizeTolX, BodySizeTolY, LeadBrightness,
    ModelSizeTolX, ModelSizeTolY, LmodelNum, RectmodelNum, PolymodelNum, PolyPointNum, ArcmodelNum,
    BumpmodelNum, ShutterSpeed, Lighting, ElementAngle, ElementLeadNum, ElementKind, ElementRatio,
    ElementFlags, ElementWidth, ElementLength, ElementPosX, ElementPosY, ElementPitch, ElementValue1,
    ElementValue2, ElementValue3, ElementValue4, ElementValue5, BumpPosX, BumpPosY, BumpSizeX, BumpSizeY,
    BumpNumX, BumpNumY, BumpPitchX, BumpPitchY, BumpValueX1, BumpValueY1, BumpValueX2, BumpValueY2,
    BumpValueX3, BumpValueY3, ArcPosX, ArcPosY, ArcSize, PolyPointCount, PolyPointX, PolyPointY, RectPosX,
    RectPosY, RectSizeX, RectSizeY, ImageData, MarkSizeA, MarkSizeB, MarkSizeD, MarkPolygon,
    MarkCenterColor, DieVisionType, DieShutterSpeed, DieImageData, ModelTotal, ModelElementTotal,
};

// How a value passes.
enum class VaPass : uint8_t {
    Range,       // lo..hi
    TypeList,    // a listed vision type
    MinNumSeg,   // 1..100, or 999 for the listed types (extra: vision type)
    Flags,       // the flag-word rule
    Always,      // never fails
    LowerLimit,  // max(1, extra + 1)..99999 (extra: width)
    UpperArg,    // 1..extra, 0 meaning 99999
    MarkSizeD,   // 10..(sizeA / 20) * 10, skipped below 200 (extra: size A)
    NotZero,
    CenterColor  // value 0, or extra (size A) >= 400
};
enum class VaSeverity : uint8_t { E, W, ZeroW /* 0: W, else E */, NonPositiveE /* <= 0: E, else W */ };
enum class VaFormat : uint8_t { Ld, D, F2, F3, Div1000 /* "%ld" of value / 1000 */ };
// What a read status of 1 or 2 does.
enum class VaStatusRule : uint8_t {
    Report,      // E with an empty value text
    RecordOnly,  // record set, no finding
    Ignore,      // the value is judged as it is
    DieShutter,  // judged; an empty value text when the value is 0
    None         // the check takes no status
};
// Where the code comes from.
enum class VaCodeBy : uint8_t { Fixed, Kind /* code + kind - 1 */, KindB /* kind 2: code, kind 6: code + 1 */ };

struct VaRuleRow {
    VaRule rule;
    const char* name;  // the named checks trace their name; null for the others
    VaPass pass;
    bool isSigned;
    int64_t lo, hi;
    VaSeverity severity;
    VaFormat format;
    uint32_t code;
    VaStatusRule status;
    VaCodeBy codeBy;
    bool withLimit;     // a fourth entry: the limit text
    int failResult;     // 0, or -1 for the totals
};

const std::vector<VaRuleRow>& VaRuleRows();
const VaRuleRow* VaFindRule(VaRule rule);
// The interpreter. extra: the row's argument (vision type, width, limit, kind,
// size A); extra2: the mark checks' size A beside the kind.
int VaRunRule(VaRule rule, uint32_t value, int16_t status, int32_t extra, int32_t extra2, const char* name,
              ErrRec* rec);

// ---- Named entries -----------------------------------------------------------
int VaDataCheckVisionType(uint32_t v, int16_t st, const char* name, ErrRec* rec);
int VaDataCheckMin_num_seg(uint32_t v, int16_t st, int32_t visionType, const char* name, ErrRec* rec);
int VaDataCheckElementNum(uint32_t v, int16_t st, const char* name, ErrRec* rec);
int VaDataCheckBodysize_x(uint32_t v, int16_t st, const char* name, ErrRec* rec);
int VaDataCheckBodysize_y(uint32_t v, int16_t st, const char* name, ErrRec* rec);
int VaDataCheckBodysize_tol_x(uint32_t v, int16_t st, const char* name, ErrRec* rec);
int VaDataCheckBodysize_tol_y(uint32_t v, int16_t st, const char* name, ErrRec* rec);
int VaDataCheckLead_brightness(uint32_t v, int16_t st, const char* name, ErrRec* rec);
int VaDataCheckModel_size_tol_x(uint32_t v, int16_t st, const char* name, ErrRec* rec);
int VaDataCheckModel_size_tol_y(uint32_t v, int16_t st, const char* name, ErrRec* rec);
int VaDataCheckShutterSpeed(uint32_t v, int16_t st, const char* name, ErrRec* rec);
int VaDataCheckLighting(uint32_t v, int16_t st, const char* name, ErrRec* rec);
int VaDataCheckElementPitch(uint32_t v, int16_t st, uint32_t width, const char* name, ErrRec* rec);
int VaDataCheckMarkSizeD(int32_t v, int16_t st, int32_t kind, int32_t sizeA, const char* name, ErrRec* rec);
int VaDataCheckImageData(uint32_t posLineCount, int32_t visionType, const char* name, ErrRec* rec);
int VaDataCheckModelTotal(uint32_t total, const char* name, ErrRec* rec);
int VaDataCheckModelElementTotal(uint32_t total, const char* name, ErrRec* rec);

// ---- The vision sequence of vision type 0 -------------------------------------
constexpr size_t VA_KEYWORD_SIZE = 128;  // a keyword keeps 127 characters
// The first token after the leading one that begins with "CoarseType" /
// "FineType"; out (VA_KEYWORD_SIZE bytes) stays empty when none does.
void GetCoarseType(const char* text, char* out);
void GetFineType(const char* text, char* out);
const char* GetCoarseTypeName(const char* keyword);
const char* GetFineTypeName(const char* keyword);
// "<coarse name> + <fine name>" into out (VA_KEYWORD_SIZE * 2 bytes).
void MakeVisionSequenceName(const char* fine, const char* coarse, char* out, size_t size);

// The accepted pairs of recognition steps: one row per known coarse step.
struct VaCoarseRow {
    const char* keyword;
    const char* display;
    uint32_t acceptedFine;  // bits by VaFineRows index; bit 31: no fine step
    uint32_t refusalFine;     // fine steps whose refusal shows refusalText
    const char* refusalText;  // else a refusal shows the pair's names
};
struct VaFineRow {
    const char* keyword;
    const char* display;  // null: "(UnknownFineName)"
};
constexpr uint32_t VA_FINE_NONE = 1u << 31;
const std::vector<VaCoarseRow>& VaCoarseRows();
const std::vector<VaFineRow>& VaFineRows();

int VaDataCheckVisionSequence(const char* text, int16_t st, const char* name, ErrRec* rec);
int VaDataCheckAreaSelect(const char* text, uint32_t shutter, uint32_t shutterSecond, uint32_t lighting,
                          uint32_t lightingSecond, const char* name, ErrRec* rec);

// Every code a rule row can raise (by kind, one per kind it takes).
std::vector<uint32_t> VaRuleCodes();

// ---- Findings outside the rule rows -------------------------------------------
// The codes the vision checks report besides the rule rows', each once by
// name. VaReportFinding takes only these names, so with VaRuleCodes this list
// holds every code the checks hand to the vision-check library.
// clang-format off
#define ZEP_VA_FINDINGS(X)                               \
    X(VisionTypeRefused,            0x10060001)          \
    X(ElementCountRefused,          0x10060003)          \
    X(ShutterSpeedDiffers,          0x10060011)          \
    X(LightingDiffers,              0x10060012)          \
    X(NoElementRowUsed,             0x10060017)          \
    X(LeadsOverlapWidth,            0x1006001E)          \
    X(LeadsOverlapLength,           0x1006001F)          \
    X(ElementsNotTaken,             0x1006003C)          \
    X(TooFewLeads,                  0x1006003D)          \
    X(TooFewBalls,                  0x1006003E)          \
    X(LeadCountOfType,              0x10060040)          \
    X(LeadsNotRecognised,           0x10060042)          \
    X(PinCheckMode,                 0x10060043)          \
    X(PinCheckCcga,                 0x10060044)          \
    X(PinCheckBottomMark,           0x10060045)          \
    X(PinCheckBump,                 0x10060046)          \
    X(PinCheckWindow,               0x10060047)          \
    X(Bottom2DWindow,               0x1006004D)          \
    X(CheckWindowOutsideBody,       0x1006004E)          \
    X(CcdLevel,                     0x1006004F)          \
    X(PinCheckWithType,             0x10060063)          \
    X(Bottom2DWithType,             0x10060064)          \
    X(Coplanarity3DWithType,        0x10060066)          \
    X(DontInspectUnknownElement,    0x10060069)          \
    X(VisionSequenceRefused,        0x1006006A)          \
    X(FineImageWithSpecialLighting, 0x1006006B)          \
    X(PinCheckWith2DCode,           0x1006006C)          \
    X(DiePinCheckOutsideBody,       0x10060070)          \
    X(LeadWidthsDiffer,             0x10060071)          \
    X(LeadLengthsDiffer,            0x10060072)          \
    X(WidthTolerancesDiffer,        0x10060073)          \
    X(LengthTolerancesDiffer,       0x10060074)          \
    X(SidesDiffer,                  0x10060075)          \
    X(NoBodyImage,                  0x10060078)          \
    X(BodyImageCamera,              0x10060079)          \
    X(ElementFlagsMismatch,         0x1006007A)          \
    X(LeadRowsCollide,              0x1006007B)          \
    X(EnhancedModeBodyTooLarge,     0x1006007C)          \
    X(SpecialLeadsMissing,          0x1006007D)          \
    X(SpecialLeadCamera,            0x1006007E)          \
    X(SpecialLeadsRefused,          0x1006007F)
// clang-format on

struct VaFinding {
    enum Code : uint32_t {
#define ZEP_VA_FINDING_NAME(name, code) name = code,
        ZEP_VA_FINDINGS(ZEP_VA_FINDING_NAME)
#undef ZEP_VA_FINDING_NAME
    };
};
inline constexpr VaFinding::Code kVaFindings[] = {
#define ZEP_VA_FINDING_ENTRY(name, code) VaFinding::name,
    ZEP_VA_FINDINGS(ZEP_VA_FINDING_ENTRY)
#undef ZEP_VA_FINDING_ENTRY
};

// The finding path shared by the vision checks: SetVaError(code), then the
// block (count 2 + number of texts given) to ReportVisionError.
void VaReportFinding(VaFinding::Code code, const char* severity, const char* name, const char* value, ErrRec* rec,
                     const char* limit = nullptr, int count = -1);
