// The vision sequence of vision type 0: its recognition steps, the accepted
// pairs (one row per coarse step) and the area selection.
#include <cstdio>
#include <cstring>
#include <string>

#include "CVaErrorBuffer.h"
#include "VaRuleChecks.h"

namespace {

// Bits of the fine steps, by their row in kFine.
enum : uint32_t {
    // Bit i stands for row i of kFine, and the coarse masks are built from these bits, so kFine
    // rows cannot move without renumbering here; bit 31 is kept for VA_FINE_NONE.
    kChuckBTCPL = 1u << 0, kLeadVT19 = 1u << 1, kBumpCheck = 1u << 2, kBumpAlign = 1u << 3,
    kPinCheck = 1u << 4, kPinAlign = 1u << 5, kSpecialAlign = 1u << 6, kSpecialCheck = 1u << 7,
};

// The two special lead rows have no display text, so GetFineTypeName gives "(UnknownFineName)" for
// them.
const std::vector<VaFineRow> kFine = {
    {"FineTypeChuckBTCPL", "Position Lead"}, {"FineTypeLeadVT19", "Inspection Lead"},
    {"FineTypeBumpCheck", "Position Bump"},  {"FineTypeBumpAlign", "Inspection Bump"},
    {"FineTypePinCheck", "Position Pin"},    {"FineTypePinAlign", "Inspection Pin"},
    {"FineTypeSpecialLeadAlign", nullptr},   {"FineTypeSpecialLeadCheck", nullptr},
};

// A pair is accepted when its fine bit is in acceptedFine. CoarseTypePinInsp and CoarseTypeUnion
// accept no fine step, so every sequence with them is refused; only CoarseTypePOC accepts a
// missing fine step, and only CoarseTypeOutline has a refusalText.
const std::vector<VaCoarseRow> kCoarse = {
    {"CoarseTypeChuckBlobCPL", "Lead recognition", kBumpCheck | kBumpAlign, 0, nullptr},
    {"CoarseTypeGenBga", "Bump recognition", kChuckBTCPL | kLeadVT19, 0, nullptr},
    {"CoarseTypeMSA", "Seekline", kChuckBTCPL | kBumpCheck | kBumpAlign | kSpecialAlign | kSpecialCheck, 0, nullptr},
    {"CoarseTypePinInsp", "Pin recognition", 0, 0, nullptr},
    {"CoarseTypeOutline", "Body outline", kChuckBTCPL | kLeadVT19 | kBumpCheck | kBumpAlign, kSpecialAlign | kSpecialCheck,
     "The combination of VisionStep1 and VisionStep2 is not accepted(6)."},
    {"CoarseTypeUnion", "Body outline(2)", 0, 0, nullptr},
    {"CoarseTypePOC", "Image matching",
     kChuckBTCPL | kLeadVT19 | kBumpCheck | kBumpAlign | kSpecialAlign | kSpecialCheck | VA_FINE_NONE, 0, nullptr},
};

// A fine token equal to this counts as no fine token at all.
constexpr const char kFineNone[] = "FineTypeNone";

// Splits at '<' and '>' (empty tokens dropped), skips the first token and
// copies the first later one that begins with prefix.
void FindToken(const char* text, const char* prefix, char* out)
{
    std::memset(out, 0, VA_KEYWORD_SIZE);
    if (!text) return;
    const size_t plen = std::strlen(prefix);
    // The first token is skipped even when it has the prefix:
    // "<Seq><CoarseTypeMSA><FineTypePinCheck>" gives "CoarseTypeMSA" for "CoarseType".
    bool first = true;
    const char* p = text;
    while (*p) {
        while (*p == '<' || *p == '>') ++p;
        if (!*p) break;
        const char* start = p;
        while (*p && *p != '<' && *p != '>') ++p;
        const size_t len = static_cast<size_t>(p - start);
        if (first) {
            first = false;
            continue;
        }
        // Only the start is compared, so a longer token such as "CoarseTypeMSA2" is copied whole
        // and then matches no table row; the memset supplies the terminator after at most 127
        // characters.
        if (len >= plen && std::strncmp(start, prefix, plen) == 0) {
            const size_t n = len < VA_KEYWORD_SIZE - 1 ? len : VA_KEYWORD_SIZE - 1;
            std::memcpy(out, start, n);
            return;
        }
    }
}

const VaCoarseRow* FindCoarse(const char* keyword)
{
    for (const VaCoarseRow& row : kCoarse)
        if (std::strcmp(row.keyword, keyword) == 0) return &row;
    return nullptr;
}

// The index is also the step's bit number in the coarse masks; -1 when no row matches exactly.
int FindFine(const char* keyword)
{
    for (size_t i = 0; i < kFine.size(); ++i)
        if (std::strcmp(kFine[i].keyword, keyword) == 0) return static_cast<int>(i);
    return -1;
}

// The work copy of the sequence: 4095 characters at most.
std::string WorkCopy(const char* text)
{
    // text must not be null; a token lying past the first 4095 characters is not found.
    std::string s(text);
    if (s.size() > 4095) s.resize(4095);
    return s;
}

}  // namespace

const std::vector<VaCoarseRow>& VaCoarseRows() { return kCoarse; }
const std::vector<VaFineRow>& VaFineRows() { return kFine; }

void GetCoarseType(const char* text, char* out) { FindToken(text, "CoarseType", out); }
void GetFineType(const char* text, char* out) { FindToken(text, "FineType", out); }

const char* GetCoarseTypeName(const char* keyword)
{
    const VaCoarseRow* row = keyword ? FindCoarse(keyword) : nullptr;
    return row ? row->display : "(UnknownCoarseName)";
}

const char* GetFineTypeName(const char* keyword)
{
    int i = keyword ? FindFine(keyword) : -1;
    return i >= 0 && kFine[static_cast<size_t>(i)].display ? kFine[static_cast<size_t>(i)].display
                                                           : "(UnknownFineName)";
}

void MakeVisionSequenceName(const char* fine, const char* coarse, char* out, size_t size)
{
    // The coarse name comes first although fine is the first argument; snprintf cuts the result to
    // size.
    std::snprintf(out, size, "%s + %s", GetCoarseTypeName(coarse), GetFineTypeName(fine));
}

int VaDataCheckVisionSequence(const char* text, int16_t st, const char* name, ErrRec* rec)
{
    int result = 0;
    std::string value;
    // Status 1, a null text and status 2 skip the pair check but still end in a finding, with an
    // empty value text.
    if (st == 1 || !text) result = 1;
    else if (st == 2) result = 2;
    else {
        char coarse[VA_KEYWORD_SIZE], fine[VA_KEYWORD_SIZE];
        // Each work copy is a temporary that lives to the end of its statement, so c_str stays
        // valid during the call.
        GetCoarseType(WorkCopy(text).c_str(), coarse);
        GetFineType(WorkCopy(text).c_str(), fine);
        char trace[VA_KEYWORD_SIZE * 2 + 64];
        std::snprintf(trace, sizeof trace, "  VisionSequence coarse = %s, fine = %s\n", coarse, fine);
        ReturnTrue(trace);

        const VaCoarseRow* row = FindCoarse(coarse);
        const bool noFine = fine[0] == '\0' || std::strcmp(fine, kFineNone) == 0;
        const int fineIndex = noFine ? -1 : FindFine(fine);
        bool accepted = false;
        if (row && (noFine || fineIndex >= 0)) {
            // Example: CoarseTypeGenBga with FineTypePinCheck tests bit 4 (16) against the mask 3
            // and is refused as "Bump recognition + Position Pin".
            const uint32_t bit = noFine ? VA_FINE_NONE : 1u << fineIndex;
            accepted = (row->acceptedFine & bit) != 0;
        }
        if (!accepted) {
            result = -1;
            // CoarseTypeOutline with FineTypeSpecialLeadAlign (bit 6, 64) is refused and, since 64
            // is in its refusalFine, shows the row's refusalText instead of the names.
            if (row && !noFine && fineIndex >= 0 && (row->refusalFine & (1u << fineIndex))) value = row->refusalText;
            else {
                char buf[VA_KEYWORD_SIZE * 2 + 8];
                MakeVisionSequenceName(fine, coarse, buf, sizeof buf);
                value = buf;
            }
        }
    }
    char trace[64];
    std::snprintf(trace, sizeof trace, "  VisionSequence Check iRet = %d\n", result);
    ReturnTrue(trace);
    if (result != 0) VaReportFinding(VaFinding::VisionSequenceRefused, "E", name, value.c_str(), rec);
    // The answer is 0 whatever happened; a refusal reaches callers only as the finding.
    return 0;
}

int VaDataCheckAreaSelect(const char* text, uint32_t shutter, uint32_t shutterSecond, uint32_t lighting,
                          uint32_t lightingSecond, const char* name, ErrRec* rec)
{
    char coarse[VA_KEYWORD_SIZE];
    // A null text gives an empty coarse token, judged as no pin inspection.
    GetCoarseType(text ? WorkCopy(text).c_str() : nullptr, coarse);
    VaFinding::Code code{};
    const bool pin = std::strcmp(coarse, "CoarseTypePinInsp") == 0;
    // Pin inspection needs lighting 16, and every other sequence must avoid it.
    if (pin ? lighting != 16 : lighting == 16) code = VaFinding::LightingDiffers;
    if (lighting != lightingSecond) code = VaFinding::LightingDiffers;
    // Later tests overwrite code, so a shutter difference is reported in place of a lighting one
    // and a call reports at most one finding.
    if (shutter != shutterSecond) code = VaFinding::ShutterSpeedDiffers;
    if (code) VaReportFinding(code, "E", name, "", rec);
    return 0;
}
