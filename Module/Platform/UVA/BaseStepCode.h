// Step codes of the base start and stop, and what the caller sees of them:
// SetBaseError puts {stage word, MapBaseStepCode(step)} into the caller's record.
#pragma once
#include <cstdint>
#include <span>

#include "zep/ErrRec.h"

constexpr uint32_t VZB_STEP_NO_ZEPBASE = 0x1003;
constexpr uint32_t VZB_STEP_NO_OBJECT = 0x3001;
constexpr uint32_t VZB_STEP_NO_EVENTS = 0x3002;
constexpr uint32_t VZB_STEP_PLATFORM = 0x3003;
constexpr uint32_t VZB_STEP_ERREXIT = 0x4001;
constexpr uint32_t VZB_STEP_TIMEOUT = 0x4002;
constexpr uint32_t VZB_STEP_STOP = 0x5001;

// One row: step codes first..last map to detail.
struct BaseStepRow {
    uint32_t first;
    uint32_t last;
    uint32_t detail;
};
std::span<const BaseStepRow> BaseStepTable();

// The detail of a step code; 0x9000 for a code not in the table.
uint32_t MapBaseStepCode(uint32_t step);
// clear 1: {0, 0}. Stage 0..3: {0x1000 * (stage + 1), MapBaseStepCode(step)};
// another stage: {0x9000, step}.
void SetBaseError(uint32_t step, int stage, ErrRec* rec, int clear);
