// The module-id register: word 0 of the module side's machine I/O area (four
// words). Module 1..8 bit-reversed into bits 22..25, side 1..7 bit-reversed
// into bits 29..31, bit 28 clear. The codes are tables; the decode looks
// them up.
#pragma once
#include <cstdint>

// Writes the register; a module outside 1..8 or a side outside 1..2 is taken as 1.
void SetModuleIdRegister(int module, int side);
// Decodes a register word: 1 with module and side, 0 when either code is unknown.
int DecodeModuleId(uint32_t word, uint32_t* module, uint32_t* side);
// Reads the register through the machine I/O read and decodes it.
int ReadModuleId(uint32_t* module, uint32_t* side);
// Points the machine I/O read at the module side's area.
void UseModuleIoArea();
uint32_t ModuleIdRegister();
