// Hand-over of vision data to the machine's vision processor. On the PC no
// vision processor exists: each setter hands what it registers to the
// recorder (tests) and otherwise accepts everything and keeps nothing.
#pragma once
#include <cstdint>
#include <functional>

#include "zep/ErrRec.h"

class CVaPartInfo;
class CVaDieInfo;
class CVaTVRInfo;
class CVaTVRDirInfo;
struct VaShapeRef;
struct VaPartResult;

// One registration with the vision processor: the setter's name and what it
// hands over (null where the setter has no such value).
struct VaRegistration {
    const char* setter = "";
    int jobArea = -1;
    int shapeIndex = -1;
    const VaShapeRef* shape = nullptr;
    const VaPartResult* result = nullptr;
    const void* object = nullptr;  // the vision object
    int16_t lightingColor = 0, lightingPattern = 0;
};
// Sees every registration; 0 refuses it. None: every registration is accepted.
using VaRecorder = std::function<int(const VaRegistration&)>;
void SetVaRecorder(VaRecorder recorder);

// Fills the result from a part vision object (the vision id, shutter speed,
// lighting and part type stay as they are); 1 unless the processor refuses.
int VaSetPartDataWrapper(CVaPartInfo* part, const VaShapeRef* shape, VaPartResult* result, ErrRec* rec);
// Each traces its name and answers 1 unless the processor refuses.
int VaSetPartPickupWrapper(int jobArea, int shapeIndex, const CVaPartInfo* part, ErrRec* rec);
int VaSetDiePickupToVPWrapper(int jobArea, int shapeIndex, const CVaDieInfo* die, int16_t lightingColor,
                              int16_t lightingPattern, ErrRec* rec);
// The result's vision id stays as it is.
int SetPartShape_TVRWrapper(const CVaTVRInfo* tvr, const VaShapeRef* shape, VaPartResult* result, ErrRec* rec);
int SetPartShape_TVRDirChkWrapper(const CVaTVRDirInfo* dir, const VaShapeRef* shape, VaPartResult* result,
                                  ErrRec* rec);
// Works out the job area of the unit index and does nothing with it; 1.
int NozzleShapeUpdateStub(int32_t machineNo, const void* record, int unitIndex, ErrRec* rec = nullptr);
