// The tables of the part-shape checks as data with one lookup each: camera
// reach by kind, pressure bands of pressure-controlled nozzles, and the
// protrusion tolerance by vision type and body size.
#pragma once
#include <cstdint>

namespace partcheck {

// Reach (mm) of the camera that reads place-deviate marks.
struct MarkReachRow {
    int16_t kind;
    double paired, revision8, other;
};
inline constexpr MarkReachRow kMarkReach[] = {
    {1, 534, 236, 250},
    {2, 1183, 534, 534},
    {6, 508, 508, 508},
    {7, 508, 508, 508},
};
// The row of a kind; null for any other kind.
inline const MarkReachRow* MarkReachOf(int16_t kind)
{
    for (const MarkReachRow& r : kMarkReach)
        if (r.kind == kind) return &r;
    return nullptr;
}

// Placing pressure band by the second character of a "B" unit ID.
struct PressureBand {
    char id;
    double low, high;
};
inline constexpr PressureBand kPressureBands[] = {
    {'U', 357.0, 581.4}, {'V', 357.0, 581.4}, {'W', 561.0, 795.6},
    {'X', 561.0, 795.6}, {'Y', 775.2, 999.6}, {'Z', 775.2, 999.6},
};
inline const PressureBand* PressureBandOf(char id)
{
    for (const PressureBand& b : kPressureBands)
        if (b.id == id) return &b;
    return nullptr;
}

// Protrusion tolerance: vision types that derive it from the body size,
// then size bands (first row whose bound lies above the size).
inline constexpr double kProtrusionToleranceMax = 3.0;
inline constexpr int16_t kSizedVisionTypes[] = {10, 60, 66};
struct ToleranceBand {
    double below;  // size below this
    double factorX, factorY;
};
inline constexpr ToleranceBand kToleranceBands[] = {
    {0.5, 0.4, 0.5},
    {1.0, 0.35, 0.35},
    {1e300, 0.3, 0.3},
};
inline double ProtrusionTolerance(int16_t visionType, double size, bool alongX)
{
    bool sized = false;
    for (int16_t t : kSizedVisionTypes) sized = sized || t == visionType;
    if (!sized || size < 0) return kProtrusionToleranceMax;
    double tol = kProtrusionToleranceMax;
    for (const ToleranceBand& b : kToleranceBands)
        if (size < b.below) {
            tol = (alongX ? b.factorX : b.factorY) * size;
            break;
        }
    return tol > kProtrusionToleranceMax ? kProtrusionToleranceMax : tol;
}

}  // namespace partcheck
