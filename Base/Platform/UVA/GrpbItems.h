// The data items of the group commands (command group 0x0400): a tag byte, a
// length field (0x00 and a 1-byte length, or 0x01 and a 2-byte length, least
// significant byte first) and the value. GrpbDecode walks a command's data and
// picks the variant; the writers build the containers the group sends.
//
//   GrpbDecoded d;
//   if (uint32_t code = GrpbDecode(data, length, &d)) reply(code, d.detail);
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint8_t GRPB_TAG_CONTAINER = 0x40;
constexpr uint8_t GRPB_TAG_RESOURCE = 0x41;
constexpr uint8_t GRPB_TAG_ID = 0x42;
constexpr uint8_t GRPB_TAG_SEQUENCE = 0x43;
constexpr uint8_t GRPB_TAG_ANSWER = 0x44;
constexpr uint32_t GRPB_ANSWER_RECORD = 9;

// Bits of the items found.
constexpr uint8_t GRPB_HAS_RESOURCE = 0x1;
constexpr uint8_t GRPB_HAS_ID = 0x2;
constexpr uint8_t GRPB_HAS_SEQUENCE = 0x4;
constexpr uint8_t GRPB_HAS_ANSWER = 0x8;

struct GrpbDecoded {
    uint8_t found = 0;        // GRPB_HAS_* bits
    uint8_t variant = 0;      // 1 to 5 when decoded
    uint8_t resource = 0;     // item 0x41
    uint8_t id = 0;           // item 0x42, first byte
    uint8_t moduleBit = 0;    // item 0x42, 1 << (slot - 1); 0 without a slot
    uint8_t sequence = 0;     // item 0x43, first byte
    uint8_t generation = 0;   // item 0x43, second byte
    bool hasGeneration = false;
    uint8_t answerId = 0;     // item 0x44
    uint32_t word1 = 0, word2 = 0;
    uint32_t detail = 0;      // position of a walk error
};

// 0 with the variant, or the group code of the failure (25008 to 25016,
// 25020, 25022) with d->detail.
uint32_t GrpbDecode(const uint8_t* data, size_t length, GrpbDecoded* d);

// Reads the length field at p (at most left bytes): false when it is invalid
// or does not fit; *header is 2 or 3 bytes after the tag.
bool GrpbReadLength(const uint8_t* p, size_t left, uint32_t* length, uint32_t* header);

// Writers into out (at least the size they answer); each answers the bytes
// written. Containers use the 2-byte length form.
uint32_t GrpbPutItem1(uint8_t* out, uint8_t tag, const uint8_t* value, uint8_t length);
// Starts a container: 4 bytes, its length filled by GrpbEndContainer.
uint32_t GrpbBeginContainer(uint8_t* out);
void GrpbEndContainer(uint8_t* container, uint32_t end);
// An answer record {id, word1, word2}, words least significant byte first.
void GrpbPutAnswerRecord(uint8_t* out, uint8_t id, uint32_t word1, uint32_t word2);
