// Centre of a part's leads or balls relative to the body centre (the LC
// offset of 3D coplanarity), chosen by vision type: a lead box (fcLead75,
// fcLeadOther) or a ball grid (fcBallGrid). A failed computation leaves the
// outputs as the caller set them; its status stays in the result object.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "VaGeometry.h"

// Result of one centre computation.
struct fcDeviceInspectResult {
    enum Status : int32_t {
        kOk = 0,
        kFailed = 1,          // a lead box that cannot be made (type 75: an inward lead on an odd side)
        kNoDevice = 2,        // no device
        kNoExpansion = 34,    // the lead rows expanded to nothing
        kTooFewBalls = 35,    // fewer than 2 plain balls (second grid: none)
        kZeroWidth = 36,      // a ball row of width 0 (second grid)
        kSameSpot = 39,       // two plain balls at one position
        kNoElements = 41,     // no elements (second grid)
        kPitchBelowWidth = 47 // a ball row whose pitch is below its width (second grid)
    };
    int32_t kind = 3;
    double centreX = 0, centreY = 0;
    int32_t status = kOk;
};

// Lead box of a device without regular three-lead type-75 shape.
class fcLeadOther {
public:
    explicit fcLeadOther(const VisionDevice* d) : m_device(d) {}
    int Compute();  // 0 done, 1 failed
    fcDeviceInspectResult result;

private:
    const VisionDevice* m_device;
};

// Lead box of a type-75 device that is not a regular three-lead part.
class fcLead75 {
public:
    explicit fcLead75(const VisionDevice* d) : m_device(d) {}
    int Compute();
    fcDeviceInspectResult result;

private:
    const VisionDevice* m_device;
    std::vector<VisionElement> m_copy;  // the private element copy
};

// Ball grid; secondGrid selects the computation of vision type 147.
class fcBallGrid {
public:
    fcBallGrid(const VisionDevice* d, bool secondGrid) : m_device(d), m_second(secondGrid) {}
    int Build();  // the status
    fcDeviceInspectResult result;
    // The balls of the last Build: plain and other (flag bit 1) balls.
    std::vector<VaPoint> plainBalls, otherBalls;

private:
    int BuildPlain();
    int BuildSecond();
    const VisionDevice* m_device;
    bool m_second;
};

// A type-75 device of three leads whose widths differ at most twofold.
bool VaIsRegularThreeLeadPart(const VisionDevice& d);

// Lead and ball types of the centre computation.
bool VaIsCentreLeadType(int32_t type);
bool VaIsCentreBallType(int32_t type);

// 0 on success (outputs written) or for a type without computation (outputs
// untouched); 1 on failure. status (may be null) receives the result status.
int GetDeviceCentreOffset(const VisionDevice* d, int32_t* x, int32_t* y, int32_t* status = nullptr);

// Balls beyond this many fail the grid (status 34), never the process.
constexpr int64_t kVaMaxBalls = int64_t{1} << 18;
