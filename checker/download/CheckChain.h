// The fixed chain of checks a downloaded program undergoes, as data: one row
// per step in the order they run, walked by RunCheckChain.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "zep/ErrRec.h"

namespace checkchain {

// What the chain does with a step's answer.
enum class Use : uint8_t {
    Tested,       // 0 stops the chain
    NotUsed,      // runs and reports; its answer is dropped
    ChainResult,  // the chain's answer
};

// How a step sees the chain's flag.
enum class Flag : uint8_t {
    None,
    OnlyWith0,  // runs only when the flag is 0
    PassOn,     // gets the flag as its first argument
};

// A step's check on the units of a unit index.
using Check = int (*)(int unitIndex, int flag, ErrRec* rec);

struct Row {
    int step;
    const char* operation;
    Use use;
    Flag flag;
    Check check;
};

extern const Row kRows[];
extern const size_t kRowCount;

// The first fault of a chain table ("" when it has none): a row without an
// operation or a check, a step number out of order.
std::string_view ChainTableFault(const Row* rows, size_t count);

// Walks rows for a unit index: clears rec, runs each row, stops at a tested
// step that answers 0 (0, with that step's record). The answer of the last
// step otherwise; a table with a fault runs nothing and answers 0. onStep
// (tests) sees every step that runs.
int RunCheckChain(const Row* rows, size_t count, int unitIndex, int flag, ErrRec* rec,
                  void (*onStep)(const Row&, void*) = nullptr, void* context = nullptr);

}  // namespace checkchain
