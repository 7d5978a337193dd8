// The job-data messages on a job channel after the 16-byte header: the tail
// of a job-data request from its command byte.
//
//   0 command
//   1 result word (0 in a request; in a reply most significant byte first,
//     the result code last)
//   5 item length, least significant byte first
//   9 items: tag, 4-byte length (least significant first), value. A tag with
//     bit 7 clear opens a group whose length counts the complete items inside;
//     groups nest at most two deep.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zep::standin {

constexpr size_t kKdmTailHead = 9;
constexpr int kKdmMaxGroupDepth = 2;

// Commands.
constexpr uint8_t kCmdOpen = 17;
constexpr uint8_t kCmdClose = 18;
constexpr uint8_t kCmdReadBlock = 42;
constexpr uint8_t kCmdCountFilter = 177;
constexpr uint8_t kCmdCountConnect = 178;
constexpr uint8_t kCmdReadFilter = 181;
constexpr uint8_t kCmdFreeFilter = 183;
constexpr uint8_t kCmdCountRefList = 184;

// Request tags.
constexpr uint8_t kTagDataType = 0x81;
constexpr uint8_t kTagUpperType = 0x82;
constexpr uint8_t kTagBlockType = 0x84;
constexpr uint8_t kTagFileName = 0x91;
constexpr uint8_t kTagUpperName = 0x92;
constexpr uint8_t kTagBlockName = 0x94;
constexpr uint8_t kTagRevision = 0x96;
constexpr uint8_t kTagDataId = 0x98;
constexpr uint8_t kTagNcPath = 0xB3;
constexpr uint8_t kTagOpenType = 0xD1;
constexpr uint8_t kTagItemName = 0xE1;
constexpr uint8_t kTagValue = 0xE2;
constexpr uint8_t kTagOperator = 0xEA;
constexpr uint8_t kTagFilterId = 0xEB;
constexpr uint8_t kTagCombination = 0xEE;
constexpr uint8_t kTagCondition1 = 0x22;
constexpr uint8_t kTagCondition2 = 0x23;
constexpr uint8_t kTagBlock1 = 0x4C;
constexpr uint8_t kTagBlock2 = 0x4D;
constexpr uint8_t kTagFilter = 0x4E;

// Reply tags.
constexpr uint8_t kTagData = 0xA1;
constexpr uint8_t kTagRecordCount = 0xE7;

enum class TagKind { Byte, Text, Id, Group };

struct TagRule {
    uint8_t tag;
    TagKind kind;
};
// The request tags and the form of their values.
const std::vector<TagRule>& RequestTags();
const TagRule* FindTagRule(uint8_t tag);

struct KdmItem {
    uint8_t tag = 0;
    std::string value;              // a value item's bytes
    std::vector<KdmItem> children;  // a group's items
};

struct KdmRequest {
    uint8_t command = 0;
    uint32_t resultWord = 0;
    std::vector<KdmItem> items;
};

enum class KdmDecode { Ok, Short, Malformed };

// Short: fewer than the 9 head bytes. Malformed: the item length is not the
// rest of the body, an item or group overruns its length, groups nest deeper
// than two, a tag is unknown or a value has the wrong size.
KdmDecode DecodeKdmRequest(const uint8_t* p, size_t n, KdmRequest& out);

const KdmItem* FindItem(const std::vector<KdmItem>& items, uint8_t tag);

// A reply: command, result word (code in its last byte), item length, items.
class KdmReply {
public:
    KdmReply(uint8_t command, uint8_t code);
    void AddItem(uint8_t tag, const uint8_t* value, size_t n);
    void AddWord(uint8_t tag, uint32_t v);  // 4 bytes, least significant first
    // Reserves room for an item whose value is written in place.
    uint8_t* AddItemRoom(uint8_t tag, size_t n);
    std::vector<uint8_t> Take();

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace zep::standin
