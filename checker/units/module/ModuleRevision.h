// Module type codes of a job, the module revision predicates and the head
// predicates.
#pragma once
#include <cstdint>

// The job's module type code (the ModuleType item) as machine module type
// and revision code. 0 only when an out pointer is null.
int ConvertModuleTypeMarvoToMachine(int16_t code, int16_t* type, int16_t* revision);

// The module type code of a machine module type and revision code, into
// *out: the code of a known pair, the type itself (1 or 2) for another
// revision, 0 for another type. Answers the revision, or the code written
// for an unknown revision of type 1 or 2.
int ModuleTypeCodeOf(int16_t type, int16_t revision, int* out);

// 1 at the first entry of list equal to value; 0 at the end marker -1 or
// after 12 entries.
int IsModuleRevInList(int16_t value, const int16_t* list);

int IsModuleRev0or1(int16_t revision);
int IsModuleRev1(int16_t revision);
int IsModuleRev2to4(int16_t revision);
int IsModuleRev3(int16_t revision);
int IsModuleRev4or6(int16_t revision);
int IsModuleRev7(int16_t revision);
int IsModuleRev8(int16_t revision);
int IsModuleRev2456(int16_t revision);
int IsModuleRev257(int16_t revision);
int IsModuleRev12578(int16_t revision);
int IsModuleRev5to8or49(int16_t revision);

// 1 for the multi-tool heads 20 and 25 (their tools come from the tool
// set-up, their download takes its own road), else 0.
int IsMultiToolHead(int16_t headType);
