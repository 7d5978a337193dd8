#include "AvlInfoText.h"

namespace {

enum CharClass : uint8_t { kNewline, kComma, kQuote, kOther };

CharClass ClassOf(char c)
{
    if (c == '\n') return kNewline;
    if (c == ',') return kComma;
    if (c == '"') return kQuote;
    return kOther;
}

// Transitions of the working states 0..4 by character class.
constexpr AvlState kNext[5][4] = {
    //            newline            comma             quote             other
    /* 0 */ {AVL_AFTER_NEWLINE, AVL_HEADER, AVL_HEADER, AVL_HEADER},
    /* 1 */ {AVL_AFTER_NEWLINE, AVL_SYNTAX, AVL_SYNTAX, AVL_SYNTAX},
    /* 2 */ {AVL_AFTER_FLAG, AVL_AFTER_FLAG, AVL_AFTER_FLAG, AVL_AFTER_FLAG},
    /* 3 */ {AVL_SYNTAX, AVL_AFTER_FLAG, AVL_IN_NAME, AVL_SYNTAX},
    /* 4 */ {AVL_IN_NAME, AVL_IN_NAME, AVL_AFTER_QUOTE, AVL_IN_NAME},
};
// The state at the end of the text, by working state.
constexpr AvlState kEnd[5] = {AVL_SYNTAX, AVL_AFTER_QUOTE, AVL_AFTER_NEWLINE, AVL_SYNTAX, AVL_TOO_LONG};

}  // namespace

AvlState NextAVLInfoState(AvlState s, char c)
{
    if (s > AVL_IN_NAME) return s;
    if (s == AVL_AFTER_NEWLINE) {
        // The flag: its decimal value (a non-digit reads as 0) must be 0 or 1.
        const int flag = c >= '0' && c <= '9' ? c - '0' : 0;
        if (flag > 1) return AVL_BAD_FLAG;
    }
    return kNext[s][ClassOf(c)];
}

AvlState EndAVLInfoState(AvlState s) { return s > AVL_IN_NAME ? s : kEnd[s]; }

namespace {

// The one walk of the text: name gets each name as its closing quote is
// read, line each line complete with its newline; a name longer than its
// field ends the walk.
template <class Name, class Line>
AvlState Walk(const char* text, size_t length, Name name, Line line)
{
    AvlState s = AVL_HEADER;
    size_t start = 0;
    for (size_t i = 0; text && i < length; ++i) {
        const AvlState next = NextAVLInfoState(s, text[i]);
        if (next == AVL_IN_NAME && s == AVL_AFTER_FLAG) start = i + 1;
        if (next == AVL_IN_NAME && i + 1 - start > kAvlNameMax) return AVL_TOO_LONG;
        if (next == AVL_AFTER_QUOTE && s == AVL_IN_NAME) name(text + start, i - start);
        if (next == AVL_AFTER_NEWLINE && s == AVL_AFTER_QUOTE) line();
        s = next;
        if (s > AVL_IN_NAME) return s;
    }
    return EndAVLInfoState(s);
}

}  // namespace

AvlState WalkAVLInfo(const char* text, size_t length, const std::function<void(const char*, size_t)>& name)
{
    return Walk(text, length, [&](const char* n, size_t size) { if (name) name(n, size); }, [] {});
}

int CountAVLInfoEntries(const char* text, size_t length)
{
    int count = 0;
    // A last line that ends right after its closing quote is complete.
    if (Walk(text, length, [](const char*, size_t) {}, [&] { ++count; }) == AVL_AFTER_QUOTE) ++count;
    return count;
}
