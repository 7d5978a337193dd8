// The machine I/O register read. The base process reads five constant words
// (0x00100000, 0, 0, 0, 1; word 0 is the base type); the checker's module side
// points the read at its own area, whose word 0 is the module-id register.
#pragma once
#include <cstdint>

#include "zep/ErrRec.h"

constexpr uint16_t MACHINE_IO_READ = 80;

// With code 80 and a count of at least 4 copies count / 4 words of the area
// from word index on to out; any other code, a smaller count, or a run past the
// end of the area copies nothing. Always 1; rec is not used.
int ReadMachineIo(uint16_t code, uint32_t index, uint32_t count, uint32_t* out, ErrRec* rec);

// Makes words (count of them) the area that ReadMachineIo reads; null restores
// the base process's area. The caller keeps the words alive.
void MachineIoUseArea(const uint32_t* words, uint32_t count);
