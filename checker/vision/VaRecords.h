// Records of vision data that the archive readers fill and the vision data
// objects own. Lengths in micrometres, angles in thousandths of a degree.
// Read statuses are 16-bit: 2 = not read (column not given), 0 = read.
// Every record starts with its values 0 and its statuses 2.
#pragma once
#include <cstdint>
#include <vector>

constexpr int16_t VA_NOT_READ = 2;
constexpr int16_t VA_READ = 0;

struct VaLModel {
    int32_t polarity = 0, identifier = 0;
    int32_t topX = 0, topY = 0, cornerX = 0, cornerY = 0, bottomX = 0, bottomY = 0;
    int32_t cornerRadius = 0, xTolerance = 0, yTolerance = 0, rotationTolerance = 0;
    int16_t cornerRadiusStatus = VA_NOT_READ;
};

struct VaRectModel {
    int32_t polarity = 0, identifier = 0, x = 0, y = 0, lean = 0, width = 0, height = 0;
    int32_t cornerRadius = 0, xTolerance = 0, yTolerance = 0, rotationTolerance = 0;
    int32_t widthTolerance = 0, heightTolerance = 0;
    int16_t xStatus = VA_NOT_READ, yStatus = VA_NOT_READ, widthStatus = VA_NOT_READ,
            heightStatus = VA_NOT_READ, cornerRadiusStatus = VA_NOT_READ;
};

struct VaPolyModel {
    int32_t key = 0, polarity = 0, identifier = 0;
    int32_t pointCount = 0;
    int32_t sizeTolerance = 0, enclosedRadical = 0, xTolerance = 0, yTolerance = 0, rotationTolerance = 0;
    int32_t firstPoint = 0;  // index of the polygon's first point in the point table
    int16_t pointStatus = VA_NOT_READ;  // 0 once a point of this polygon was read
};

struct VaPolyPoint {
    int32_t key = 0, x = 0, y = 0, cornerRadius = 0, xTolerance = 0, yTolerance = 0;
    int16_t xStatus = VA_NOT_READ, yStatus = VA_NOT_READ;
};

struct VaArcModel {
    int32_t polarity = 0, identifier = 0, centerX = 0, centerY = 0, radius = 0;
    int32_t startAngle = 0, endAngle = 0, xTolerance = 0, yTolerance = 0, radiusTolerance = 0;
    int16_t centerXStatus = VA_NOT_READ, centerYStatus = VA_NOT_READ, radiusStatus = VA_NOT_READ;
};

struct VaBumpModel {
    int32_t polarity = 0, identifier = 0, xPos = 0, yPos = 0, lean = 0, radiusX = 0, radiusY = 0;
    int32_t countX = 0, countY = 0, pitchX = 0, pitchY = 0, centerTolX = 0, centerTolY = 0;
    int32_t rotationTolerance = 0, radiusTolX = 0, radiusTolY = 0, pitchLimitX = 0, pitchLimitY = 0;
    int16_t xPosStatus = VA_NOT_READ, yPosStatus = VA_NOT_READ, radiusXStatus = VA_NOT_READ,
            radiusYStatus = VA_NOT_READ, countXStatus = VA_NOT_READ, countYStatus = VA_NOT_READ,
            pitchXStatus = VA_NOT_READ, pitchYStatus = VA_NOT_READ, centerTolXStatus = VA_NOT_READ,
            centerTolYStatus = VA_NOT_READ, radiusTolXStatus = VA_NOT_READ, radiusTolYStatus = VA_NOT_READ,
            pitchLimitXStatus = VA_NOT_READ, pitchLimitYStatus = VA_NOT_READ;
};

// One lead group ("PGDEL" line). The statuses follow the values in order;
// the last one is that of the element type.
struct VaElement {
    enum Status {
        kSide, kLeadCount, kKind, kCheckArea, kFlags, kWidth, kLength, kPosX, kPosY, kPitch,
        kPitchTolerance, kWidthTolerance, kLengthTolerance, kCornerTolW, kCornerTolL, kElementType,
        kStatusCount
    };
    int32_t sideAngle = 0;       // PGDELSN
    int32_t leadCount = 0;       // PGDELQ
    int32_t kindCode = 0;        // PGDELPP
    int32_t checkArea = 0;       // the reader's lead check area
    int32_t flagWord = 0;        // PGDELR
    int32_t leadWidth = 0;       // PGDELW
    int32_t leadLength = 0;      // PGDELL
    int32_t posX = 0, posY = 0;  // PGDELX, PGDELY
    int32_t leadPitch = 0;       // PGDELP
    int32_t pitchTolerance = 0;  // PGDELP x lead pitch limit / 100
    int32_t widthTolerance = 0;  // PGDELWT
    int32_t lengthTolerance = 0; // PGDELLT
    int32_t cornerTolW = 0, cornerTolL = 0;  // PGDELCT
    int32_t one = 1;
    int32_t elementType = 0;     // ELEMENTTYPE
    int16_t status[kStatusCount] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
};

// The nine-word element of the coplanarity "do not inspect" list.
struct VaCompactElement {
    int32_t sideAngle = 0, leadCount = 0, kindCode = 0, flagWord = 0, leadWidth = 0, leadLength = 0;
    int32_t posX = 0, posY = 0, leadPitch = 0;
};
VaCompactElement VaCompactOf(const VaElement& e);
bool VaSameElement(const VaElement& e, const VaCompactElement& c);

struct VaTemplateLine {
    int32_t lineType = 0;
    double x = 0, y = 0, angle = 0, hs = 0;
    int32_t ll = 0, diff = 0, vf = 0, nf = 0;
    double diffFilterLen = 0, diffPitch = 0, mf = 0;
    int32_t findLine = 0;
};

// Template of a part, die, TVR or mark. The caller sizes the two line tables
// from the line counts; readers fill at most their size.
struct VaTemplateData {
    uint8_t tablesPresent = 0;
    int32_t word = 0;
    std::vector<VaTemplateLine> alignLines;    // position / alignment lines
    std::vector<VaTemplateLine> inspectLines;  // check / inspection lines
    double findRatio = 0;
    uint32_t contrast = 0;
    double pitchX = 0, pitchY = 0, pitchA = 0;
    int32_t startAngle = 0, endAngle = 0;
    double gain = 0;
    int32_t brightnessOffset = 0;
    int32_t univf = 7;
    int32_t findFailCount = 0, measureFailCount = 0;
    int32_t lutType = 0, lutPointCount = 0;
    int32_t lutIn[10] = {}, lutOut[10] = {};
    int32_t enhancedMode = 0;
};

struct VaBrightArea {
    int32_t upperLeftX = 0, upperLeftY = 0, lowerRightX = 0, lowerRightY = 0;
    int32_t polarity = 0, ccdLevel = 0, cameraType = 0;
    int16_t upperLeftXStatus = VA_NOT_READ, upperLeftYStatus = VA_NOT_READ, lowerRightXStatus = VA_NOT_READ,
            lowerRightYStatus = VA_NOT_READ, polarityStatus = VA_NOT_READ, ccdLevelStatus = VA_NOT_READ;
};

struct VaBodyImage {
    int32_t cameraType = -1;
    int32_t sizeX = 0, sizeY = 0;
    std::vector<uint8_t> data;  // decoded image bytes
    int32_t byteCount = 0;
};

struct VaSpecialLead {
    int32_t cameraType = -1;
    int32_t leadIndex = 0, sizeX = 0, sizeY = 0;
    std::vector<uint8_t> data;
    int32_t byteCount = 0;
};

struct VaSpecialElement {
    int32_t leadIndex = 0;
    double likelihoodLimit = 0;
    int32_t posX = 0, posY = 0, posTolX = 0, posTolY = 0;
    int32_t numX = 0, numY = 0, pitchX = 0, pitchY = 0;
};

// The 2D-code area of a part.
struct Va2DCodeArea {
    int32_t upperLeftX = 0, upperLeftY = 0, lowerRightX = 0, lowerRightY = 0;
    int32_t type = 0, reserved = 0, shutterSpeed = 0, lightingPattern = 0;
};
