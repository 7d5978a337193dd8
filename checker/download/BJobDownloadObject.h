// What a job download offers to the checks across job areas: its job area,
// whether it is downloaded, and the highest data-check result.
#pragma once
#include "zep/ErrRec.h"

class BJobDownloadObject {
public:
    virtual ~BJobDownloadObject() = default;
    // Job area of the download (3 for an index outside 0..5).
    virtual int GetResultClass() = 0;
    virtual int GetResult() = 0;
    virtual int GetMaxResult() = 0;
    virtual int MachineConfigCheck(ErrRec* rec) = 0;
    // Keeps result when it is higher than the highest so far.
    virtual void SetDataCheckResult(int result) = 0;
};
