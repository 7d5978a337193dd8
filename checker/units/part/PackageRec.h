// One package of a job (its PACKAGE block): how the parts are supplied and
// the geometry and settings of that supply form.
#pragma once
#include <cstdint>

constexpr int kTrayInfoRows = 64;
constexpr int kTrayInfoRowSize = 68;

struct PackageRec {
    char PackageName[64];
    char PackType[24];                      // FeederType, as written
    int16_t Diameter, MaxColumn, MaxRow, PickupPattern;  // wafer
    char TapeWidth[12];                     // "8mm" ...
    int16_t FeedPitch;
    int16_t TrayColumnQty, TrayRowQty;      // PPCTRCX, PPCTRCY
    int16_t TrayStackPartQty;               // PartStackQuantity
    double TapeGrooveDepth;
    double TrayLength, TrayWidth;           // PPCTRDX, PPCTRDY
    double TrayColumnPitch, TrayRowPitch;   // PPCTRCPX, PPCTRCPY
    double TrayThickness;                   // PPCTRTHN
    double Tray1stPickupPosX, Tray1stPickupPosY;
    double TrayDumpPosX, TrayDumpPosY, TrayDumpPosZ;
    int16_t IndexingSpeed;
    int32_t AssignFeederIndexingSettings;
    double CavityCenterOffsetX, CavityCenterOffsetY;
    double BodyBottomToHoleCenter;
    int32_t UseWaferMap;
    int32_t TapeDoAdvancedVacuum;
    int32_t TapeCheckBeforeFeed;
    int32_t TapeArmLength;
    double TapeCavityPitchX, TapeCavityPitchY;
    int16_t FeederOption;                   // PPCMNPT
    int16_t TapeCavityQtyX;
    int16_t TrayType;                       // PPCMNTT; 2 is kept as 0
    int32_t DoPairComponents;
    int16_t PairedPartSetGap;
    int16_t CarrierTapeColor;
    int32_t CheckTypeWithVision;
    int16_t NumberOfSlotsOccupied;
    int32_t DoTrayCollisionCheck;
    char BulkCaseType[36];
    char TrayInfo[kTrayInfoRows][kTrayInfoRowSize];
};

// A new record: everything 0 or empty but the stack part quantity, indexing
// speed, paired part set gap, carrier tape colour, check type with vision,
// slots occupied and tray collision check (1) and the body bottom to hole
// centre (18.0).
PackageRec* InitPackageRec(PackageRec* rec);
// A cleared record: everything 0 or empty but indexing speed, carrier tape
// colour and check type with vision (1).
PackageRec* ClearPackageRec(PackageRec* rec);

// Tray information of a matrix tray: rows 1 to the row quantity each hold
// a "1" per column (both at most 64); the other rows are empty.
void FillMatrixTrayInfo(PackageRec& r);
// Tray information from a TrayInfo text: tokens at commas, line feeds and
// carriage returns; the first two are passed over, then pairs of a row
// number (1 to the row quantity) and a row text whose first character is
// dropped, cut to the column quantity (at most 64). A row given twice keeps
// its first text; at most 64 pairs are taken besides those.
void ParseTrayInfo(PackageRec& r, const char* text);

// The cavity map of a tray as handed out: 64 rows of 64 characters.
using TrayInfoMap = char[64][64];
