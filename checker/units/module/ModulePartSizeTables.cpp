/*
 * Holds the rule tables of the part-size pass and the lookups that find a row in them. Each lookup
 * scans its table top to bottom and takes the first row whose lists match, so row order decides
 * precedence and catch-all rows sit last. A list whose first entry is 0 counts as empty and
 * matches anything, which is why class 0 and camera 0 are written and looked up as 99.
 */
#include "ModulePartSizeTables.h"

#include <cstdlib>

namespace modulechecks {

namespace {
// Head 21 is the only row whose second height (1.0) differs from its height (3.0), so the pass
// tests 1.0 first for it.
const HeadPartLimitRow kHeadPartLimits[] = {
    {{1, 7, 9, 12, 26}, 5.0, 3.0, 3.0, false},
    {{2}, 7.5, 6.5, 6.5, false},
    {{3}, 38.0, 13.0, 13.0, false},
    {{4, 8, 16, 17, 20, 25}, 74.0, 25.4, 25.4, false},
    {{5, 10, 19}, 15.0, 6.5, 6.5, false},
    {{6}, 74.0, 25.4, 25.4, true},
    {{11, 18}, 38.0, 6.5, 6.5, false},
    {{13}, 45.0, 13.0, 13.0, false},
    {{15}, 2.61, 2.0, 2.0, false},
    {{21}, 2.0, 3.0, 1.0, false},
};

// Camera types that are their own class; type 8 is absent, so CameraClassOf gives -1 for it.
const CodeList kClassedCameras{1, 2, 3, 4, 5, 6, 7, 9, 10, 11};

// A list whose first entry is 0 is empty and accepts every code.
bool InOrEmpty(const CodeList& list, int code) { return list.v[0] == 0 || list.Has(code); }
}  // namespace

const HeadPartLimitRow* HeadPartLimitsOf(int16_t headType)
{
    // The first row naming the head wins; a head in no row gives null.
    for (const HeadPartLimitRow& r : kHeadPartLimits)
        if (r.heads.Has(headType)) return &r;
    return nullptr;
}

int CameraClassOf(int16_t cameraType)
{
    // 0 and -1 both mean class 0.
    if (cameraType == 0 || cameraType == -1) return 0;
    return kClassedCameras.Has(cameraType) ? cameraType : -1;
}

// Class 0 is a real class: a list holding it is written with the marker
// class 99 first, so that the list does not end at once.
constexpr int kC0 = 99;

// Row order matters: for class 5 on heads 20 and 25, tool 1 takes the LongBeyond row, kinds other
// than 1 to 3 the Never row, tool 3 the small-part predicate that falls through to Remaining, and
// tool 2 matches none of those and also reaches Remaining.
const SizeRow kClassSizeRows[] = {
    {{kC0, 6, 9, 10}, {}, {}, false, SizeRule::HeadRule, 0, 0, 0},
    {{1}, {}, {}, false, SizeRule::LongShort, 150.0, 35.0, 0},
    {{2}, {}, {}, false, SizeRule::LongShort, 22.5, 12.0, 0},
    {{3}, {4, 8, 16, 17}, {}, false, SizeRule::Class3Large, 57.0, 7.0, 0},
    {{3}, {5, 10, 19}, {}, false, SizeRule::LongMax, 10.0, 0, 0},
    {{3}, {}, {}, false, SizeRule::Always, 0, 0, 0},
    {{4}, {4, 8, 16, 17}, {}, false, SizeRule::XY, 25.0, 25.0, 0},
    {{4}, {5}, {}, false, SizeRule::XY, 15.0, 15.0, 0},
    {{4}, {10, 19}, {}, false, SizeRule::Type10, 0, 0, 0},
    {{4}, {}, {}, false, SizeRule::Always, 0, 0, 0},
    {{5}, {3, 11, 18}, {}, false, SizeRule::LongMaxL, 0, 0, 0},
    {{5}, {4, 6, 8, 16, 17}, {}, false, SizeRule::LongBeyond, 180.0, 32.0, -1},
    {{5}, {20, 25}, {1}, false, SizeRule::LongBeyond, 100.0, 32.0, -1},
    {{5}, {20, 25}, {1, 2, 3}, true, SizeRule::Never, 0, 0, 0},
    {{5}, {20, 25}, {3}, false, SizeRule::PartSizeElseNext, 0, 0, 0},
    {{5}, {12}, {}, false, SizeRule::PartSizeElseNext, 0, 0, 0},
    {{5}, {}, {}, false, SizeRule::Remaining, 0, 0, 0},
    {{7, 11}, {4, 16}, {}, false, SizeRule::LongBeyond, 121.5, 28.0, 48.0},
    {{7, 11}, {8, 17}, {}, false, SizeRule::LongMax, 28.0, 0, 0},
    {{7, 11}, {5}, {}, false, SizeRule::LongMax, 15.0, 0, 0},
    {{7, 11}, {10, 19}, {}, false, SizeRule::Type10, 0, 0, 0},
    {{7, 11}, {}, {}, false, SizeRule::Always, 0, 0, 0},
    {{}, {}, {}, false, SizeRule::Never, 0, 0, 0},
};
const int kClassSizeRowCount = sizeof kClassSizeRows / sizeof kClassSizeRows[0];

// Reached only through HeadRule, for classes 0, 6, 9 and 10; heads 20 and 25 with a tool kind
// other than 1 to 3 stop at the Never row before the last row.
const SizeRow kHeadSizeRows[] = {
    {{}, {4, 6, 8, 16, 17}, {}, false, SizeRule::LongBeyond, 180.0, 32.0, -1},
    {{}, {20, 25}, {1}, false, SizeRule::LongBeyond, 100.0, 32.0, -1},
    {{}, {20, 25}, {2}, false, SizeRule::LongMaxL, 0, 0, 0},
    {{}, {20, 25}, {3}, false, SizeRule::Type20ElseOffset, 0, 0, 0},
    {{}, {20, 25}, {}, false, SizeRule::Never, 0, 0, 0},
    {{}, {1, 7, 9, 12, 26}, {}, false, SizeRule::PartSizeElseNext, 0, 0, 0},
    {{}, {10, 19}, {}, false, SizeRule::Type10, 0, 0, 0},
    {{}, {15}, {}, false, SizeRule::Type15ElseNext, 0, 0, 0},
    {{}, {}, {}, false, SizeRule::LongMaxL, 0, 0, 0},
};
const int kHeadSizeRowCount = sizeof kHeadSizeRows / sizeof kHeadSizeRows[0];

bool SizeRowMatches(const SizeRow& row, int cls, int16_t head, int tool)
{
    // Class 0 is looked up as the marker so that it can match a list.
    const int c = cls == 0 ? kC0 : cls;
    if (!InOrEmpty(row.classes, c) || !InOrEmpty(row.heads, head)) return false;
    if (row.tools.v[0] == 0) return true;
    // With toolsNotIn the row matches tools outside the list instead.
    return row.tools.Has(tool) != row.toolsNotIn;
}

namespace {
// Classes 0, 5, 6, 9 and 10 share the first four rows; the final row, with every list empty,
// catches each remaining case.
const SizeReportRow kSizeReports[] = {
    {{kC0, 5, 6, 9, 10}, {20, 25}, {1}, SizeValue::LPrime, 0, 100.0, 32.0, "ALL"},
    {{kC0, 5, 6, 9, 10}, {20, 25}, {}, SizeValue::LPrime, 0, 100.0, 32.0, "ONE"},
    {{kC0, 5, 6, 9, 10}, {4, 6, 8, 16, 17}, {}, SizeValue::LPrime, 0, 180.0, 32.0, "ALL"},
    {{kC0, 5, 6, 9, 10}, {}, {}, SizeValue::LPrime, 0, 180.0, 32.0, "ONE"},
    {{1}, {}, {}, SizeValue::LPrime, 0, 150.0, 35.0, "ONE"},
    {{2}, {}, {}, SizeValue::LPrime, 0, 22.5, 12.0, "ONE"},
    {{3}, {4, 8, 16, 17}, {}, SizeValue::ByRevision, 0, 57.0, 7.0, "ALL"},
    {{3}, {}, {}, SizeValue::Value, 10.0, 10.0, 10.0, "ONE"},
    {{4}, {4, 16}, {}, SizeValue::LPrime, 0, 25.0, 25.0, "ONE"},
    {{4}, {5}, {}, SizeValue::LPrime, 0, 15.0, 15.0, "ONE"},
    {{4}, {}, {}, SizeValue::LPrime, 0, 0, 0, "ONE"},
    {{7, 11}, {4, 16}, {}, SizeValue::Value, 48.0, 121.5, 28.0, "ALL"},
    {{7, 11}, {8, 17}, {}, SizeValue::Value, 28.0, 28.0, 28.0, "ONE"},
    {{7, 11}, {5}, {}, SizeValue::Value, 15.0, 15.0, 15.0, "ONE"},
    {{7, 11}, {}, {}, SizeValue::LPrime, 0, 0, 0, "ONE"},
    {{}, {}, {}, SizeValue::LPrime, 0, 0, 0, ""},
};

// The head list must name the head; an empty tool or class list takes any.
const HeadGroupRow kHeadGroups[] = {
    {{1, 7, 9, 12, 26}, {}, {}, GroupTest::PartSize, "W73", 7.6, 6.0},
    {{20, 25}, {3}, {}, GroupTest::PartSize, "W73", 7.6, 6.0},
    {{10, 19}, {}, {kC0, 4, 6, 7, 9, 10, 11}, GroupTest::Type10, "Y56", 21.5, 16.0},
    {{15}, {}, {}, GroupTest::Type15, "W36", 3.69, 3.2},
};

struct DiagonalLimitRow {
    CodeList cameras;
    double limit;
};
// Camera 0 is looked up as 99; unlisted cameras such as 2 and 8 give 0, so no 45-degree size test.
const DiagonalLimitRow kDiagonalLimits[] = {
    {{99, 5, 9}, 26.8}, {{1}, 24.7}, {{3}, 6.3}, {{4}, 17.6}, {{6, 10}, 36.0}, {{7, 11}, 19.7},
};

// Columns: the largest allowed side, then the two least sides a pair part must reach in either
// orientation.
const PairPartRow kPairParts[] = {
    {{8, 17}, 28.0, 1.6, 0.8},
    {{10, 19}, 15.0, 0.4, 0.2},
};
}  // namespace

const SizeReportRow& SizeReportOf(int cls, int16_t head, int tool)
{
    const int c = cls == 0 ? kC0 : cls;
    for (const SizeReportRow& r : kSizeReports)
        if (InOrEmpty(r.classes, c) && InOrEmpty(r.heads, head) && InOrEmpty(r.tools, tool)) return r;
    // Every lookup reaches the last row, whose lists are all empty, so the abort is not reached
    // with this table.
    std::abort();  // the last row takes every class (tested)
}

const HeadGroupRow* HeadGroupOf(int cls, int16_t head, int tool)
{
    const int c = cls == 0 ? kC0 : cls;
    for (const HeadGroupRow& r : kHeadGroups)
        if (r.heads.Has(head) && InOrEmpty(r.tools, tool) && InOrEmpty(r.classes, c)) return &r;
    return nullptr;
}

double DiagonalSupplyLimit(int16_t cameraType)
{
    // Camera 0 becomes 99 as in the class tables, so the first row covers it.
    const int c = cameraType == 0 ? 99 : cameraType;
    for (const DiagonalLimitRow& r : kDiagonalLimits)
        if (r.cameras.Has(c)) return r.limit;
    return 0;
}

const PairPartRow* PairPartsOf(int16_t headType)
{
    for (const PairPartRow& r : kPairParts)
        if (r.heads.Has(headType)) return &r;
    return nullptr;
}

}  // namespace modulechecks
