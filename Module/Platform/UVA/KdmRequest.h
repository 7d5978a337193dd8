// KdmRequest: the job-data request and its reply as message-block chains.
//
// A request is a 57-byte head (little-endian fields) and items: tag, 4-byte
// length, value; a tag with bit 7 clear opens a group whose length counts the
// complete items inside it (two levels at most). The builder collects the
// items first, so that the item length and the number of pool-2 blocks are
// known before any block is taken; writing moves an item that does not fit
// the rest of a block whole into the next block.
//
// A reply carries the request stamp at 12, the relay error and detail at 16
// and 20, the acknowledgement at 33, the result word (big-endian) at 49, the
// item length at 53 and the items from 57. Every read of a reply goes through
// a cursor over the chain: nothing is read past the last block's us_size.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "zep/CmmMsgBlock.h"

namespace kdm {

constexpr uint32_t kHeadSize = 57;
constexpr uint32_t kBlockData = CMM_LARGE_DATA;
constexpr uint32_t kItemHead = 5;
constexpr uint32_t kRelayReplySize = 32;

// Head offsets.
constexpr uint32_t kOffQueueFlag = 0;
constexpr uint32_t kOffModule = 8;
constexpr uint32_t kOffStamp = 12;
constexpr uint32_t kOffRelayError = 16;
constexpr uint32_t kOffRelayDetail = 20;
constexpr uint32_t kOffAck = 33;
constexpr uint32_t kOffCommand = 48;
constexpr uint32_t kOffResult = 49;
constexpr uint32_t kOffItemLength = 53;

// Commands.
constexpr uint8_t kCmdOpen = 0x11;
constexpr uint8_t kCmdClose = 0x12;
constexpr uint8_t kCmdReadBlock = 0x2A;
constexpr uint8_t kCmdCountFilter = 0xB1;
constexpr uint8_t kCmdCountConnect = 0xB2;
constexpr uint8_t kCmdReadFilter = 0xB5;
constexpr uint8_t kCmdFreeFilter = 0xB7;
constexpr uint8_t kCmdCountRefList = 0xB8;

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
constexpr uint8_t kTagSkipped = 0xA4;

// One reply tag the scan accepts, with the longest value it allows (0: any).
struct ReplyTag {
    uint8_t tag;
    const char* name;
    uint32_t longest;
};
const std::vector<ReplyTag>& ReplyTags();
const ReplyTag* FindReplyTag(uint8_t tag);

// The items of one request, in writing order.
class RequestBuilder {
public:
    void Byte(uint8_t tag, uint32_t value);                     // the low byte
    void Text(uint8_t tag, const char* text);                   // null: length 0
    void Bytes(uint8_t tag, const uint8_t* value, uint32_t n);  // as given
    void Id(uint8_t tag, uint32_t id);                          // 4 bytes, low first
    void Open(uint8_t tag);
    void Close();

    // Exact sum of the item bytes, group heads included.
    uint32_t ItemLength() const;
    // Blocks the request needs (head included).
    uint32_t BlockCount() const;
    // Length of the largest single item: above a block's 4096 bytes it can be
    // written into no block.
    uint32_t LargestItem() const;

    // Writes head and items into a chain of at least BlockCount() pool-2
    // blocks; false when the chain ends early (nothing else can fail).
    bool Write(MsgBlock* chain, uint16_t queueFlag, uint32_t module, uint32_t stamp, uint8_t command) const;

private:
    enum class Op : uint8_t { Item, Open, Close };
    struct Entry {
        Op op;
        uint8_t tag;
        std::string value;
    };
    std::vector<Entry> entries_;
};

// A position in a chain: the block and the offset in its data.
struct Cursor {
    const MsgBlock* block = nullptr;
    uint32_t pos = 0;
};

// Bytes used in a block, never more than its pool's data size.
uint32_t UsedBytes(const MsgBlock* b);
// Total bytes used in a chain.
uint64_t ChainLength(const MsgBlock* chain);
// The cursor at an offset of the message; false when the chain is shorter.
bool Seek(const MsgBlock* chain, uint64_t offset, Cursor& at);
// Reads n bytes and moves on; false when the chain ends first.
bool Read(Cursor& at, uint8_t* out, uint32_t n);
// Moves on by n bytes; false when the chain ends first.
bool Skip(Cursor& at, uint64_t n);
// Copies up to n bytes from the cursor; answers the bytes copied.
uint32_t Copy(Cursor at, uint8_t* out, uint32_t n);

// Head fields of a reply; false when the chain is too short for the field.
bool ReadLe32(const MsgBlock* chain, uint32_t offset, uint32_t& v);
bool ReadBe32(const MsgBlock* chain, uint32_t offset, uint32_t& v);
bool ReadByte(const MsgBlock* chain, uint32_t offset, uint8_t& v);

// The reply scan: the first item with the wanted tag. Stops without a result
// at an item length of 0, an item that overruns the item length, a tag not
// among the reply tags, a value longer than its tag allows, or the end of the
// chain.
struct Found {
    Cursor value;
    uint32_t length = 0;
};
bool ScanReply(const MsgBlock* reply, uint8_t tag, Found& found);
// A value of up to four bytes copied into a zeroed 32-bit word, the first
// byte least significant.
uint32_t SmallValue(const Found& f);

}  // namespace kdm
