// The item rules of a part shape as data: one row per job item, read by one
// interpreter (CUnitCorePartShape::PriRunRow) in the three passes: 1 the
// generic data, 2 the machine-line override (both store a non-empty text and
// mark the item as seen), 3 the check (judges what was seen, in the order of
// the rows, which is the report order).
//
// A row names its field, what the check demands (required, optional, always,
// or only stored), an optional condition on other fields, the range with its
// gate and bound, the code and how the refused value is shown. Rows whose
// rule is more than that name a Special that the unit carries out.
#pragma once
#include <cstddef>
#include <cstdint>
#include <variant>
#include <vector>

#include "ItemTableReader.h"
#include "PartShapeRec.h"

enum class ShapeNeed : uint8_t {
    Required,  // never seen in passes 1 and 2: missing (kind 2)
    Optional,  // judged only when seen
    Always,    // judged whatever arrived
    Stored,    // stored, never judged
};

// The range primitive of the check.
enum class ShapeGate : uint8_t { None, Short, UShort, Int, UInt, Double, TruncInt, List013, Length };

// How the value of a range report is shown.
enum class ShapeShow : uint8_t {
    None,
    Decimals,    // ReportItemDouble with .decimals
    Long,        // "%ld"
    Short,       // "%d" of the value as int16
    TruncLong,   // "%ld" of the value cut to an integer
    TruncShort,  // "%d" of the value cut to an integer
    Thousandth,  // the value / 1000 with 3 decimals
    Text,        // the text held until the check
};

// How a non-empty text becomes the field.
enum class ShapeStore : uint8_t {
    Plain,      // number of the field's type (integers keep their low bits)
    Cut16,      // a 32-bit field holding the number cut to int16
    Times1000,  // mm text held in micrometres
    RealTrunc,  // converted as a real, cut to the integer field
    Zero,       // the text is ignored, the field set to 0
    Held,       // the text is held until the check (Special decides)
};

enum class ShapeSpecial : uint8_t {
    None,
    PickupRecognition,  // a value of 1 is reported when read (once per shape)
    CameraMask,         // MultiCameraInfo
    CoplaEditor,        // CoplanarityEditor
    PlaceMarkList,      // CheckPlacingMark
    MarkInfoList,       // MarkInfo
    BottomMark,         // PTPFPALGforBtmMark: '4' -> 1, '5' -> 0
    Bump,               // PTPFPALGforBump: '2' -> 1, '1' -> 0
    NzlName,            // PENNZN: stored in the check when its length passes
    MarkName,           // MarkName of a MarkInfo record
};

enum class ShapeGroup : uint8_t { Main, Tvr, Tail, Stored };

template <class Rec>
using ShapeField = std::variant<std::monostate, int16_t Rec::*, int32_t Rec::*, uint8_t Rec::*, uint16_t Rec::*,
                                uint32_t Rec::*, double Rec::*>;

template <class Rec>
struct ShapeRow {
    const char* name = "";
    const char* setter = "";
    ShapeField<Rec> field{};
    ShapeNeed need = ShapeNeed::Optional;
    bool (*when)(const Rec&) = nullptr;  // the check applies only when it holds
    ShapeGate gate = ShapeGate::None;
    double min = 0, max = 0;
    bool openLow = false;  // the lower bound itself fails
    Finding::Code code = Finding::NoCode;
    ShapeShow show = ShapeShow::None;
    int16_t decimals = 0;
    ShapeStore store = ShapeStore::Plain;
    ShapeSpecial special = ShapeSpecial::None;
    ShapeGroup group = ShapeGroup::Main;
    const char* text = nullptr;  // third report parameter
};

using PartShapeRow = ShapeRow<PartShapeRec>;
using PlaceMarkRow = ShapeRow<PlaceMarkEntry>;

// One item of a section: its id, name and value buffer (0: the section's).
struct ShapeSectionItem {
    int32_t id;
    const char* name;
    uint32_t buffer = 0;
    bool dropped = false;        // read, not kept
    bool ignoreResult = false;   // the rule's answer does not end the section
    int row = -1;                // its rule in PartShapeRows(), found once; -1: none
};

struct ShapeSection {
    const char* name;     // after "GENERIC." or the override word and "."
    const char* reader;   // traces and reports
    uint32_t buffer;
    int required;         // missing in pass 1: missingCode reported with the shape name
    Finding::Code missingCode;
    std::vector<ShapeSectionItem> items;
};

// Every item rule of a shape record, in check (report) order by group.
const std::vector<PartShapeRow>& PartShapeRows();
// The three rules of a MarkInfo record (X, Y, name).
const std::vector<PartShapeRow>& MarkInfoRows();
// The eight rules of a distinct place-deviate mark.
const std::vector<PlaceMarkRow>& PlaceMarkRows();
// The 13 sections of a shape in reading order.
const std::vector<ShapeSection>& PartShapeSections();
// Row index of an item name in PartShapeRows(); -1 when there is none.
int PartShapeRowIndex(const char* name);

// Leading number of a text, as the item rules convert it.
int32_t ShapeTextToInt(const char* text);
double ShapeTextToDouble(const char* text);

// The field of a row as a double (0 for a row without one).
template <class Rec>
double ShapeFieldValue(const ShapeRow<Rec>& row, const Rec& r);
// Stores a non-empty text into the field as the row says.
template <class Rec>
void ShapeFieldStore(const ShapeRow<Rec>& row, Rec& r, const char* text);
// Sets the field to a value (used for "missing means 0").
template <class Rec>
void ShapeFieldSet(const ShapeRow<Rec>& row, Rec& r, double value);
// The range check of a row: 0 passes (or the check is switched off), else
// the primitive's result.
template <class Rec>
int ShapeRowJudge(const ShapeRow<Rec>& row, const Rec& r);
