// The data of the control commands: the known event and item ids, the table
// text read by 0x02000065, the default registration list, and the checks and
// merge of registration lists (little-endian words: a count, then per event
// its id, its item count n and n item ids).
#pragma once
#include <cstdint>
#include <span>

// Control command codes.
constexpr uint32_t COMC_CMD_OPEN = 0x02000061;
constexpr uint32_t COMC_CMD_SUBSCRIBE = 0x02000062;
constexpr uint32_t COMC_CMD_REGISTRATION = 0x02000063;
constexpr uint32_t COMC_CMD_TABLES = 0x02000065;

// Result codes of the control commands.
constexpr uint32_t COMC_E_UNKNOWN_COMMAND = 0x61C5;
constexpr uint32_t COMC_E_DATA_LENGTH = 0x61C6;
constexpr uint32_t COMC_E_ADDRESS = 0x61C7;
constexpr uint32_t COMC_E_EVENT_COUNT = 0x61C8;
constexpr uint32_t COMC_E_EVENT_UNKNOWN = 0x61C9;
constexpr uint32_t COMC_E_EVENT_TWICE = 0x61CA;
constexpr uint32_t COMC_E_ITEM_COUNT = 0x61CB;
constexpr uint32_t COMC_E_ITEM_UNKNOWN = 0x61CC;
constexpr uint32_t COMC_E_ITEM_TWICE = 0x61CD;
constexpr uint32_t COMC_E_LIST_LENGTH = 0x61CE;
constexpr uint32_t COMC_E_NOT_REGISTERED = 0x61CF;
constexpr uint32_t COMC_E_TABLE_FULL = 0x61D0;

std::span<const uint32_t> ComcKnownEvents();
std::span<const uint32_t> ComcKnownItems();
// The table text: item count, item lines (id TAB number), event count, the
// event ids on one line; CR LF ends every line.
const char* ComcTableText();

// Writes the default list; its length (472), or 0 when size is too small.
uint32_t ComcWriteDefaultRegistration(uint8_t* out, uint32_t size);

struct ComcRegistrationCheck {
    bool (*knownEvent)(uint32_t id);
    bool (*knownItem)(uint32_t id);
    uint32_t eventCount;
    uint32_t itemCount;
};
// 0 or the code of the first fault; reads nothing past length.
uint32_t ComcCheckRegistration(const uint8_t* data, uint32_t length, const ComcRegistrationCheck& known);
// Merges a checked list into the stored one, event by event in the order of
// the known events, items of the stored list first, each once. Answers the new
// length, 0 when out is too small.
uint32_t ComcMergeRegistration(const uint8_t* stored, uint32_t storedLength, const uint8_t* change,
                               uint32_t changeLength, uint8_t* out, uint32_t size);
