// Position names. The group table below holds the position groups and
// their texts, one row per group; a tiny formatter fills each
// "%d" of a pattern with the next number.
#include "PosName.h"

#include "PosCode.h"

#include <cstring>
#include <initializer_list>
#include <string>

namespace {

// Which numbers fill the pattern.
enum class PosArgs : uint8_t {
    N,   // (n)
    NS,  // (n, s)
    Fixed,  // no number ("A-1", "1")
};

struct GroupTextRow {
    int16_t group;
    const char* unitName[2];       // location 0, any other location
    const char* posPattern[2];     // MakePosName: location 0, any other location
    const char* unitPosPattern;    // MakeUnitPosName
    PosArgs args;
};

constexpr GroupTextRow kGroupTextRows[] = {
    {1, {"BQ-R", "BQ-R"}, {"%d-%d", "%d-%d"}, "%d-%d", PosArgs::NS},
    {2, {"BQ-D(A)", "BQ-D(A)"}, {"A-%d", "A-%d"}, "%d", PosArgs::N},
    {3, {"BQ-D(B)", "BQ-D(B)"}, {"B-%d", "B-%d"}, "%d", PosArgs::N},
    {4, {"BJD(A)", "BJD(A)"}, {"MA-%d", "MA-%d"}, "%d", PosArgs::N},
    {5, {"BJD(B)", "BJD(B)"}, {"MB-%d", "MB-%d"}, "%d", PosArgs::N},
    {6, {"BJD(C)", "BJD(C)"}, {"MC-%d", "MC-%d"}, "%d", PosArgs::N},
    {7, {"BJR(A)", "BJR(A)"}, {"LA-%d", "LA-%d"}, "%d", PosArgs::N},
    {8, {"BJR(B)", "BJR(B)"}, {"LB-%d", "LB-%d"}, "%d", PosArgs::N},
    {9, {"BQRB(A)", "BQRB(B)"}, {"A-%d-%d", "B-%d-%d"}, "%d-%d", PosArgs::NS},
    {10, {"BQRB(A)", "BQRB(B)"}, {"A-%d", "B-%d"}, "%d", PosArgs::N},
    {11, {"DXQ", "DXQ"}, {"%d-%d", "%d-%d"}, "%d-%d", PosArgs::NS},
    {12, {"DXQ", "DXQ"}, {"%d-%d", "%d-%d"}, "%d-%d", PosArgs::NS},
    {15, {"BJW(A)", "BJW(A)"}, {"A-1", "A-1"}, "1", PosArgs::Fixed},
    {16, {"BJW(B)", "BJW(B)"}, {"B-1", "B-1"}, "1", PosArgs::Fixed},
};

// Group 0: feeder slots.
constexpr int16_t kFeederGroup = 0;
constexpr const char* kFeederUnitName = "Feeder";
constexpr const char* kFeederPattern = "%d";
constexpr const char* kFeederSubSlotPattern = "%d-%d";  // with the sub-slot when not 0
constexpr const char* kModulePrefixPattern = "%d-";

// Displayed slot number of a feeder slot: slot + add in the listed ranges,
// else slot + 1.
struct DisplaySlotRow {
    int16_t stageType;
    int16_t lo;
    int16_t hi;
    int16_t add;
};
constexpr DisplaySlotRow kDisplaySlotRows[] = {
    {6, 48, 56, -9}, {20, 48, 56, -9},
    {8, 42, 54, -5}, {9, 42, 54, -5},
};
constexpr int16_t kDisplaySlotAddOtherwise = 1;

// Fills each "%d" of pattern with the next number (a missing number prints
// as nothing).
std::string FillNumbers(const char* pattern, std::initializer_list<int> numbers)
{
    std::string text;
    auto next = numbers.begin();
    for (const char* c = pattern; *c; ++c) {
        if (c[0] == '%' && c[1] == 'd') {
            if (next != numbers.end())
                text += std::to_string(*next++);
            ++c;
            continue;
        }
        text += *c;
    }
    return text;
}

void PutText(const std::string& text, char* out)
{
    if (!out)
        return;
    std::size_t n = text.size();
    if (n > kPosNameSize - 1)
        n = kPosNameSize - 1;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

const GroupTextRow* FindGroupRow(int16_t group)
{
    for (const GroupTextRow& row : kGroupTextRows)
        if (row.group == group)
            return &row;
    return nullptr;
}

int DisplayedSlotNumber(int16_t stageType, int16_t slot)
{
    int add = kDisplaySlotAddOtherwise;
    for (const DisplaySlotRow& row : kDisplaySlotRows) {
        if (row.stageType == stageType && slot >= row.lo && slot <= row.hi) {
            add = row.add;
            break;
        }
    }
    return slot + add;
}

// What both functions need: the group (derived when 0 or -1), whether it is
// known, its unit name and its two position texts.
struct PosTexts {
    bool known = false;
    std::string unitName;
    std::string posText;      // MakePosName form, without module prefix
    std::string unitPosText;  // MakeUnitPosName form
};

PosTexts BuildPosTexts(int16_t stageType, int16_t slot, int16_t group, int16_t subSlot)
{
    PosTexts t;
    // 1. Group 0 or -1: derive it.
    if (group == 0 || group == -1)
        group = GetPosGroup(stageType, slot);
    // 2. Location, number, sub-number. A slot that the stage type does not
    //    have leaves them 0.
    int16_t location = 0, n = 0, s = 0;
    GetUnitSlotPosition(stageType, slot, &location, &n, &s);
    // 3. Feeder slots.
    if (group == kFeederGroup) {
        const int shown = DisplayedSlotNumber(stageType, slot);
        t.known = true;
        t.unitName = kFeederUnitName;
        t.posText = (subSlot != 0) ? FillNumbers(kFeederSubSlotPattern, {shown, subSlot})
                                   : FillNumbers(kFeederPattern, {shown});
        t.unitPosText = t.posText;
        return t;
    }
    // 4. Unit positions; an unknown group gives nothing.
    const GroupTextRow* row = FindGroupRow(group);
    if (!row)
        return t;
    const int side = (location == 0) ? 0 : 1;
    t.known = true;
    t.unitName = row->unitName[side];
    switch (row->args) {
    case PosArgs::N:
        t.posText = FillNumbers(row->posPattern[side], {n});
        t.unitPosText = FillNumbers(row->unitPosPattern, {n});
        break;
    case PosArgs::NS:
        t.posText = FillNumbers(row->posPattern[side], {n, s});
        t.unitPosText = FillNumbers(row->unitPosPattern, {n, s});
        break;
    case PosArgs::Fixed:
        t.posText = row->posPattern[side];
        t.unitPosText = row->unitPosPattern;
        break;
    }
    return t;
}

}  // namespace

void MakePosName(int16_t stageType, int16_t moduleIndex, int16_t slot, int16_t group,
                 int16_t subSlot, char* out, int withModule)
{
    const PosTexts t = BuildPosTexts(stageType, slot, group, subSlot);
    std::string text;
    if (t.known) {
        if (withModule == 1)
            text = FillNumbers(kModulePrefixPattern, {moduleIndex + 1});
        text += t.posText;  // 5. append the position text
    }
    PutText(text, out);
}

void MakeUnitPosName(int16_t stageType, int16_t /*unused*/, int16_t slot, int16_t group,
                     int16_t subSlot, char* unitName, char* posText)
{
    const PosTexts t = BuildPosTexts(stageType, slot, group, subSlot);
    PutText(t.known ? t.unitName : std::string(), unitName);
    PutText(t.known ? t.unitPosText : std::string(), posText);
}
