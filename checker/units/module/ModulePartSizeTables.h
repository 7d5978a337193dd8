// The rules of the part-size pass as data: the head limits, the size rules
// by camera class and the head rule, the parameters of the size report, the
// head groups, the limits of parts supplied at 45 degrees and the pair-part
// sizes. One interpreter walks each table.
#pragma once
#include <cstdint>

#include "ModuleCheckTables.h"

namespace modulechecks {

// Size, height and second height limit of a head type (mm).
struct HeadPartLimitRow {
    CodeList heads;
    double size, height, height2;
    bool inch15;  // height 38.1 on a module that supports 1.5-inch parts
};
// The row of a head type; null: nothing is checked.
const HeadPartLimitRow* HeadPartLimitsOf(int16_t headType);

// The camera class of a camera type on a module of kind 1 or 2; -1: none
// (the pass ends without a test).
int CameraClassOf(int16_t cameraType);

// How a size row decides.
enum class SizeRule : uint8_t {
    HeadRule,          // the head rule table
    LongShort,         // long <= a and short <= b
    LongBeyond,        // long <= a and (long <= c, or L' when c < 0, or short <= b)
    LongMax,           // long <= a
    LongMaxL,          // long <= L'
    XY,                // X <= a and Y <= b
    Class3Large,       // past 15.3 (revision below 2) or 25.0: long <= a and short <= b
    Type10,            // the wide-head size predicate
    PartSizeElseNext,  // the small-part predicate passes, else the next row decides
    Type15ElseNext,    // the W36 predicate passes, else the next row decides
    Type20ElseOffset,  // the auto-tool predicate, else with offsets for an odd holder
    Remaining,         // long and short within L' and 74
    Always,
    Never,
};

// classes: empty for every class; heads: empty for every head; tools: the
// tool kinds (toolsNotIn: any other tool kind), empty for any.
struct SizeRow {
    CodeList classes;
    CodeList heads;
    CodeList tools;
    bool toolsNotIn;
    SizeRule rule;
    double a, b, c;
};
extern const SizeRow kClassSizeRows[];
extern const int kClassSizeRowCount;
extern const SizeRow kHeadSizeRows[];
extern const int kHeadSizeRowCount;
bool SizeRowMatches(const SizeRow& row, int cls, int16_t head, int tool);

// Parameters 9 to 12 of the size report.
enum class SizeValue : uint8_t { LPrime, Value, ByRevision };
struct SizeReportRow {
    CodeList classes;  // empty: every class
    CodeList heads;
    CodeList tools;
    SizeValue value;
    double p9, p10, p11;
    const char* p12;
};
const SizeReportRow& SizeReportOf(int cls, int16_t head, int tool);

// Head groups of parameters 13 to 15.
enum class GroupTest : uint8_t { PartSize, Type10, Type15 };
struct HeadGroupRow {
    CodeList heads;
    CodeList tools;
    CodeList classes;  // empty: every class
    GroupTest test;
    const char* text;
    double diagonal, longSide;
};
const HeadGroupRow* HeadGroupOf(int cls, int16_t head, int tool);

// The 45-degree limit of a camera type; 0: none.
double DiagonalSupplyLimit(int16_t cameraType);

// Pair-part sizes of a head type; null: not supported.
struct PairPartRow {
    CodeList heads;
    double within, first, second;
};
const PairPartRow* PairPartsOf(int16_t headType);

}  // namespace modulechecks
