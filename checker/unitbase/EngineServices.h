// What units, creators and the production program ask of the check engine.
// Declared here so that they include nothing above them; the engine defines them.
#pragma once
#include "ReportParams.h"
#include "zep/ErrRec.h"

// Counts the finding in rec and prints its report; the record is cleared.
void RaiseErrorReport(ErrRec* rec, ReportParams params);
// *out := the 1-based number of the module under check.
void GetEngineModuleNo(int* out);
// *code := the pair position code of the module under check (unit index of
// its job area).
void GetEnginePairShiftPos(int unitIndex, int* code);
// 1 when the job area is not the last job area of the run (the lane checks
// of the run's last one compare the lanes).
int EngineIsNotLastCheckedJob(int jobArea);
// Prints "OK" when the module's checks so far found nothing.
void EnginePrintOkIfNoError();
// Sets the module error counter to 0 and prints the dual or triple title of
// the lane comparisons.
void EngineStartLaneComparisons();
// The host's cancel poll: 1 = stop the run.
int EngineIsCancel();
