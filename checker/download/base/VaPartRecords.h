// The records that carry a shape's vision data from a vision object to the
// part-number records: the shape being handled and one vision result.
#pragma once
#include <cstdint>

// The shape whose vision data is handled.
struct VaShapeRef {
    int32_t job = 0;          // job under download; 0 where the caller has none
    char shapeName[64] = {};  // at most 63 characters and a NUL
    int32_t cameraId = 0;     // entry of the camera list in progress
    int32_t reserved[2] = {};
};

// One vision result.
struct VaPartResult {
    int32_t reserved = 0;
    int32_t visionId = 0;
    uint32_t shutterSpeed = 0;
    uint32_t lighting = 0;  // bit set
    uint32_t shutterSpeed2 = 0;
    uint32_t lighting2 = 0;
    int16_t offsetZ = 0;
    int32_t sizeX = 0, sizeY = 0;  // micrometres
    double cornerDistSq = 0;       // largest squared pick-up-to-corner distance
    int32_t acqMode = 0;           // 0 to 4
    int32_t imageDivision = 0;
    int32_t imageMode = 0;
    int32_t srImageMode = 0;
    int32_t partType = 0;
    int32_t bottom2DFlag = 0, bottom2DShutterSpeed = 0, bottom2DLighting = 0;
    int32_t reserved2 = 0;
    int32_t exposureTime = 0;
    int32_t lightingPattern = 0;
};

// The cameras a shape's data go to, and per camera the vision id it got.
struct VaCameraList {
    static constexpr int kMax = 2;
    int16_t count = 0;
    int32_t ids[kMax] = {};
};

// The two camera kinds whose results reach the part numbers.
enum class VaCamera { Parts, OnTheFly };

// The writer's rows, in order (for the table's test): the count, each row's
// number and its failure trace for a camera (null: no such row).
int VaWriterRowCount();
int VaWriterRowNumber(int i);
const char* VaWriterRowTrace(int i, VaCamera camera);
