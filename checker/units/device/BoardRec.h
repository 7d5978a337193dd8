// The panel and one board of block "BOARD", as read.
#pragma once
#include <cstdint>

// The panel ("BOARD.PANEL").
struct BoardMonoRec {
    double SizeX;           // "GPBCOX", mm
    double SizeY;           // "GPBCOY", mm
    double Thickness;       // "GPBCOTH", mm
    double PaletteThickness;  // "GPBCOPLTH", mm
    double MaxPanelWarpage;   // "MaxPanelWarpage", mm
    int32_t ManyInOne;        // "GPBCO"
    int16_t DuplicateSequence;  // "DuplicateSequence"
    int32_t Traceability;     // "Traceability"
};

// One board ("BOARD.BOARD").
struct BoardPolyRec {
    int16_t No;              // "NO"
    uint16_t PlaceSeqCount;  // sequences counted by the placement readers
    double X;                // "X", mm
    double Y;                // "Y", mm
    double Q;                // "Q", degrees
    int32_t BoardSkip;       // "BoardSkip"; 1 skipped
    int16_t GlueSeqCount;    // sequences counted by the glue readers
};

// Duplicate sequence 1; all else 0.
BoardMonoRec* InitBoardRec(BoardMonoRec* rec);
// All 0.
BoardPolyRec* InitBoardPolyRec(BoardPolyRec* rec);
