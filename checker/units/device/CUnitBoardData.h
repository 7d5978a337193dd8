// Front of the board units of a job area: forwards to the unit of the job
// area's current side.
#pragma once
#include "CUnitCoreBoardData.h"
#include "NumericHelpers.h"
#include "UnitFront.h"
#include "Findings.h"

class CUnitBoardData : public UnitFront<CUnitBoardData, CUnitCoreBoardData> {
public:
    static constexpr UnitClassInfo kInfo{"CUnitBoardData", Finding::BoardLocalError, 120};

    explicit CUnitBoardData(int jobArea) : UnitFront(jobArea) {}

    ZEP_FRONT_FORWARD(GetProgPanelSizeX)
    ZEP_FRONT_FORWARD(GetProgPanelSizeY)
    ZEP_FRONT_FORWARD(GetProgPanelThickness)
    ZEP_FRONT_FORWARD(GetProgPaletteThickness)
    ZEP_FRONT_FORWARD(GetProgTraceability)

    // 0 when the palette thickness rounds to 0 at 0.001 mm, else panel
    // thickness minus palette thickness.
    double GetPanelThicknessAbovePalette()
    {
        double panel = 0, palette = 0;
        ErrRec e;
        GetProgPaletteThickness(&palette, &e);
        if (RoundToInt1000(palette) == 0) return 0;
        GetProgPanelThickness(&panel, &e);
        return panel - palette;
    }
};
