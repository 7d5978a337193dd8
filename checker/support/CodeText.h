// Code-to-text converters: the names an operator knows for
// module, base, stage unit, head, camera and option codes, for report
// parameters.
//
// Every converter writes a zero-terminated text into the caller's buffer,
// which must hold kCodeTextSize characters (the longest text, "Turn off when
// raising", is 21 characters). A null buffer is left alone. An unknown code
// gives "Unknown" in some converters and "Unknow" in others, each as its
// table holds it. The converters keep no state, report and trace nothing.
#pragma once

#include <cstddef>
#include <cstdint>

// Size of a converter buffer: 21 characters and the terminator.
inline constexpr std::size_t kCodeTextSize = 22;

// (module kind 1, 2, 6 or 7; module revision).
void GetModuleModelText(int moduleKind, int moduleRevision, char* out);
// Base type: 1, 11, 21 "K4"; 2, 12, 22 "K7"; else "Unknown".
void GetBaseModelText(int baseType, char* out);
// Stage type (StageType1/StageType2 of a module).
void GetUnitModelText(int stageType, char* out);
void GetTapeWidthText(int tapeWidth, char* out);
void GetHeadModelText(int headType, char* out);
void GetHeadOptionText(int headOption, char* out);
// The head text; for head types 20 and 25 "%s(%s)" with the option text.
void GetHeadWithOptionText(int headType, int headOption, char* out);
void GetCameraTypeText(int cameraType, char* out);
void GetSideText(int side, char* out);
void GetYesNoText(int yesNo, char* out);
void GetConveyorText(int conveyor, char* out);
void GetSpeedText(int speed, char* out);
void GetSensorTypeText(int sensorType, char* out);
void GetNozzleKindText(int nozzleType, char* out);
void GetNoneStandardText(int code, char* out);

// These four take a 16-bit index and use index 0 when it is negative or
// above 2.
void GetPressureCtrlHeadText(int16_t index, char* out);
void GetPressureCtrlTypeText(int16_t index, char* out);
void GetAutoManualText(int16_t index, char* out);
void GetVacuumBreakText(int16_t index, char* out);

// 1 for the head types 301 and 305 ("XW7-74", "XW7-75"), else 0.
int IsInspHeadKindA(int headType);
// 1 for the head types 302, 303 and 304 ("XW8-75", "XW8-74", "XW8-35"), else 0.
int IsInspHeadKindB(int headType);
// 1 for the module revision 49 ("K7-9u"), else 0.
int IsModuleKind49(int moduleRevision);
