// Argument checks of the job-data client: type rules and one text check over
// three tables (names of manager type 1, names of manager type 3, fields).
// Each check answers 0 when the argument passes and 17 when it does not.
#pragma once
#include <cstdint>
#include <span>

namespace kdm {

constexpr uint32_t kArgOk = 0;
constexpr uint32_t kArgRefused = 17;

enum class CharRule : uint8_t { None, FileName, Path, Binary, Octal, Trimmed };

// One row: keys first..last, the longest length, the character rule.
struct TextRule {
    uint32_t first;
    uint32_t last;
    uint32_t longest;
    CharRule rule;
};
enum class TextTable : uint8_t { Names1, Names3, Fields };
std::span<const TextRule> TextRules(TextTable table);

// Field keys the client uses.
constexpr uint32_t kFieldRevision = 2;
constexpr uint32_t kFieldNcPath = 13;

// The text check: 1 passes, 0 fails. A field key other than 0 selects the
// field table; 0 selects the name table given (names key by their low byte).
int CheckItemText(uint32_t fieldKey, uint32_t nameKey, const char* text, TextTable names);

uint32_t KDMAPI_CheckName(uint32_t managerType, uint32_t type, const char* text);
uint32_t KDMAPI_CheckPath(uint32_t managerType, uint32_t fieldKey, const char* text);

uint32_t KDMAPI_CheckManagerType(uint32_t managerType);
uint32_t KDMAPI_CheckServerType(uint32_t managerType, uint32_t serverType);
uint32_t KDMAPI_CheckDataType(uint32_t managerType, uint32_t dataType);
uint32_t KDMAPI_CheckOpenType(uint32_t managerType, uint32_t openType);
uint32_t KDMAPI_CheckBlockType(uint32_t managerType, uint32_t blockType);
// Upper type with its name; *upper tells whether upper items are sent.
uint32_t KDMAPI_CheckUpper(uint32_t managerType, uint32_t upperType, const char* upperName, bool* upper);

}  // namespace kdm
