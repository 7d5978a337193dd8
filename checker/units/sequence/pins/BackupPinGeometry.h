// Where backup pins may stand: the pin kind of a module, the panel class and
// capacity, the widths of each pin kind, the prohibited Y bands, the machine
// coordinates and the report axis by panel rotation. Each is a table below
// walked by one function; all positions in millimetres.
#pragma once
#include <cstdint>

#include "Findings.h"

constexpr double kPinTolerance = 0.00049;
constexpr double kPinFarBand = 18.0;  // F: the band at the far conveyor side
constexpr double kPinEdgeMargin = 2.0;
constexpr double kPinMinDistanceSq = 400.0;  // 20 mm apart
constexpr int kPinYBands = 5;

// ---- Pin kind, panel class, capacity ------------------------------------------

// The pin kind of a module (machine kind code 0..10); -1 for a module kind or
// type that carries no pins.
int BackupPinKind(uint32_t moduleKind, int16_t moduleType, int16_t revision);
// Panel class 1 (narrow) or 0 from the panel width across the conveyor.
int BackupPinPanelClass(double across, int16_t revision, int specialValue6);
// Pins a module can hold; 0 for a module kind without pins.
int BackupPinCapacity(uint32_t moduleKind, int panelClass);

// ---- Widths of a pin kind ----------------------------------------------------------

// Which half a module of a pair takes, from the pair-shift position code.
enum class PinPairSide : uint8_t { Odd, OneOrFive, None };

struct PinKindProfile {
    int8_t kind;
    PinPairSide pairSide;
    bool pairedSelection;  // false: ownership ignores paired production
    bool pairedCheck;      // false: the X range is checked as a single module
    double LW, RW, RWHeadA;  // single-module widths (RWHeadA: heads 301/305)
    double UL, UR, UW, UWHeadA;  // paired inner distances and width
    double P, W2;  // paired near-conveyor inner distance and width (0: no near zone)
    double N;  // near band
    double band2MinD, band2Lo, band2Hi;  // band 2 when D > band2MinD (hi 0: none)
    bool band2Single;  // band 2 apart from the far band warns only (single conveyor)
};

// The profile of a pin kind; null for an unknown kind.
const PinKindProfile* BackupPinProfile(int kind);
// 1 when this module takes the half left of the centre (side 1), else 0.
int BackupPinPairSide(const PinKindProfile& p, int shiftCode);
// Y limit of the near-conveyor zone for a panel width D.
double BackupPinNearStep(double D);

// Whether a global pin at position `along` on a panel of length L along the
// conveyor belongs to this module of a pair (side 1 takes the half up to the
// centre plus the stop offset), compared in micrometres.
bool BackupPinIsMine(int side, double along, double L, double pairOffset);

// ---- Machine coordinates by panel rotation -------------------------------------

struct PinMachinePos {
    double mx, my;  // machine position
    double L, D;    // panel length along the machine X, width across it
};
// 0 for a rotation outside 0..3.
int BackupPinMachinePos(int rotation, double x, double y, double W, double H, PinMachinePos* out);

// ---- X range -------------------------------------------------------------------------

struct PinXFinding {
    bool found = false;
    double deviation = 0;
    bool range = false;       // a range finding (else the panel edge)
    const char* trace = "";   // "PosX,Center,..." of a range finding
    double width = 0, inner = 0;
};
struct PinXCheck {
    double mx, my, L, D;
    double centre;  // L / 2 + pair offset
    bool paired;
    int side;
    int16_t headType1;
};
PinXFinding BackupPinXRange(const PinKindProfile& p, const PinXCheck& c);

// ---- Y bands -------------------------------------------------------------------------

struct PinYBand {
    double lo = 0, hi = 0;
    int flag = 1;  // 0: the band matters only on double-conveyor modules
    bool used = false;
};
// The five bands before merging.
void BackupPinYBands(const PinKindProfile& p, double D, double y1, double y2, PinYBand bands[kPinYBands]);
// Merged in one pass: a band joins the first entry it overlaps, else takes the
// next slot; entries are not merged again. The number of entries.
int MergePinYBands(const PinYBand bands[kPinYBands], PinYBand out[kPinYBands]);

struct PinYFinding {
    bool found = false;
    double deviation = 0;
    int flag = 1;
};
PinYFinding BackupPinYBand(const PinYBand* entries, int count, double my, double D);

// ---- Report axis ---------------------------------------------------------------------

struct PinReportAxis {
    Finding::Code code;
    bool jobX;  // the coordinate shown: job X, else job Y
    int sign;
};
// Axis of an X-range (yBand false) or Y-band finding; null outside 0..3.
const PinReportAxis* BackupPinReportAxis(int rotation, bool yBand);

// ---- Panel-edge detection field ---------------------------------------------------

constexpr double kPinEdgeFieldMargin = 8.3;
// A position in 0.0001 mm, cut to a whole number after adding 0.00001.
int64_t BackupPinEdgeUnits(double mm);
struct PinEdgeField {
    int64_t x0, x1, y0, y1;  // bounds included
};
// The field of a panel-edge mark at (x, y) with scan area sx, sy.
PinEdgeField BackupPinEdgeField(double x, double y, double sx, double sy);
bool BackupPinInEdgeField(const PinEdgeField& f, double x, double y);
