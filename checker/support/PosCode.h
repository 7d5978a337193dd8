// Position codes of feeders and tray positions: decoding a
// position code into a stage index and a slot index of the stage, the
// position group of a slot, the unit position of a slot and the slot gaps
// of the tray units.
//
// Position code (the FeederID of a feeder record):
//   module * 10000 + stage * 1000 + position number (stage 1 or 2).
// Position numbers: 1..45 feeder slots; 101..142 "BQ-R"; 201..210 "BQ-D(A)";
// 301..310 "BQ-D(B)"; 401..406, 501..506, 601..606 "BJD(A/B/C)"; 701..710,
// 801..810 "BJR(A/B)"; 901..948 the unit of the 900 range.
// Position group (the UnitPosID of a feeder record): 0 feeder slots, 1..8 the
// hundreds digit; 9, 10, 11, 12, 15, 16 for the units of the 900 range.
//
// Stage type = StageType1 or StageType2 of the module; slot = 0-based slot
// index of the stage (feeder slots and unit positions in one numbering).
// The functions keep no state and report nothing; a position that does not
// fit gives -1 (slot, stage, side, group) or 0 from the predicates.
#pragma once

#include <cstdint>

// out = (code % 10000) / 1000 - 1: 0 for stage 1, 1 for stage 2.
void GetPosCodeStage(int32_t code, int16_t* out);

// 1 when the position number (code % 10000 % 1000) is 1..45. The first
// argument is not used.
int IsFeederSlotCode(int unused, int32_t code);

// group 9: side 0 for 901..924, 1 for 925..948; group 10: 0 for 901..912,
// 1 for 913..924; any other code or group: -1.
void GetTrayPosSide(int16_t group, int32_t code, int16_t* side);

// Types 6 and 20: 48..56 -> slot - 10; types 8 and 9: 42..54 -> slot - 6;
// otherwise unchanged.
int16_t PackSlotNo(int16_t stageType, int16_t slot);
// Types 6 and 20: 38..46 -> slot + 10; types 8 and 9: 36..48 -> slot + 6;
// otherwise unchanged.
int16_t UnpackSlotNo(int16_t stageType, int16_t slot);

// ((b % 10) + a * 4096 + (b / 10) * 16) * 256 + c, a and b taken as 16-bit.
int32_t MakePosKey(int16_t a, int16_t b, int32_t c);

// The slot of a feeder slot index with its sub-slot.
int16_t GetSubSlotIndex(int16_t stageType, int16_t index, int16_t subSlot);

// The position group of a slot of a stage type; -1 when it has none.
int16_t GetPosGroup(int16_t stageType, int16_t slot);

// (location, number, sub-number) of a unit slot. 1 when written; 0 and
// nothing written when the stage type has no such slot. Null outputs are
// skipped.
int GetUnitSlotPosition(int16_t stageType, int16_t slot, int16_t* location,
                        int16_t* number, int16_t* subNumber);

// 1 when the stage type has no such unit slot, else 0.
int IsInvalidSlotForUnit(int16_t stageType, int16_t slot);

// Generic decoder: stage index and slot index of a position code. Either
// output may be null.
void DecodePosCode(int16_t stageType, int16_t unitPosId, int32_t code, int16_t subSlot,
                   int16_t* stage, int16_t* slot);

// The decoders of the stage types with a unit of their own.
void DecodePosCodeType6(int16_t stageType, int16_t unitPosId, int32_t code, int16_t subSlot,
                        int16_t* stage, int16_t* slot);
void DecodePosCodeType7(int16_t stageType, int16_t unitPosId, int32_t code, int16_t subSlot,
                        int16_t* stage, int16_t* slot);
void DecodePosCodeType8(int16_t stageType, int16_t unitPosId, int32_t code, int16_t subSlot,
                        int16_t* stage, int16_t* slot);
void DecodePosCodeType1001(int16_t stageType, int16_t unitPosId, int32_t code, int16_t subSlot,
                           int16_t* stage, int16_t* slot);
// The decoder of the stage type: types 6, 20 -> Type6; 7 -> Type7; 8, 9 ->
// Type8; 1001, 1002 -> Type1001. Any other stage type: the stage as
// DecodePosCode and the slot -1.
void DecodeSpecialUnitPosCode(int16_t stageType, int16_t unitPosId, int32_t code,
                              int16_t subSlot, int16_t* stage, int16_t* slot);
// DecodeSpecialUnitPosCode for the types 6, 20, 7, 8, 9, 1001, 1002,
// DecodePosCode for all others.
void DecodeUnitPosCode(int16_t stageType, int16_t unitPosId, int32_t code, int16_t subSlot,
                       int16_t* stage, int16_t* slot);

// The slot of a bare three-digit position number; nothing when out is null.
void GetSlotIndexFromPosNo(int16_t stageType, int16_t unitPosId, int16_t posNo,
                           int16_t subSlot, int16_t* slot);
