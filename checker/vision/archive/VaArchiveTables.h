// Tables of the vision archives: the column keyword tables of the list
// texts (one row per column: name, conversion, record field and its status),
// the one column map that a header line fills, the template header keys and
// the description of a vision block that an archive reader walks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "VaRecords.h"

// Conversions of a column or item text.
enum class VaConv : uint8_t {
    None,   // read and dropped
    U,      // unsigned, automatic base
    S,      // signed, automatic base
    Mm,     // MmToMicrons
    Nn,     // (x + 0.0005) x 1000 truncated
    Mm10,   // MmToMicrons10
    O10,    // (x + 0.005) x 100 truncated, x 10
    U1000,  // U x 1000
    R1000,  // x x 1000 + 0.5 truncated
    R100,   // x x 100 + 0.5 truncated
    T,      // x truncated
    D,      // double
    Fc,     // GetFlagCode
};
// The 32-bit value of a text (D gives its truncation).
int32_t VaConvert(VaConv conv, const char* text);

// One column: its header name, conversion, and the byte offsets of its
// record field and status (-1: none).
struct VaColumn {
    const char* name;
    VaConv conv;
    int16_t value;
    int16_t status;
};
using VaKeywordTable = std::span<const VaColumn>;

// List kinds (keyword tables) of the part-shape, die and TVR texts.
enum VaListKind : int {
    VA_LIST_LEL, VA_LIST_SQUARE, VA_LIST_POLYPOS, VA_LIST_POLYPOINT, VA_LIST_ARC, VA_LIST_BUMP,
    VA_LIST_LEAD_GROUP, VA_LIST_ELEMENT_TYPE, VA_LIST_ALIGNMENT, VA_LIST_INSPECT, VA_LIST_BRIGHT,
    VA_LIST_BODY_IMAGE, VA_LIST_SPECIAL_LEAD, VA_LIST_SPECIAL_ELEMENT, VA_LIST_KINDS
};
// Column ids of the lists whose columns have rules of their own.
enum VaLeadGroupColumn { PGDELSN, PGDELX, PGDELY, PGDELPP, PGDELQ, PGDELP, PGDELW, PGDELL, PGDELWT, PGDELLT,
                         PGDELCT, PGDELR };
enum VaImageColumn { IMG_CAMERATYPE, IMG_SIZEX, IMG_SIZEY, IMG_DATA };
enum VaSpecialLeadColumn { SPL_CAMERATYPE, SPL_LEADINDEX, SPL_SIZEX, SPL_SIZEY, SPL_DATA };
enum VaSpecialElementColumn { SPE_CAMERATYPE, SPE_LEADINDEX };

// The keyword tables by list kind (index = kind); the model kinds 0-5 first.
std::span<const VaKeywordTable> VaListKeywordTables();
// Model keywords ("LEL+" ... "BUMPEL+") by list kind 0-5.
extern const char* const kVaModelKeywords[6];

// The column map: 32 column ids, -1 = no column. One for the checker.
constexpr int VA_MAX_COLUMNS = 32;
void SetColumnMap(VaKeywordTable table, const char* headerLine);
int16_t GetColumnId(int column);
void ResetColumnMap();

// Template header keys: key, how the value is read and checked, the field.
enum class VaHeaderRule : uint8_t {
    Plain,        // stored as read
    GainOne,      // read, the gain becomes 1.0
    GainRange,    // above 255 or not above 0 becomes 1.0
    OffsetRange,  // outside -255..255 becomes 0
    FailCount,    // outside 0..50 becomes 0
    Dropped,      // read, not stored
};
struct VaHeaderKey {
    const char* key;
    VaConv conv;  // D, U or S
    VaHeaderRule rule;
    double VaTemplateData::*d;
    int32_t VaTemplateData::*i;
    uint32_t VaTemplateData::*u;
};
using VaHeaderKeys = std::span<const VaHeaderKey>;
// Part shapes: GAIN always 1.0, no BRIGHTNESSOFS.
VaHeaderKeys VaPartShapeHeaderKeys();
// Die and TVR templates: GAIN, BRIGHTNESSOFS and UNIVF checked as listed.
VaHeaderKeys VaDieTvrHeaderKeys();
// Stores the value text of a header key into the template.
void VaApplyHeaderKey(const VaHeaderKey& key, const char* value, VaTemplateData& data);

// An item of a block: its name and section index.
struct VaItemRow {
    const char* name;
    int section;
};

// What an archive reader reads: the block kind, the prefix of its sub-name
// ("PARTSHAPE."), its section suffixes, items, keyword tables and template
// header keys.
struct VaArchiveBlock {
    int32_t kind;
    const char* keyPrefix;
    bool announcesPartShape;  // tells the job-data access its block at construction
    std::span<const char* const> sectionSuffixes;
    std::span<const VaItemRow> items;
    std::span<const VaKeywordTable> keywordTables;
    VaHeaderKeys headerKeys;
};
