// The items of the user-server and channel log-on messages: a 1-byte tag, a
// length of 1 byte (2 bytes, least significant first, for tag 0x70) and the
// value, back to back after the header.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zep::standin {

constexpr uint8_t kItemAccount = 0x33;
constexpr uint8_t kItemLogonName = 0x40;
constexpr uint8_t kItemUserAddress = 0x50;
constexpr uint8_t kItemChannel0Address = 0x51;
constexpr uint8_t kItemChannel1Address = 0x53;
constexpr uint8_t kItemError = 0x60;
constexpr uint8_t kItemLongLength = 0x70;  // the one tag with a 2-byte length

struct LogonItem {
    uint8_t tag = 0;
    std::string value;
};

// False when an item's length field or value runs past the end.
bool DecodeLogonItems(const uint8_t* p, size_t n, std::vector<LogonItem>& out);
const LogonItem* FindLogonItem(const std::vector<LogonItem>& items, uint8_t tag);

// Appends one item; the value must fit its length field.
void PutLogonItem(std::vector<uint8_t>& out, uint8_t tag, const uint8_t* value, size_t n);
// Appends a 4-byte item holding v least significant byte first (addresses,
// error words).
void PutLogonWord(std::vector<uint8_t>& out, uint8_t tag, uint32_t v);

}  // namespace zep::standin
