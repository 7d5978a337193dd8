// Step lists of the download: a creator's steps, the vision steps of the
// production program. A list is data, one row per step in the order they
// run; RunSteps walks it.
//
// Adding a step: its operation, then its row in its list.
#pragma once
#include <cstddef>
#include <string_view>

#include "ChkTrace.h"
#include "KncJobApi.h"
#include "StepAnswer.h"
#include "zep/ErrRec.h"

// One step of Owner, run with the build's Args.
template <class Owner, class Args>
struct DownloadStep {
    const char* name;
    StepAnswer (Owner::*run)(const Args& args, ErrRec* rec);
    const char* failTrace;  // traced when the step fails
};

// Runs the steps in order: a failed step (or a row without an operation)
// traces its failure and ends the list with Failed; PassThrough ends it as it
// is; Done after the last step. A step after which the job source is lost
// fails: no later step reads or judges what was never read.
template <class Owner, class Args, size_t N>
StepAnswer RunSteps(Owner& owner, const DownloadStep<Owner, Args> (&steps)[N], const Args& args, ErrRec* rec)
{
    for (const DownloadStep<Owner, Args>& step : steps) {
        const StepAnswer answer = step.run ? (owner.*step.run)(args, rec) : StepAnswer::Failed;
        if (answer == StepAnswer::PassThrough && !KncJobSourceLost()) return answer;
        if (answer != StepAnswer::Done || KncJobSourceLost()) {
            ChkTrace(step.failTrace);
            return StepAnswer::Failed;
        }
    }
    return StepAnswer::Done;
}

// The first fault of a step list ("" when it has none): a step without a
// name, an operation or a failure trace, a name twice.
template <class Owner, class Args, size_t N>
std::string_view StepListFault(const DownloadStep<Owner, Args> (&steps)[N])
{
    for (size_t i = 0; i < N; ++i) {
        if (!steps[i].name || !*steps[i].name) return "a step without a name";
        if (!steps[i].run) return "a step without an operation";
        if (!steps[i].failTrace || !*steps[i].failTrace) return "a step without a failure trace";
        for (size_t j = 0; j < i; ++j)
            if (std::string_view(steps[j].name) == steps[i].name) return "a step listed twice";
    }
    return "";
}
