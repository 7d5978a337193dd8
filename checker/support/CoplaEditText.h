// Coplanarity editor text: the one-line "PIF,key,value,..." text
// that a coplanarity editor produced for a part shape, parsed into a
// CoplanarityEditorRec, and the range rules of its 39 item kinds.
//
// The part shape unit hands a non-empty text to
// ParseCoplanarityEditorText; the coplanarity part checks (// PriSetCoplanarityEditor) ask CheckCoplanarityEditorRange for each item
// kind 0..38 and report what it finds. Nothing here reports or traces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Findings.h"

// The lists hold at most this many entries; further ones are read, not kept.
inline constexpr int kCoplaListMax = 50;
// The parser works on a copy of at most this many characters of the text.
inline constexpr std::size_t kCoplaTextMax = 1023;
// Number of item kinds of CheckCoplanarityEditorRange (0..38).
inline constexpr int kCoplaItemKindCount = 39;
// Size of the value text buffer: "%ld" of any 32-bit value and the terminator.
inline constexpr std::size_t kCoplaValueTextSize = 12;

struct CoplaBumpXY {  // bx%d, by%d
    int16_t bx = 0;
    int16_t by = 0;
};

struct CoplaAreaAB {  // xa%d, ya%d, xb%d, yb%d
    int16_t xa = 0;
    int16_t ya = 0;
    int16_t xb = 0;
    int16_t yb = 0;
};

struct CoplaAreaCD {  // xc%d, yc%d, xd%d, yd%d
    int8_t xc = 0;
    int16_t yc = 0;
    int8_t xd = 0;
    int16_t yd = 0;
};

// One per part shape; fields in the order and widths of the text. Values are
// whole numbers as the text gives them, cut to the width of their field.
struct CoplanarityEditorRec {
    int16_t ShapeNo = 0;  // part shape index + 1
    int8_t ptp = 0;       // 1, 3, 4: the xc/yc/xd/yd groups are present
    int8_t pch = 0;
    int32_t psx = 0;      // also bounds sx1 and sx2
    int32_t psy = 0;      // also bounds sy1 and sy2
    int32_t cex = 0;
    int32_t cey = 0;
    int32_t cpx = 0;
    int32_t cpy = 0;
    int16_t cnx = 0;      // cpx is checked only when cnx > 1
    int16_t cny = 0;      // cpy is checked only when cny > 1
    int32_t csx = 0;
    int32_t csy = 0;
    int16_t lsp = 0;
    int16_t cbn = 0;      // number of bx/by pairs
    CoplaBumpXY bxy[kCoplaListMax];
    int16_t ban = 0;      // number of xa/ya/xb/yb groups
    CoplaAreaAB ab[kCoplaListMax];
    int16_t bbn = 0;      // number of xc/yc/xd/yd groups
    CoplaAreaCD cd[kCoplaListMax];
    int32_t cxy = 0;
    int16_t ccp = 0;
    int16_t tcd = 0;
    int16_t dlv = 0;
    int8_t lpw = 0;
    int8_t agc = 0;
    int32_t sx1 = 0;      // within plus or minus half of psx
    int32_t sx2 = 0;
    int32_t sy1 = 0;      // within plus or minus half of psy
    int32_t sy2 = 0;
    int16_t cbz = 0;
    int16_t cbp = 0;
};

// The tokens of a text: "," is the only separator and empty fields between
// two commas do not count (strtok's way, with its state made explicit).
class PifTokenizer {
public:
    explicit PifTokenizer(std::string_view text) : text_(text) {}
    // The next token; false when there is none.
    bool Next(std::string_view* token);

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// Takes the next token, which must equal key exactly (case-sensitive), and
// the token after it as the value. 1 when both are there and the key fits,
// else 0.
int GetPifToken(PifTokenizer& tokens, std::string_view key, std::string_view* value);

// Parses text into rec for the part shape shapeIndex:
//  - an empty (or null) text: 1, the record untouched;
//  - a text in the editor's form (kGrammar): 1;
//  - any other text: 0, with the record filled up to the first mismatch.
// The text is read up to its terminator, at most kCoplaTextMax characters
// (a longer text is cut). A null rec gives 0.
int ParseCoplanarityEditorText(CoplanarityEditorRec* rec, int shapeIndex, const char* text);
// The same for a text given with its length (embedded zeros end it).
int ParseCoplanarityEditorText(CoplanarityEditorRec* rec, int shapeIndex, std::string_view text);

// Range rule of item kind 0..38: 0 when the item is in
// range or not checked (and for a kind outside 0..38); else 2 above or 3
// below the range, with *code the error code (Finding::ShapeCoplaPartNo .. Finding::ShapeCoplaOffsetAmount) and
// valueText the offending value ("%ld" for 32-bit items, "%d" for the
// others; at least kCoplaValueTextSize characters). The outputs are written
// only when the result is not 0; null outputs are skipped. A null rec gives 0.
int CheckCoplanarityEditorRange(const CoplanarityEditorRec* rec, int kind, Finding::Code* code,
                                char* valueText);
