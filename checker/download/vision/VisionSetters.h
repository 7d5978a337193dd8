// Hand-over of vision data to the machine's vision processor. On the PC no
// vision processor exists: each setter hands what it registers to the
// recorder (tests) and otherwise accepts everything and keeps nothing.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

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
    std::vector<double> values;  // mark and panel-edge registrations, in the processor's order
    int index2D = -1, type2D = 0;  // top 2D-code registrations
    double shutterSpeed = 0;
};
// Sees every registration; 0 refuses it. None: every registration is accepted.
using VaRecorder = std::function<int(const VaRegistration&)>;
void SetVaRecorder(VaRecorder recorder);
// Hands a registration to the recorder; 1 unless it refuses.
int VaRegister(const VaRegistration& r);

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
// The top 2D-code check of a part shape: its 2D index (0 to 9), shape index,
// job area, 2D type, lighting and mark-camera shutter speed.
int VaSetTop2DInfoWrapper(int index2D, int shapeIndex, int jobArea, int16_t type2D, int16_t lightingColor,
                          int16_t lightingPattern, double shutterSpeed, ErrRec* rec);
// Works out the job area of the unit index and registers the record under
// it; 1 unless the processor refuses.
int NozzleShapeUpdateStub(int32_t machineNo, const void* record, int unitIndex, ErrRec* rec = nullptr);
// The record a label mark registers through NozzleShapeUpdateStub.
struct VaLabelMark {
    int16_t shapeInfoIndex = 0;
    uint32_t codeType = 0;
    int32_t scanAreaX = 0, scanAreaY = 0;  // micrometres
    int32_t shutterSpeed = 0, lightingColor = 0, lightingPattern = 0;
};

// ---- Mark and panel-edge registrations ----
// The registrations' names.
namespace vamark {
constexpr const char* kBadMark = "BadMark";
constexpr const char* kGlueMark = "GlueMark";
constexpr const char* kHeightMark = "HeightMark";
constexpr const char* kPlaceDeviateMark = "PlaceDeviateMark";
constexpr const char* kPanelEdge = "PanelEdge";
constexpr const char* kFiducialMark = "FMarkShapeWrapper";
}  // namespace vamark

// Registers values under a registration's name for the unit's job area.
int VaRegisterMarkData(const char* registration, int jobArea, std::initializer_list<double> values);

// Millimetres to micrometres, the fraction cut off.
inline int32_t MarkMicrometres(double mm) { return static_cast<int32_t>(mm * 1000.0); }

// Reads and checks a fiducial mark's vision data (the machine line's mark
// override) and registers the values with the mark object under the job area
// of the key (job area x 32 + name index); 1, even when the read fails,
// unless the processor refuses.
int FMarkShapeWrapper(int32_t machineNo, int32_t job, const char* markName, double scanAreaX, double scanAreaY,
                      int32_t shutterSpeed, int32_t lightingColor, int32_t lightingPattern, int16_t solderMethod,
                      int32_t shutterSpeed2, int32_t lightingColor2, int32_t lightingPattern2, int16_t fiducialType,
                      int32_t key, ErrRec* rec);
// *out := 1 when the mark is a valid polygon mark (it corrects the angle by
// itself), else 0; 1, or 0 with *out untouched when the read fails.
int SetAngleCorrectable(int32_t ignored, int32_t job, const char* markName, int* out, ErrRec* rec);
