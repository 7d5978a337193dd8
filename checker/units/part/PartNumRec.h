// One part number of a job (its PARTNO block) with the indexes of its shape
// and package and the values the production program derives from the
// shape's vision data.
#pragma once
#include <cstdint>

struct PartNumRec {
    char PartNum[64];
    char ShapeName[64];          // SHAPE
    char PackageName[64];        // PACKAGE
    char UserField1[64];         // USERFIELD1
    char BarcodeLabel[64];       // PMABAR
    char PartComment[44];        // PartComment
    char Bottom2DCode[256];      // Bottom2DCode
    int16_t Polarized;           // PMAPP
    int16_t Direction;           // PMADC, supply direction 0..7
    double MaxLength, MaxWidth;  // mm
    int16_t UpsideDownCheck;     // UpSideDownChk
    int16_t SeparateAndReject;
    int16_t TapeGuideStyle;      // -1 none, 1..4
    int32_t VAShutterSpeed, VA2ndShutterSpeed, PinCheckShutterSpeed;
    int32_t VALighting, VA2ndLighting, PinCheckLighting;
    double VAStoredValue1;
    int32_t VAPartSizeX, VAPartSizeY;  // um
    double VAHalfDiagonal;
    int32_t VADirCheckAcq;             // 1..4
    int32_t ImageDivisionFlag, MultiImageFlag, SRImageMode;
    int32_t VAStoredValue3, VAStoredValue2;
    int32_t Bottom2DCheckShutterSpeed, Bottom2DCheckLighting;
    int32_t CoplaValue3D, CoplaNarrowLeadMode3D;
    double CoplaSizeX3D, CoplaSizeY3D;
    int16_t ShapeIndex;
    int16_t PackageIndex;
    int32_t VaPartDataID[2];
    int32_t VaPartDataIDOnTheFly[2];
    int32_t CoplaID3D;
    int32_t VaPartDataIDTVR;
    int32_t VaPartDataIDTVRDir;
    int16_t LCRCheck;
    int16_t LCRCheckDir;
    int16_t LCRCheckType;              // 0 inductor, 1 capacitor, 2 resistor
    double LCRCheckNominalValue;
    int16_t LCRCheckNominalValueUnit;  // decimal exponent
    double LCRCheckTolerance;
    double LCRCheckFrequency;
    int16_t LCRCheckFrequencyUnit;
    double LCRCheckCurrent;
    int16_t LCRCheckElectrodeType;
    int16_t UseTVRStand;
    int32_t SkewCheck;
    double SkewTolerance;
};

// Every field 0 and every text empty, the tape guide style -1.
PartNumRec* InitPartNumRec(PartNumRec* rec);
