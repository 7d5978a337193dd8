// Code-to-text converters. Each converter is a table of
// {code, text} rows and the text for any other code; one interpreter walks
// them; one row per code.
#include "CodeText.h"

#include <cstdio>
#include <cstring>
#include <span>

namespace {

struct CodeTextRow {
    int code;
    const char* text;
};

struct CodeTextTable {
    std::span<const CodeTextRow> rows;
    // The fallback text differs from table to table ("Unknown", "Unknow" or "None") and is
    // returned as written.
    const char* otherwise;  // the text of every code not in rows
};

const char* FindCodeText(const CodeTextTable& table, int code)
{
    // A linear search where the first matching row wins, so each code needs only one row.
    for (const CodeTextRow& row : table.rows)
        if (row.code == code)
            return row.text;
    return table.otherwise;
}

void PutText(const char* text, char* out)
{
    // A null output does nothing. Otherwise at most kCodeTextSize - 1 characters are copied and
    // then terminated, so out must hold kCodeTextSize bytes.
    if (!out)
        return;
    std::size_t n = std::strlen(text);
    if (n > kCodeTextSize - 1)
        n = kCodeTextSize - 1;
    std::memcpy(out, text, n);
    out[n] = '\0';
}

void PutCodeText(const CodeTextTable& table, int code, char* out)
{
    PutText(FindCodeText(table, code), out);
}

// ---- GetModuleModelText: per module kind, a revision table ----------------

constexpr CodeTextRow kModuleK4Rows[] = {
    {1, "K4R"}, {2, "K4-8"}, {4, "K4-8G"}, {5, "K4-9"}, {6, "K4-9G"}, {8, "K4-9R"},
};
constexpr CodeTextRow kModuleK7Rows[] = {
    {1, "K7R"}, {2, "K7-8"}, {3, "K7-8RW"}, {4, "K7-8G"}, {5, "K7-9"},
    {6, "K7-9G"}, {7, "K7-9N"}, {49, "K7-9u"},
};

// A module kind leads to its own revision table; kinds 6 and 7 have no rows, so every revision
// gives "ORB".
struct ModuleKindRow {
    int kind;
    CodeTextTable revisions;
};

const ModuleKindRow kModuleKinds[] = {
    {1, {kModuleK4Rows, "K4"}},
    {2, {kModuleK7Rows, "K7"}},
    {6, {{}, "ORB"}},
    {7, {{}, "ORB"}},
};
// The text for a module kind that has no row.
constexpr const char* kModuleKindOtherwise = "Unknown";

// ---- one-code converters ----------------------------------------------

constexpr CodeTextRow kBaseModelRows[] = {
    {1, "K4"}, {11, "K4"}, {21, "K4"},
    {2, "K7"}, {12, "K7"}, {22, "K7"},
};
// Codes 1, 11 and 21 all give "K4", and 2, 12 and 22 give "K7".
const CodeTextTable kBaseModel{kBaseModelRows, "Unknown"};

constexpr CodeTextRow kUnitModelRows[] = {
    {0, "None"}, {1, "UZ73"}, {2, "UZ58"}, {3, "BQD"}, {4, "BQD7"}, {5, "BQR"},
    {6, "BQRB"}, {7, "BQRBN"}, {8, "DXQ3k"}, {9, "DXQ47k"}, {11, "UZ73-R"},
    {12, "UZ58-R"}, {13, "BQD-D"}, {20, "BQRB7"}, {22, "UZ58-R7"}, {23, "BQD-D7"},
    {32, "UZ58-R9"}, {102, "UZ58-T"}, {103, "BQD-R"}, {112, "UZ58-RT"},
    {122, "UZ58-R7T"}, {202, "UZ58-T7"}, {1001, "UZ58-W"}, {1002, "UZ58-W7"},
};
const CodeTextTable kUnitModel{kUnitModelRows, "Unknown"};

constexpr CodeTextRow kTapeWidthRows[] = {
    {0, "None"}, {1, "2inch"}, {2, "3inch"}, {3, "4inch(Standard)"},
    {4, "4inch(Custom)"}, {5, "Strip Tape"},
};
const CodeTextTable kTapeWidth{kTapeWidthRows, "Unknow"};

constexpr CodeTextRow kHeadModelRows[] = {
    {0, "None"}, {1, "W73"}, {2, "W59"}, {3, "W56"}, {4, "W57"}, {5, "Q56"},
    {6, "KQ"}, {7, "W73R"}, {8, "W53"}, {9, "W73WR"}, {10, "Y56"}, {11, "W56R"},
    {12, "Z73"}, {13, "W59F"}, {15, "W36"}, {16, "W57Q"}, {17, "W53Q"},
    {18, "W56RQ"}, {19, "Y56Q"}, {20, "WG"}, {21, "Z73B"}, {22, "CAMERA"},
    {23, "DUMMY"}, {25, "BG"}, {26, "W73N"}, {101, "YN"}, {102, "EB"},
    {201, "WU"}, {301, "XW7-74"}, {302, "XW8-75"}, {303, "XW8-74"},
    {304, "XW8-35"}, {305, "XW7-75"}, {999, "KQ ATTACHER"},
};
const CodeTextTable kHeadModel{kHeadModelRows, "Unknow"};  // 14 and 24 among them

constexpr CodeTextRow kHeadOptionRows[] = {
    {0, "None"}, {1, "R7"}, {2, "J6"}, {3, "J73"},
};
const CodeTextTable kHeadOption{kHeadOptionRows, "Unknown"};

// Head types whose text carries the option text.
constexpr int kHeadsWithOption[] = {20, 25};

constexpr CodeTextRow kCameraTypeRows[] = {
    {0, "Standard"}, {1, "Side Light"}, {2, "Wide View"}, {3, "High Resolution"},
    {4, "T62"}, {5, "T61"}, {6, "ET61"}, {7, "ET62"}, {8, "ET69"}, {9, "T68KV"},
    {10, "ET61KV"}, {11, "ET62KV"}, {-1, "None"},
};
// Only -1 gives "None"; any other negative code gives the fallback text.
const CodeTextTable kCameraType{kCameraTypeRows, "Unknow"};

constexpr CodeTextRow kSideRows[] = {{0, "Center"}, {1, "Right"}};
const CodeTextTable kSide{kSideRows, "Unknow"};

constexpr CodeTextRow kYesNoRows[] = {{0, "No"}, {1, "Yes"}};
const CodeTextTable kYesNo{kYesNoRows, "Unknow"};

constexpr CodeTextRow kConveyorRows[] = {
    {0, "Standard"}, {1, "Single S"}, {2, "Extended Conveyor"},
};
const CodeTextTable kConveyor{kConveyorRows, "Unknow"};

constexpr CodeTextRow kSpeedRows[] = {
    {0, "High"}, {1, "Middle"}, {2, "Low"}, {3, "ULow"},
};
const CodeTextTable kSpeed{kSpeedRows, "Unknow"};

constexpr CodeTextRow kSensorTypeRows[] = {
    {1, "Sensor"}, {2, "3DVer1"}, {3, "3DVer2"},
};
// The fallback is "None", so 0 and every unlisted code give "None".
const CodeTextTable kSensorType{kSensorTypeRows, "None"};

constexpr CodeTextRow kNozzleKindRows[] = {
    {0, "Custom"}, {1, "Standard"}, {2, "Tool"},
};
const CodeTextTable kNozzleKind{kNozzleKindRows, "Unknown"};

constexpr CodeTextRow kNoneStandardRows[] = {{1, "Standard"}};
// Only code 1 gives "Standard"; every other code gives "None".
const CodeTextTable kNoneStandard{kNoneStandardRows, "None"};

// ---- 16-bit index converters: index 0 when negative or above 2 ----------

using IndexTexts = const char* const[3];

constexpr IndexTexts kPressureCtrlHead = {"Do not use", "W36 head only", "Selected Head"};
constexpr IndexTexts kPressureCtrlType = {"Standard", "TypeS", "TypeA"};
constexpr IndexTexts kAutoManual = {"No", "Auto", "Manual"};
constexpr IndexTexts kVacuumBreak = {
    "Turn off when raising", "Turn off when lowered", "Atmospheric"};

void PutIndexText(const IndexTexts& texts, int16_t index, char* out)
{
    // Out-of-range indexes use the first text: 3 and -1 both give index 0.
    if (index < 0 || index > 2)
        index = 0;
    PutText(texts[index], out);
}

// ---- predicates ----------------------------------------------------------

constexpr int kInspHeadKindA[] = {301, 305};
constexpr int kInspHeadKindB[] = {302, 303, 304};

// Gives 1 when code is in the list and 0 otherwise; an empty list always gives 0.
int IsOneOf(std::span<const int> list, int code)
{
    for (int c : list)
        if (c == code)
            return 1;
    return 0;
}

}  // namespace

void GetModuleModelText(int moduleKind, int moduleRevision, char* out)
{
    // First the module kind chooses the table, then the revision is looked up in it: kind 2,
    // revision 49 gives "K7-9u"; kind 2, revision 9 gives "K7"; kind 3 gives "Unknown".
    for (const ModuleKindRow& row : kModuleKinds) {
        if (row.kind == moduleKind) {
            PutCodeText(row.revisions, moduleRevision, out);
            return;
        }
    }
    PutText(kModuleKindOtherwise, out);
}

void GetBaseModelText(int baseType, char* out) { PutCodeText(kBaseModel, baseType, out); }
void GetUnitModelText(int stageType, char* out) { PutCodeText(kUnitModel, stageType, out); }
void GetTapeWidthText(int tapeWidth, char* out) { PutCodeText(kTapeWidth, tapeWidth, out); }
void GetHeadModelText(int headType, char* out) { PutCodeText(kHeadModel, headType, out); }
void GetHeadOptionText(int headOption, char* out) { PutCodeText(kHeadOption, headOption, out); }

void GetHeadWithOptionText(int headType, int headOption, char* out)
{
    // Tested here because snprintf, unlike PutText, does not check for a null output.
    if (!out)
        return;
    const char* head = FindCodeText(kHeadModel, headType);
    if (!IsOneOf(kHeadsWithOption, headType)) {
        PutText(head, out);
        return;
    }
    // Only heads 20 and 25 carry the option: 20 with option 1 gives "WG(R7)", and an unlisted
    // option gives "WG(Unknown)". snprintf cuts the text to kCodeTextSize - 1 characters.
    std::snprintf(out, kCodeTextSize, "%s(%s)", head, FindCodeText(kHeadOption, headOption));
}

void GetCameraTypeText(int cameraType, char* out) { PutCodeText(kCameraType, cameraType, out); }
void GetSideText(int side, char* out) { PutCodeText(kSide, side, out); }
void GetYesNoText(int yesNo, char* out) { PutCodeText(kYesNo, yesNo, out); }
void GetConveyorText(int conveyor, char* out) { PutCodeText(kConveyor, conveyor, out); }
void GetSpeedText(int speed, char* out) { PutCodeText(kSpeed, speed, out); }
void GetSensorTypeText(int sensorType, char* out) { PutCodeText(kSensorType, sensorType, out); }
void GetNozzleKindText(int nozzleType, char* out) { PutCodeText(kNozzleKind, nozzleType, out); }
void GetNoneStandardText(int code, char* out) { PutCodeText(kNoneStandard, code, out); }

void GetPressureCtrlHeadText(int16_t index, char* out) { PutIndexText(kPressureCtrlHead, index, out); }
void GetPressureCtrlTypeText(int16_t index, char* out) { PutIndexText(kPressureCtrlType, index, out); }
void GetAutoManualText(int16_t index, char* out) { PutIndexText(kAutoManual, index, out); }
void GetVacuumBreakText(int16_t index, char* out) { PutIndexText(kVacuumBreak, index, out); }

int IsInspHeadKindA(int headType) { return IsOneOf(kInspHeadKindA, headType); }
int IsInspHeadKindB(int headType) { return IsOneOf(kInspHeadKindB, headType); }
// Only the revision is tested, never the module kind.
int IsModuleKind49(int moduleRevision) { return moduleRevision == 49 ? 1 : 0; }
