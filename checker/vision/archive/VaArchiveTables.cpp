/*
 * Describes how list lines and template header lines become records. Each list kind has a column
 * table giving a header name, a conversion and the record field and status offsets. SetColumnMap
 * matches a header line against one table and fills the file-wide column map that GetColumnId
 * answers from, so each data line's parser knows which entry each column is. VaConvert turns one
 * text field into an int32 by conversion kind. VaApplyHeaderKey applies the part-shape or die/TVR
 * header key rules to a VaTemplateData.
 */
#include "VaArchiveTables.h"

#include <cstddef>

#include "StrCmpNoCase.h"
#include "VaText.h"

namespace {

// A column stored into field F of record R, with status S of R or none.
#define VA_COL(R, NAME, CONV, F, S) \
    VaColumn { NAME, VaConv::CONV, static_cast<int16_t>(offsetof(R, F)), static_cast<int16_t>(offsetof(R, S)) }
// An offset of -1 means no status field; VA_DROP uses -1 for both offsets, so the column is
// matched but stored nowhere. Offsets are held as int16_t.
#define VA_COLN(R, NAME, CONV, F) \
    VaColumn { NAME, VaConv::CONV, static_cast<int16_t>(offsetof(R, F)), -1 }
// A column read and not stored.
#define VA_DROP(NAME) \
    VaColumn { NAME, VaConv::None, -1, -1 }

// The position of an entry in a table is the id that SetColumnMap stores, so reordering entries
// changes the ids that parsers receive.
const VaColumn kLel[] = {
    VA_COLN(VaLModel, "POLARITY", U, polarity),
    VA_COLN(VaLModel, "IDENTIFER", U, identifier),
    VA_COLN(VaLModel, "TOPX", Mm, topX),
    VA_COLN(VaLModel, "TOPY", Mm, topY),
    VA_COLN(VaLModel, "CORNERX", Mm, cornerX),
    VA_COLN(VaLModel, "CORNERY", Mm, cornerY),
    VA_COLN(VaLModel, "BOTTOMX", Mm, bottomX),
    VA_COLN(VaLModel, "BOTTOMY", Mm, bottomY),
    VA_COL(VaLModel, "CORNERRADIUS", Nn, cornerRadius, cornerRadiusStatus),
    VA_COLN(VaLModel, "XTOLERANCE", Nn, xTolerance),
    VA_COLN(VaLModel, "YTOLERANCE", Nn, yTolerance),
    VA_COLN(VaLModel, "ROTATIONTOLERANCE", Nn, rotationTolerance),
};

// Conversions differ from table to table for the same name; here IDENTIFER is signed, while in the
// L-shape table it is unsigned.
const VaColumn kSquare[] = {
    VA_COLN(VaRectModel, "POLARITY", U, polarity),
    VA_COLN(VaRectModel, "IDENTIFER", S, identifier),
    VA_COL(VaRectModel, "X", Mm, x, xStatus),
    VA_COL(VaRectModel, "Y", Mm, y, yStatus),
    VA_COLN(VaRectModel, "LEAN", Nn, lean),
    VA_COL(VaRectModel, "WIDTH", Nn, width, widthStatus),
    VA_COL(VaRectModel, "HEIGHT", Nn, height, heightStatus),
    VA_COL(VaRectModel, "CORNERRADIUS", Nn, cornerRadius, cornerRadiusStatus),
    VA_COLN(VaRectModel, "XTOLERANCE", Nn, xTolerance),
    VA_COLN(VaRectModel, "YTOLERANCE", Nn, yTolerance),
    VA_COLN(VaRectModel, "WIDTHTOLERANCE", Nn, widthTolerance),
    VA_COLN(VaRectModel, "HEIGHTTOLERANCE", Nn, heightTolerance),
    VA_COLN(VaRectModel, "ROTATIONTOLERANCE", Nn, rotationTolerance),
};

// Polygon outlines and their points are separate tables; each has its own POLYKEY column.
const VaColumn kPolyPos[] = {
    VA_COLN(VaPolyModel, "POLYKEY", U, key),
    VA_COLN(VaPolyModel, "POLARITY", U, polarity),
    VA_COLN(VaPolyModel, "SIZETOLERANCE", Nn, sizeTolerance),
    VA_COLN(VaPolyModel, "ENCLOSEDRADICAL", Nn, enclosedRadical),
    VA_COLN(VaPolyModel, "IDENTIFER", S, identifier),
    VA_COLN(VaPolyModel, "XTOLERANCE", Nn, xTolerance),
    VA_COLN(VaPolyModel, "YTOLERANCE", Nn, yTolerance),
    VA_COLN(VaPolyModel, "ROTATIONTOLERANCE", Nn, rotationTolerance),
};

// Points carry status fields only for X and Y.
const VaColumn kPolyPoint[] = {
    VA_COLN(VaPolyPoint, "POLYKEY", U, key),
    VA_COL(VaPolyPoint, "X", Mm, x, xStatus),
    VA_COL(VaPolyPoint, "Y", Mm, y, yStatus),
    VA_COLN(VaPolyPoint, "CORNERRADIUS", Nn, cornerRadius),
    VA_COLN(VaPolyPoint, "XTOLERANCE", Nn, xTolerance),
    VA_COLN(VaPolyPoint, "YTOLERANCE", Nn, yTolerance),
};

// The angles use the signed millimetre conversion, while the radius and tolerances use the
// non-negative one.
const VaColumn kArc[] = {
    VA_COLN(VaArcModel, "POLARITY", U, polarity),
    VA_COLN(VaArcModel, "IDENTIFER", U, identifier),
    VA_COL(VaArcModel, "CENTERX", Mm, centerX, centerXStatus),
    VA_COL(VaArcModel, "CENTERY", Mm, centerY, centerYStatus),
    VA_COL(VaArcModel, "ARCRADIUS", Nn, radius, radiusStatus),
    VA_COLN(VaArcModel, "STARTANGLE", Mm, startAngle),
    VA_COLN(VaArcModel, "ENDANGLE", Mm, endAngle),
    VA_COLN(VaArcModel, "XTOLERANCE", Nn, xTolerance),
    VA_COLN(VaArcModel, "YTOLERANCE", Nn, yTolerance),
    VA_COLN(VaArcModel, "RADIUSTOLERANCE", Nn, radiusTolerance),
};

// Most bump columns carry a status field beside the value; POLARITY, IDENTIFER, LEAN and
// ROTATIONTOLERANCE do not.
const VaColumn kBump[] = {
    VA_COL(VaBumpModel, "XBUMPNO", U, countX, countXStatus),
    VA_COL(VaBumpModel, "YBUMPNO", U, countY, countYStatus),
    VA_COLN(VaBumpModel, "POLARITY", U, polarity),
    VA_COLN(VaBumpModel, "IDENTIFER", U, identifier),
    VA_COL(VaBumpModel, "RADIUSX", Nn, radiusX, radiusXStatus),
    VA_COL(VaBumpModel, "RADIUSY", Nn, radiusY, radiusYStatus),
    VA_COL(VaBumpModel, "XPOS", Mm, xPos, xPosStatus),
    VA_COL(VaBumpModel, "YPOS", Mm, yPos, yPosStatus),
    VA_COLN(VaBumpModel, "LEAN", Mm, lean),
    VA_COL(VaBumpModel, "XPITCH", Nn, pitchX, pitchXStatus),
    VA_COL(VaBumpModel, "YPITCH", Nn, pitchY, pitchYStatus),
    VA_COL(VaBumpModel, "XPITCHLIMIT", Nn, pitchLimitX, pitchLimitXStatus),
    VA_COL(VaBumpModel, "YPITCHLIMIT", Nn, pitchLimitY, pitchLimitYStatus),
    VA_COL(VaBumpModel, "BUMPRADIUSXTOLERANCE", Nn, radiusTolX, radiusTolXStatus),
    VA_COL(VaBumpModel, "BUMPRADIUSYTOLERANCE", Nn, radiusTolY, radiusTolYStatus),
    VA_COLN(VaBumpModel, "ROTATIONTOLERANCE", Nn, rotationTolerance),
    VA_COL(VaBumpModel, "CENTERTOLERANCEX", Nn, centerTolX, centerTolXStatus),
    VA_COL(VaBumpModel, "CENTERTOLERANCEY", Nn, centerTolY, centerTolYStatus),
};

// Lead groups: the side, tolerance and pitch rules are the line parser's.
const VaColumn kLeadGroup[] = {
    VA_COL(VaElement, "PGDELSN", U, sideAngle, status[VaElement::kSide]),
    VA_COL(VaElement, "PGDELX", Mm, posX, status[VaElement::kPosX]),
    VA_COL(VaElement, "PGDELY", Mm, posY, status[VaElement::kPosY]),
    VA_COL(VaElement, "PGDELPP", U, kindCode, status[VaElement::kKind]),
    VA_COL(VaElement, "PGDELQ", U, leadCount, status[VaElement::kLeadCount]),
    VA_COL(VaElement, "PGDELP", Nn, leadPitch, status[VaElement::kPitch]),
    VA_COL(VaElement, "PGDELW", Nn, leadWidth, status[VaElement::kWidth]),
    VA_COL(VaElement, "PGDELL", Nn, leadLength, status[VaElement::kLength]),
    VA_COL(VaElement, "PGDELWT", Nn, widthTolerance, status[VaElement::kWidthTolerance]),
    VA_COL(VaElement, "PGDELLT", Nn, lengthTolerance, status[VaElement::kLengthTolerance]),
    VA_COL(VaElement, "PGDELCT", Nn, cornerTolW, status[VaElement::kCornerTolW]),
    VA_COL(VaElement, "PGDELR", U, flagWord, status[VaElement::kFlags]),
};

// A table of one column, for the element type list kind.
const VaColumn kElementType[] = {
    VA_COL(VaElement, "ELEMENTTYPE", U, elementType, status[VaElement::kElementType]),
};

// Shared by the alignment and inspect kinds: kTables lists it twice. These are the 13 columns
// VaMarkBlock relies on for both.
const VaColumn kTemplateLine[] = {
    VA_COLN(VaTemplateLine, "LINETYPE", S, lineType),
    VA_COLN(VaTemplateLine, "X", D, x),
    VA_COLN(VaTemplateLine, "Y", D, y),
    VA_COLN(VaTemplateLine, "ANGLE", D, angle),
    VA_COLN(VaTemplateLine, "HS", D, hs),
    VA_COLN(VaTemplateLine, "LL", S, ll),
    VA_COLN(VaTemplateLine, "DIFF", S, diff),
    VA_COLN(VaTemplateLine, "VF", Fc, vf),
    VA_COLN(VaTemplateLine, "NF", Fc, nf),
    VA_COLN(VaTemplateLine, "DIFFFILTERLEN", D, diffFilterLen),
    VA_COLN(VaTemplateLine, "DIFFPITCH", D, diffPitch),
    VA_COLN(VaTemplateLine, "MF", D, mf),
    VA_COLN(VaTemplateLine, "FINDLINE", Fc, findLine),
};

// The leading Id column is matched so later columns keep their positions, but its value is
// dropped.
const VaColumn kBright[] = {
    VA_DROP("Id"),
    VA_COL(VaBrightArea, "Polarity", U, polarity, polarityStatus),
    VA_COL(VaBrightArea, "CCDLevel", U, ccdLevel, ccdLevelStatus),
    VA_COL(VaBrightArea, "UpperLeftX", Mm, upperLeftX, upperLeftXStatus),
    VA_COL(VaBrightArea, "UpperLeftY", Mm, upperLeftY, upperLeftYStatus),
    VA_COL(VaBrightArea, "LowerRightX", Mm, lowerRightX, lowerRightXStatus),
    VA_COL(VaBrightArea, "LowerRightY", Mm, lowerRightY, lowerRightYStatus),
};

// Image lists: the values go through the image line parsers.
const VaColumn kBodyImage[] = {
    VA_DROP("CAMERATYPE"), VA_DROP("BODYIMAGESIZEX"), VA_DROP("BODYIMAGESIZEY"), VA_DROP("BODYIMAGEDATA")};
// Every column is dropped here; like the body-image table, it exists so header names match.
const VaColumn kSpecialLead[] = {VA_DROP("CAMERATYPE"), VA_DROP("LEADINDEX"), VA_DROP("SPECIALLEADIMAGESIZEX"),
                                 VA_DROP("SPECIALLEADIMAGESIZEY"), VA_DROP("SPECIALLEADIMAGEDATA")};

// CAMERATYPE is dropped; the other columns are stored without status fields.
const VaColumn kSpecialElement[] = {
    VA_DROP("CAMERATYPE"),
    VA_COLN(VaSpecialElement, "LEADINDEX", U, leadIndex),
    VA_COLN(VaSpecialElement, "LIKELIHOOD_LIMIT", D, likelihoodLimit),
    VA_COLN(VaSpecialElement, "POSITION_X", Mm, posX),
    VA_COLN(VaSpecialElement, "POSITION_Y", Mm, posY),
    VA_COLN(VaSpecialElement, "POSITION_TOL_X", Mm, posTolX),
    VA_COLN(VaSpecialElement, "POSITION_TOL_Y", Mm, posTolY),
    VA_COLN(VaSpecialElement, "NUM_X", U, numX),
    VA_COLN(VaSpecialElement, "NUM_Y", U, numY),
    VA_COLN(VaSpecialElement, "PITCH_X", Mm, pitchX),
    VA_COLN(VaSpecialElement, "PITCH_Y", Mm, pitchY),
};

#undef VA_COL
#undef VA_COLN
#undef VA_DROP

// Indexed by list kind, so the order of these 14 tables must follow the VA_LIST_ numbering that
// callers use, such as VA_LIST_ALIGNMENT.
const VaKeywordTable kTables[VA_LIST_KINDS] = {
    kLel, kSquare, kPolyPos, kPolyPoint, kArc, kBump, kLeadGroup, kElementType,
    kTemplateLine, kTemplateLine, kBright, kBodyImage, kSpecialLead, kSpecialElement,
};

// Column position to table entry id, or -1 when the header name matched no entry. It is shared by
// every parser and replaced by each SetColumnMap call.
int16_t g_columnMap[VA_MAX_COLUMNS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                       -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

// Part shapes have GAIN forced to 1.0 whatever the text says, and have no BRIGHTNESSOFS or UNIVF
// key.
const VaHeaderKey kPartShapeKeys[] = {
    {"FINDRATIO", VaConv::D, VaHeaderRule::Plain, &VaTemplateData::findRatio, nullptr, nullptr},
    {"CONTRAST", VaConv::U, VaHeaderRule::Plain, nullptr, nullptr, &VaTemplateData::contrast},
    {"PITCHX", VaConv::D, VaHeaderRule::Plain, &VaTemplateData::pitchX, nullptr, nullptr},
    {"PITCHY", VaConv::D, VaHeaderRule::Plain, &VaTemplateData::pitchY, nullptr, nullptr},
    {"PITCHA", VaConv::D, VaHeaderRule::Plain, &VaTemplateData::pitchA, nullptr, nullptr},
    {"STARTA", VaConv::S, VaHeaderRule::Plain, nullptr, &VaTemplateData::startAngle, nullptr},
    {"ENDA", VaConv::S, VaHeaderRule::Plain, nullptr, &VaTemplateData::endAngle, nullptr},
    {"GAIN", VaConv::D, VaHeaderRule::GainOne, &VaTemplateData::gain, nullptr, nullptr},
    {"FINDFAILCOUNT", VaConv::S, VaHeaderRule::FailCount, nullptr, &VaTemplateData::findFailCount, nullptr},
    {"MEASFAILCOUNT", VaConv::S, VaHeaderRule::FailCount, nullptr, &VaTemplateData::measureFailCount, nullptr},
};

// Unlike the part-shape keys, GAIN here is range-checked, BRIGHTNESSOFS is kept within a range,
// and UNIVF is recognised but dropped.
const VaHeaderKey kDieTvrKeys[] = {
    {"FINDRATIO", VaConv::D, VaHeaderRule::Plain, &VaTemplateData::findRatio, nullptr, nullptr},
    {"CONTRAST", VaConv::U, VaHeaderRule::Plain, nullptr, nullptr, &VaTemplateData::contrast},
    {"PITCHX", VaConv::D, VaHeaderRule::Plain, &VaTemplateData::pitchX, nullptr, nullptr},
    {"PITCHY", VaConv::D, VaHeaderRule::Plain, &VaTemplateData::pitchY, nullptr, nullptr},
    {"PITCHA", VaConv::D, VaHeaderRule::Plain, &VaTemplateData::pitchA, nullptr, nullptr},
    {"STARTA", VaConv::S, VaHeaderRule::Plain, nullptr, &VaTemplateData::startAngle, nullptr},
    {"ENDA", VaConv::S, VaHeaderRule::Plain, nullptr, &VaTemplateData::endAngle, nullptr},
    {"GAIN", VaConv::D, VaHeaderRule::GainRange, &VaTemplateData::gain, nullptr, nullptr},
    {"BRIGHTNESSOFS", VaConv::S, VaHeaderRule::OffsetRange, nullptr, &VaTemplateData::brightnessOffset, nullptr},
    {"UNIVF", VaConv::None, VaHeaderRule::Dropped, nullptr, nullptr, nullptr},
    {"FINDFAILCOUNT", VaConv::S, VaHeaderRule::FailCount, nullptr, &VaTemplateData::findFailCount, nullptr},
    {"MEASFAILCOUNT", VaConv::S, VaHeaderRule::FailCount, nullptr, &VaTemplateData::measureFailCount, nullptr},
};

}  // namespace

// Section keywords of the six model list kinds, in list-kind order 0 to 5.
const char* const kVaModelKeywords[6] = {"LEL+", "SQUAREEL+", "POLYPOS+", "POLYPOINT+", "ARCEL+", "BUMPEL+"};

// None and any unmatched kind give 0. The scaled kinds round half up before truncating: R1000 of
// "1.2345" is 1235, R100 of "0.125" is 13, and U1000 of "3" is 3000. T and D both truncate the
// double.
int32_t VaConvert(VaConv conv, const char* text)
{
    switch (conv) {
    case VaConv::None: return 0;
    case VaConv::U: return static_cast<int32_t>(VaTextToU(text));
    case VaConv::S: return VaTextToS(text);
    case VaConv::Mm: return MmToMicrons(text);
    case VaConv::Nn: return MmToMicronsNonNeg(text);
    case VaConv::Mm10: return MmToMicrons10(text);
    case VaConv::O10: return MmToMicrons10NonNeg(text);
    case VaConv::U1000: return static_cast<int32_t>(VaTextToU(text) * 1000u);
    case VaConv::R1000: return VaTruncate(VaTextToD(text) * 1000 + 0.5);
    case VaConv::R100: return VaTruncate(VaTextToD(text) * 100 + 0.5);
    case VaConv::T: return VaTruncate(VaTextToD(text));
    case VaConv::D: return VaTruncate(VaTextToD(text));
    case VaConv::Fc: return GetFlagCode(text);
    }
    return 0;
}

std::span<const VaKeywordTable> VaListKeywordTables() { return kTables; }

// The map is always reset first, so a null header leaves every column at -1. Fields are read until
// the first empty one or VA_MAX_COLUMNS; names match case-insensitively, and the first matching
// entry wins. With kTemplateLine, the header "x Y FOO" maps columns 0 and 1 to ids 1 and 2 and
// leaves column 2 at -1.
void SetColumnMap(VaKeywordTable table, const char* headerLine)
{
    ResetColumnMap();
    if (!headerLine) return;
    size_t pos = 0;
    char field[VA_FIELD_SIZE];
    for (int i = 0; i < VA_MAX_COLUMNS; ++i) {
        GetNextField(headerLine, field, &pos);
        if (field[0] == '\0') break;
        for (size_t id = 0; id < table.size(); ++id)
            if (StrCmpNoCase(field, table[id].name) == 0) {
                g_columnMap[i] = static_cast<int16_t>(id);
                break;
            }
    }
}

// Any position outside the map answers -1, the same as an unmatched column.
int16_t GetColumnId(int column) { return column >= 0 && column < VA_MAX_COLUMNS ? g_columnMap[column] : -1; }

void ResetColumnMap()
{
    for (int16_t& id : g_columnMap) id = -1;
}

VaHeaderKeys VaPartShapeHeaderKeys() { return kPartShapeKeys; }
VaHeaderKeys VaDieTvrHeaderKeys() { return kDieTvrKeys; }

// GainOne ignores the value. GainRange stores 1.0 for 0, negatives, NaN or anything above 255.
// OffsetRange stores 0 outside -255..255, and FailCount stores 0 outside 0..50. Plain uses the
// first non-null member pointer: doubles through VaTextToD whatever conv says, ints through
// VaConvert, unsigned through VaTextToU.
void VaApplyHeaderKey(const VaHeaderKey& key, const char* value, VaTemplateData& data)
{
    switch (key.rule) {
    case VaHeaderRule::Dropped: return;
    case VaHeaderRule::GainOne: data.*key.d = 1.0; return;
    case VaHeaderRule::GainRange: {
        const double g = VaTextToD(value);
        data.*key.d = (g > 255 || !(g > 0)) ? 1.0 : g;
        return;
    }
    case VaHeaderRule::OffsetRange: {
        const int32_t v = VaTextToS(value);
        data.*key.i = (v < -255 || v > 255) ? 0 : v;
        return;
    }
    case VaHeaderRule::FailCount: {
        const int32_t v = VaTextToS(value);
        data.*key.i = (v < 0 || v > 50) ? 0 : v;
        return;
    }
    case VaHeaderRule::Plain:
        if (key.d) data.*key.d = VaTextToD(value);
        else if (key.i) data.*key.i = VaConvert(key.conv, value);
        else if (key.u) data.*key.u = VaTextToU(value);
        return;
    }
}
