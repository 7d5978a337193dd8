// The record of one part shape (one per shape name of a job area and side),
// the entry of the distinct place-deviate mark table and their initialisers.
// Fields named by a job item hold that item's value; lengths in mm, angles in
// degrees, times in seconds. SqueegeeHeight fields hold micrometres.
#pragma once
#include <cstdint>

// Declared by name only, since InitPartShapeSubRec below takes and returns it through a pointer.
struct CoplanarityEditorRec;

constexpr int kShapeNameSize = 64;
// Buffer of PENNZN; the nozzle name row allows at most 15 characters, leaving room for the
// terminating zero.
constexpr int kNzlNameSize = 16;
// Slot count of MarkPosX, MarkPosY and MarkName.
constexpr int kMarkInfoMax = 4;
// Slot count of every PlaceDeviateMark array.
constexpr int kPlaceDeviateMarkMax = 10;
// Size of each mark name, place-deviate or mark-info; the MarkName row allows at most 30
// characters.
constexpr int kPlaceMarkNameSize = 32;
constexpr int kPlaceMarkTableSize = 8;

struct PartShapeRec {
    char ShapeName[kShapeNameSize];
    double PTPSZBX, PTPSZBY, PTPMNH;
    int16_t PTPFPBC;
    double PTPTLBX, PTPTLBY;
    int16_t PARTHEIGHTTOL;
    double PTPVIPL;
    double PTPSZAPL;
    double PTPVIMZTX, PTPVIMZTY;
    double PTPTLCL, PTPVILCA;
    // Only the value 1 turns on judging of the pick offsets PTPCRPUX, PTPCRPUY and PTPCRPUZ.
    int32_t PTPCRAPO;
    double PTPCRPUX, PTPCRPUY, PTPCRPUZ;
    double PENCRPLZ;
    int32_t PTPCRPRT;
    int32_t DoPrerotationForCustomNozzle;
    int32_t PENCROP, PTPCRPLC, AUTOHEIGHTCHK, PickupPositionRecognition, DoPlacePrecisionPriority;
    double PTPTLPX, PTPTLPY, PTPTLPQ;
    int32_t PickupNzlProtrusionChk;
    int16_t PickPressure, PENCRPLF;
    int16_t PTPCRRPT, PTPCRRCV, PTPCRRCVMD, PTPCRPCK, TRANSSPEEDTYP;
    int16_t PENSPD1, TRANSSPEEDZ, TRANSSPEEDQ;
    double PENNMI, PENNMA;
    double WRNzlMinSize, WRNzlMaxSize;
    int32_t WRNzlEnable;
    int32_t LoadCheck;
    // An empty name, first character zero, makes the minimum and maximum nozzle diameter rows
    // judged; a non-empty name skips them.
    char PENNZN[kNzlNameSize];
    double PENFCSPN, PENCRSLZ;
    int16_t SoftPickMode;
    double SoftPickDownSpeed, SoftPickDownHeight, SoftPickUpSpeed, SoftPickUpHeight;
    int16_t SoftPlaceMode;
    double SoftPlaceDownSpeed, SoftPlaceDownHeight, SoftPlaceUpSpeed, SoftPlaceUpHeight;
    int16_t IndexingPriority;
    double PCCTRPOZ;
    int16_t PTPTRMSP, PTPTRSSP;
    int16_t PTPCRDCT;
    double PTPCRCLW, PTPCRCLM;
    double PTPCRGRP;
    int16_t PTPPMS;
    double PTPCRPTP, PTPCRCLH, PENCRPLX, PENCRPLY, PPENCRPPQ;
    // Nonzero turns on judging of ScrubTimes, ScrubRange and ScrubDelay.
    int32_t DoScrub;
    int16_t ScrubTimes;
    double ScrubRange;
    int16_t ScrubDelay;
    double PlacementWaitTime;
    double StackPlacingDownSpd, StackPlacingUpSpd;
    int32_t StackPartFlag;
    int32_t PnlStpPosCorrection;
    uint8_t IsPushSequence;
    int32_t DoPickupFdrChk, DoPlaceFineQ, LHeadPressureControl;
    int16_t PickPressureAccuracy, PlacePressureAccuracy;
    int32_t CheckPlacingDeviations;
    // No plain field row names any of these arrays, and each has kPlaceDeviateMarkMax slots.
    double PlaceDeviateMarkPosX[kPlaceDeviateMarkMax], PlaceDeviateMarkPosY[kPlaceDeviateMarkMax];
    char PlaceDeviateMarkName[kPlaceDeviateMarkMax][kPlaceMarkNameSize];
    int16_t PlaceDeviateMarkIdx[kPlaceDeviateMarkMax];
    int32_t PlaceDeviateMarkErr[kPlaceDeviateMarkMax];
    int16_t PlaceDeviateMarkCnt;
    int16_t VacuumBreakPressureControl, VacuumBreakPressureMode;
    double VacuumBreakOffTimer, VacuumBreakOffHeight;
    uint8_t DoPinTranscriptionSeq;
    int16_t PTPVICVT, PENVILIT;
    // The only row tied to it is the special MultiCameraInfo row of kind CameraMask.
    int32_t CameraMask;
    double PTPVINOX, PTPVINOY;
    int32_t SideLightAcquirePattern;
    // The pin check mode decides which pin rows are judged: window corners for 1 to 6 and 8, CCD
    // level for 1, 3, 4, 5, 6 and 8, the mark flag for 1, 3 and 4, the CCGA flag for 5 and 6.
    int16_t PTPVIFPC, PTPVIFPL;
    double PTPFPX1, PTPFPY1, PTPFPX2, PTPFPY2;
    // The bottom mark and bump rows store Held, so the generic store never writes the first two;
    // PTPFPALG and PTPFPCGA keep only the low 16 signed bits of their text.
    int32_t BottomMarkPresent, BumpPresent, PTPFPALG, PTPFPCGA;
    int32_t PTPCOC;
    // Nonzero turns on judging of the flux rows, all but PENFCFD itself and the stored-only
    // PENFCDD and DoDippingCheck.
    int32_t PENFCFD;
    int32_t DoDippingCheck;
    double PENFCDT, PENFCSCH, PENFCSDDS, PENFCSDUS;
    // Stored as the text's value times 1000 and judged on that stored value from 30 to 1275;
    // cleared records start at 30. SqueegeeHeightW36 works the same way.
    double SqueegeeHeight;
    double PENFCDD;
    double PENFCDTW36, PENFCSCHW36, PENFCSDDSW36, PENFCSDUSW36, SqueegeeHeightW36, PENFCDDW36;
    int16_t SlowDippingHeightMode;
    double SlowDippingDownHeight, SlowDippingUpHeight;
    int16_t SlowDippingHeightModeW36;
    double SlowDippingDownHeightW36, SlowDippingUpHeightW36;
    // The mark-info rows carry no field pointer, so these slots are not written through the
    // generic field helpers.
    double MarkPosX[kMarkInfoMax], MarkPosY[kMarkInfoMax];
    char MarkName[kMarkInfoMax][kPlaceMarkNameSize];
    int16_t MarkCnt;
    int16_t UseShuttle;
    int32_t DoFlipSide;
    int16_t VisionProcessPattern, TopViewLightingColor, TopViewLightingPattern;
    int32_t DoCheck2D;  // item 2DDoCheck
    double UpperLeftX2D, UpperLeftY2D, LowerRightX2D, LowerRightY2D;
    int16_t CheckType, Type2D, Side, MarkCameraLightingColor, MarkCameraLightingPattern;
    double MarkCameraShutterSpeed;
    double PTPVIVHO;
    int32_t Protrusion;
    int32_t TvrPickUpUsing, TvrSkipMarkCheck, TvrPlaceUsing;
    double TvrRecogPosX, TvrRecogPosY, TvrScanAreaX, TvrScanAreaY, TvrShutterSpeed;
    int16_t TvrLightingColor, TvrLightingPattern;
    int32_t TvrChkDir, TvrUseDirErrorParts;
    double TvrChkDirShutterSpeed;
    int16_t TvrChkDirLightingColor, TvrChkDirLightingPattern;
    double TvrChkDirPosX, TvrChkDirPosY, TvrChkDirScanAreaX, TvrChkDirScanAreaY;
    int32_t RescueWhenRecoveryUp;
    double PickupWaitTime;
};

// One entry of the distinct place-deviate mark table.
struct PlaceMarkEntry {
    int16_t MarkColor;
    // Judged as an unsigned 16-bit value from 0 to 255.
    uint16_t MarkReadLevel;
    double MarkScanArea;
    double GMKSIZX, GMKSIZY;
    // Judged as unsigned 32-bit values, shutter 0 to 102, colour 1 to 2, pattern 0 to 3.
    uint32_t MarkShutterSpeed, MarkLightingColor, MarkLightingPattern;
};

// Writes the defaults of a shape record and returns it.
PartShapeRec* InitPartShapeRec(PartShapeRec* rec);
// The smaller set of defaults of a cleared record (everything else 0).
void ClearPartShapeRecToDefaults(PartShapeRec* rec);
// Sets a shape's coplanarity-editor block to zero and returns it.
CoplanarityEditorRec* InitPartShapeSubRec(CoplanarityEditorRec* rec);
