// The AvlInfo text of an approved vendor list, one state machine shared by
// the line counter and the parser:
//
//   header line\n
//   1,"PART-A"\n        flag (0 or 1), commas, a quoted name, a newline
//   0,,"PART-B"\n
//
// States: 0 header, 1 after the closing quote, 2 after a newline, 3 after
// the flag, 4 inside the name; end states 5 (a name was not stored), 6 (name
// too long, or the text ended inside a name), 7 (bad flag), 8 (syntax).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

constexpr int kAvlNameMax = 61;

enum AvlState : uint8_t {
    AVL_HEADER = 0,
    AVL_AFTER_QUOTE = 1,
    AVL_AFTER_NEWLINE = 2,
    AVL_AFTER_FLAG = 3,
    AVL_IN_NAME = 4,
    AVL_NOT_STORED = 5,
    AVL_TOO_LONG = 6,
    AVL_BAD_FLAG = 7,
    AVL_SYNTAX = 8,
};

// The state after character c in state s (an end state stays).
AvlState NextAVLInfoState(AvlState s, char c);
// The state at the end of the text in state s.
AvlState EndAVLInfoState(AvlState s);
// Whether a final state raises the syntax finding.
inline bool IsAVLInfoSyntaxError(AvlState s) { return s == AVL_TOO_LONG || s == AVL_BAD_FLAG || s == AVL_SYNTAX; }

// Walks text (length bytes); name gets each complete name (text, length) as
// its closing quote is read. The final state.
AvlState WalkAVLInfo(const char* text, size_t length, const std::function<void(const char*, size_t)>& name);
// Complete lines: a closing quote followed by a newline, or ending the text.
int CountAVLInfoEntries(const char* text, size_t length);
