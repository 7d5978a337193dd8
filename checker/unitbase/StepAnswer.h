// The answer of a download step: a creator's step, or a unit's create
// operation that such a step calls. Values as the operations answer them.
#pragma once

enum class StepAnswer : int {
    Done = 0,         // built (faults found on the way are reported); go on
    Failed = -1,      // the download ends
    PassThrough = 5,  // the module is passed through without checks
};

// Done for 1, Failed for 0: the answer of a step that answers 1 or 0.
constexpr StepAnswer StepAnswerOf(int ok) { return ok ? StepAnswer::Done : StepAnswer::Failed; }
