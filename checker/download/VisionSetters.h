// Hand-over of vision data to the machine's vision processor. On the PC no
// vision processor exists: each setter accepts everything and keeps nothing.
#pragma once
#include <cstdint>

#include "zep/ErrRec.h"

class CVaPartInfo;
class CVaDieInfo;
class CVaTVRInfo;
class CVaTVRDirInfo;
struct VaShapeRef;
struct VaPartResult;

// Each traces its name and answers 1.
int VaSetPartPickupWrapper(int jobArea, int shapeIndex, const CVaPartInfo* part, ErrRec* rec);
int VaSetDiePickupToVPWrapper(int jobArea, int shapeIndex, const CVaDieInfo* die, int16_t lightingColor,
                              int16_t lightingPattern, ErrRec* rec);
// The result's vision id stays as it is.
int SetPartShape_TVRWrapper(const CVaTVRInfo* tvr, const VaShapeRef* shape, VaPartResult* result, ErrRec* rec);
int SetPartShape_TVRDirChkWrapper(const CVaTVRDirInfo* dir, const VaShapeRef* shape, VaPartResult* result,
                                  ErrRec* rec);
// Works out the job area of the unit index and does nothing with it; 1.
int NozzleShapeUpdateStub(int32_t machineNo, const void* record, int unitIndex, ErrRec* rec = nullptr);
