// The part-size rules of the parts camera as ordered rows: the first row whose
// case and camera match decides. One interpreter walks them.
#pragma once
#include <cstdint>

namespace partsize {

// What the rules look at, sizes in micrometres after enlargement.
struct Query {
    int append = 0;          // appended vision: 0 or not 0
    int moduleType = 0;      // 1 or 2
    int paired = 0;          // paired-module production
    int camera = 0;          // camera type 1
    int head = 0;            // head type 1
    int revision = 0;        // module revision
    uint32_t longSide = 0;   // L
    uint32_t shortSide = 0;  // S
    double pinLength = 0;
};

enum class Case : uint8_t { Any, NoAppend, PairK4, K4, K4OrK7, K7 };
enum class Cameras : uint8_t { Wide5, ET69, Side, ET62, ET61, Standard, WideGantry, Other };
enum class Limit : uint8_t {
    LongOnly,     // L <= a
    Both,         // L <= a and S <= b
    LongThenOr,   // L <= a, and L <= b or S <= c (text2 when L > a)
    PairHigh,     // L <= a and S <= b (text), pin length <= 0 (text2)
    W53ET62,      // not (head 8/17 and L > 28000) (text); L <= a, and L <= b or S <= c (text2)
    HRImgDivUS,   // the caller's own rule
    HighRes,      // the high-resolution rows with the module type's texts
};

struct Row {
    Case when;
    Cameras cameras;
    Limit limit;
    uint32_t a, b, c;
    const char* text;
    const char* text2;
};

// A high-resolution row: fails when its test holds; texts of module types 1, 2.
enum class HighResTest : uint8_t { W53Head, QYHead, LongOver, Rev0or1, Rev2Up, PinLength };
struct HighResRow {
    HighResTest test;
    const char* textK4;
    const char* textK7;
};

extern const Row kRows[];
extern const int kRowCount;
extern const HighResRow kHighResRows[];
extern const int kHighResRowCount;

struct Verdict {
    int fits;           // 1 fits, 0 not
    const char* trace;  // the failing row's text
    bool delegated;     // the answer is the caller's HRImgDivUS rule
};

bool CaseMatches(Case when, const Query& q);
bool CamerasMatch(Cameras cameras, const Query& q);
// The first matching row decides; no row: fits.
Verdict Evaluate(const Query& q);
Verdict EvaluateHighRes(const Query& q);

}  // namespace partsize
