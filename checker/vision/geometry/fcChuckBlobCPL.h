// The chuck-blob lead recognition set-up: whether a recognition set-up can
// be built for a part's leads. Compute validates the lead data, then lays the
// leads of the recognised groups on a grid of cells (one lead a cell) with
// its projection tables. Only the result code leaves the checker; the set-up
// record stays readable for tests until the next Compute or the object goes.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "fcLead.h"

// One distinct lead position along an axis, or the split part of one.
struct fcLatticeEntry {
    double value = 0, size = 0;
    int32_t cell = 0;
    int32_t second = -1;  // the cell of its split part, or -1
};

// Cells along one axis.
struct fcCellAxis {
    std::vector<fcLatticeEntry> entries;  // ascending distinct values, then split parts
    int32_t cells = 0;
    std::vector<double> gaps;             // cell position to the next cell's
    std::vector<double> sizes;
    double smallestGap = 0;
    int32_t spanning = 0;                 // leads that span two cells along the axis
};

// Projection of the cell map on one axis.
struct fcProjection {
    std::vector<int32_t> cellNumbers;  // 1-based, 0 none
    std::vector<int32_t> leadCounts;
    int32_t first = -1, count = 0;     // first occupied column (row) and how many up to the last
    // The shortest distance along the axis between neighbouring leads of the
    // first and the last occupied row (x) or column (y); 0 when fewer than 3
    // columns (rows) are occupied.
    double shortest[2] = {};
};

// A fixed blob filter record (26 words) of a filter type.
struct fcFilterRecord {
    int32_t filterType;
    int32_t w0, w1, w2, w3, w4, w5;
    double d6;
    int32_t w8;
    double d9;
    int32_t w11;
    double d12;
    int32_t minLeads;    // word 14: a reference group has more leads than this
    int32_t angleFlag;   // word 15
    double angle;        // degrees
    double tangent;      // receives tan(angle)
    int32_t w20, w21, w22, w23;
    int32_t nearest;     // word 24: 1 = the reference group is the one nearest the centre
    int32_t w25;
};
// The fixed records by filter type; a type without a row has no filter set.
const std::vector<fcFilterRecord>& fcFilterRecords();

// A blob filter window (shared by groups of like size).
struct fcBlobWindow {
    bool edge = false;
    int32_t direction = 0;
    int32_t first = 0, second = 0;  // pixels
    double halfLength = 0;          // edge windows
    int32_t uses = 1;
    int32_t start = 3;
    double startValues[2] = {3.0, 10.0};
};

struct fcBlobFilterSet {
    int32_t largest = 0, smallestFirst = 20, smallestSecond = 5;
    std::vector<fcBlobWindow> windows;  // at most element count x 4 + 4
    fcFilterRecord records[2] = {};     // by direction flag
    int32_t referenceGroup = -1;
};

struct fcLeadSetup {
    int32_t algorithm = 0;  // 4369 four sides, 4370 two sides, 4385 otherwise
    int32_t params[13] = {272, 0, 0, 1, 300, 5, 1, 1, 1, 9, 2, 1, 1046};
    int32_t groupCount = 0;
    int32_t cellCount = 0;
    int32_t largestBlobArea = 0, smallestBlobArea = 0, largestLeadSize = 0;
    int32_t evenKind = 0;
    std::vector<int32_t> neighbours;  // empty when no group has a neighbour
    double centreWeights[2] = {};
    int32_t mode = 0;
    int64_t cellStep = 0;
    fcCellAxis x, y;
    std::vector<int32_t> cellMap;   // -1 empty, 0 a lead, -2 a lead of a left-out group
    std::vector<uint32_t> linkMap;  // 1 + second cell << 16 | next lead's cell (0xFFFF none)
    std::vector<int32_t> firstCell; // per group, -1 without a lead in the grid
    int64_t projectionStep = 0;
    fcProjection px, py;
    std::unique_ptr<fcBlobFilterSet> filters;  // null when it could not be made
};

// The result holder: one word, the validation code, one word, the set-up.
struct fcChuckBlobResult {
    int32_t word0 = 0, code = 0, word2 = 0;
    std::unique_ptr<fcLeadSetup> setup;
};

class fcChuckBlobCPL : public fcLead {
public:
    explicit fcChuckBlobCPL(const fcLeadData* data) : fcLead(data) {}
    // 0 set-up built; the validation code; 1 no holder; 42 no set-up; 2 no data.
    virtual int Compute();
    virtual int FreeResult();
    const fcChuckBlobResult* Result() const { return m_holder.get(); }

private:
    std::unique_ptr<fcChuckBlobResult> m_holder;
};

// Builds the set-up with a scale in pixels per micrometre; 0 when it cannot.
int fcBuildLeadSetup(const fcLeadData& d, double scale, fcLeadSetup* out);

// The blob filter set (the last step of the set-up); null when it cannot be made.
std::unique_ptr<fcBlobFilterSet> fcBuildBlobFilters(const fcLeadData& d, double scale, int32_t filterType);

// Limits that keep a set-up of hostile data within memory.
constexpr int64_t kFcMaxSetupLeads = int64_t{1} << 18;
constexpr int64_t kFcMaxCells = int64_t{1} << 22;
