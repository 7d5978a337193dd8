// The floor of a check: every record of a job received once through the
// host's record functions, called through the pointers a checker resolves.
#pragma once
#include "JobGenerator.h"

namespace zep::bench {

using Resolver = void* (*)(const char* name);

// Opens every section of every block of job (the host serves it), takes its
// record count, walks its records from the first and reads every item of each
// record by name, and closes it: UxKncMOpen, UxKncMLast, UxKncMFirst,
// UxKncMGetValue, UxKncMNext, UxKncMClose. Counts what it received: the
// sections opened, the records visited and the items answered. False when a
// function cannot be resolved or a section does not open.
bool WalkRecords(const zep::host::JobFile& job, Resolver resolve, JobCounts& out);

}  // namespace zep::bench
