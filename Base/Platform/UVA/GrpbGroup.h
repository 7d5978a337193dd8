// The group of a base: its data area (a 5528-byte image, of which the first
// 5520 bytes are the group information file), the group table built from a
// line table record, the group matrix (API calls, commands and time-outs by
// group state) and the resource arbitration (the resource matrix). Everything
// outside (replies, asynchronous commands, timers, the file, the syslog) goes
// through GrpbPorts, so the whole logic runs in tests without tasks.
//
//   GrpbGroup g(&ports);  g.Init();
//   g.Start(&err); g.SetGroupInfo(record, &err); g.Stop(&err);   // state 2
//   g.OnCommand(0x040000C1, length, handle);   // data in g.MessageBuffer()
#pragma once
#include <cstdint>

#include "Comapib.h"
#include "GrpbItems.h"
#include "zep/ErrRec.h"

constexpr uint32_t GRPB_AREA_SIZE = 5528;
constexpr uint32_t GRPB_FILE_SIZE = 5520;
constexpr uint32_t GRPB_RECORD_SIZE = 516;
constexpr uint32_t GRPB_BUFFER_SIZE = 2468;
constexpr int16_t GRPB_CMD_EVENT = 985;
constexpr int16_t GRPB_TIMEOUT_EVENT = 986;
constexpr uint32_t GRPB_NO_ERROR = 24832;
constexpr uint32_t GRPB_COMMAND_GROUP = 0x0400;

// Offsets of the data area.
namespace grpb {
constexpr uint32_t kCmdEvent = 0, kTimeoutEvent = 2, kTask = 4, kOfferFlag = 7, kState = 8,
                   kMembers = 9, kOwnIndex = 10, kGroupIgnore = 11, kGroupTimer = 12, kMember = 16,
                   kMemberSize = 104, kHighest = 1683, kResource = 1684, kResourceSize = 24,
                   kAddresses = 2476, kRecord = 2508, kOfferedRef = 3024, kReplyHandle = 3028,
                   kCommandCode = 3036, kBuffer = 3040, kLength = 5508, kEventInHand = 5510,
                   kItemsFound = 5511, kResInHand = 5513, kIdInHand = 5514, kModuleBit = 5515,
                   kSequence = 5516, kGeneration = 5517, kAnswerId = 5518, kWord1 = 5520, kWord2 = 5524;
// Member entry fields.
constexpr uint32_t kMemAddress = 0, kMemSlots = 7, kMemSlot = 8, kSlotSize = 12;
// Table slot fields.
constexpr uint32_t kSlotBit = 0, kSlotId = 1, kSlotResource = 2, kSlotAnswered = 3, kSlotWord1 = 4,
                   kSlotWord2 = 8;
// Resource entry fields.
constexpr uint32_t kResState = 0, kResHolder = 1, kResSequence = 2, kResGeneration = 3, kResMember = 4,
                   kResSlot = 5, kResCount = 6, kResOutstanding = 7, kResIgnore = 8, kResTimer = 12,
                   kResHandle = 16;
// Line table record.
constexpr uint32_t kRecCount = 1, kRecOwn = 2, kRecBase = 4, kBaseSize = 32, kBaseType = 4, kBaseSlots = 5,
                   kBaseKind = 8, kBaseId = 16, kBaseAttr = 24;
constexpr uint32_t kMaxMembers = 16, kMaxSlots = 8, kResources = 33;
}  // namespace grpb

// Events of the group matrix.
enum GrpbEvent : uint8_t {
    GRPB_EV_START = 1,
    GRPB_EV_SET = 2,
    GRPB_EV_STOP = 3,
    GRPB_EV_GROUP_TIMEOUT = 4,
    GRPB_EV_TAKE_RES = 5,
    GRPB_EV_TAKE_ID = 6,
    GRPB_EV_HOLD_TIMEOUT = 7,
    GRPB_EV_REQUEST_RES = 8,
    GRPB_EV_REQUEST_ID = 9,
    GRPB_EV_ANSWER = 10,
    GRPB_EV_ANSWER_TIMEOUT = 11,
    GRPB_EV_GIVE_RES = 12,
    GRPB_EV_GIVE_ID = 13,
};

class GrpbPorts {
public:
    virtual ~GrpbPorts() = default;
    // Answers the command of handle; 1, or 0 with the command API's code.
    virtual int Reply(const ComapiHandle& handle, const uint8_t* data, uint32_t length, uint32_t result,
                      uint32_t detail, uint32_t* code) = 0;
    // addresses: destination parts 1 and 2, source parts 1 and 2 (8 bytes each).
    virtual int SendAsync(const uint8_t addresses[32], uint32_t commandCode, const uint8_t* data,
                          uint32_t length, uint32_t* code) = 0;
    // A one-shot timer of ticks; its end delivers OnTimeout(arg >> 16, arg & 0xFFFF).
    virtual int StartTimer(int32_t ticks, uint32_t arg, uint32_t* timerId, uint32_t* code) = 0;
    virtual int CancelTimer(uint32_t timerId) = 0;
    // Writes the group information file; 0 with {step, file-layer code}.
    virtual int WriteFile(const uint8_t* data, uint32_t length, ErrRec* err) = 0;
    virtual void SysLog(const char* line) = 0;
};

class GrpbGroup {
public:
    explicit GrpbGroup(GrpbPorts* ports) : ports_(ports) {}
    // Clears the area, writes the event numbers, state 0, no first members.
    void Init(uint16_t taskNumber = 0);

    // The API calls (under the caller's lock): 1, or 0 with err.
    int Start(ErrRec* err);
    int SetGroupInfo(const uint8_t* record, ErrRec* err);
    int Stop(ErrRec* err);

    // A command of the group whose data (length bytes) are in MessageBuffer().
    void OnCommand(uint32_t code, uint32_t length, const ComapiHandle& handle);
    // A command with more data than the buffer holds (drained by the caller).
    void OnOversize(uint32_t code, uint32_t total, const ComapiHandle& handle);
    // A time-out taken from the internal queue.
    void OnTimeout(uint8_t event, uint8_t resource);

    uint8_t* MessageBuffer() { return a_ + grpb::kBuffer; }
    const uint8_t* Area() const { return a_; }
    uint8_t State() const { return a_[grpb::kState]; }
    uint8_t ResourceState(uint32_t r) const { return Res(r)[grpb::kResState]; }
    uint8_t ResourceGeneration(uint32_t r) const { return Res(r)[grpb::kResGeneration]; }
    void SetResourceGeneration(uint32_t r, uint8_t g) { Res(r)[grpb::kResGeneration] = g; }
    // Syslog text of a point (point 0 and unknown points: the general text).
    static void PointText(uint32_t point, uint32_t main, uint32_t sub, char* out, size_t size);

private:
    struct SlotPos {
        uint32_t member, slot;
    };
    uint8_t* Mem(uint32_t m) { return a_ + grpb::kMember + grpb::kMemberSize * m; }
    uint8_t* Slot(uint32_t m, uint32_t k) { return Mem(m) + grpb::kMemSlot + grpb::kSlotSize * k; }
    uint8_t* Res(uint32_t r) { return a_ + grpb::kResource + grpb::kResourceSize * r; }
    const uint8_t* Res(uint32_t r) const { return a_ + grpb::kResource + grpb::kResourceSize * r; }
    uint32_t Members() const { return a_[grpb::kMembers]; }
    uint8_t Own() const { return a_[grpb::kOwnIndex]; }

    int Run(uint8_t event, ErrRec* err);
    int Fail(ErrRec* err, uint32_t code, uint32_t detail = GRPB_NO_ERROR);

    // Group matrix actions.
    int Ga1(ErrRec* err);
    int Ga2(ErrRec* err);
    int Ga3(ErrRec* err);
    int Ga4(ErrRec* err);
    int Ga5(ErrRec* err);
    int TakeRecord(ErrRec* err);
    int StartGroupTimer(uint32_t* code);
    void CancelGroupTimer();

    // Table.
    uint32_t BuildTable(const uint8_t* record, uint8_t* members, uint8_t* resources, uint8_t* highest,
                        uint8_t* count, uint8_t* own);
    bool Differs(const uint8_t* offered) const;

    // Resource iteration: the first slot of r, then Next; false at the end.
    bool First(uint32_t r, SlotPos* p);
    bool Next(uint32_t r, SlotPos* p);
    bool Normalise(uint32_t r, SlotPos* p);

    // Decoding into the hand fields; 0 or the code.
    uint32_t Decode(uint32_t length);
    uint8_t EventOf(uint32_t code, uint8_t variant) const;

    // Messages.
    void SetLength(uint32_t n);
    uint32_t Length() const;
    void ErrorRecordMessage(uint32_t code, uint32_t detail);
    void TakeNotice(uint8_t holder);
    void RequestNotice(uint8_t holder, uint8_t sequence, uint8_t generation);
    void AnswerList(uint32_t r, bool allFailed, uint32_t w1, uint32_t w2, ErrRec* err);
    int SendReply(const ComapiHandle& handle, uint32_t point, const ErrRec& result, ErrRec* err);
    int ReplyHere(uint32_t point, uint32_t code, uint32_t detail, ErrRec* err);
    int SendAsync(uint32_t command, uint32_t point, uint8_t moduleBit, uint32_t member, ErrRec* err);
    uint32_t SendEach(uint32_t r, uint32_t command, uint32_t point, bool countAnswers);
    void Log(uint32_t point, uint32_t main, uint32_t sub);

    // Resource arbitration.
    int Resource(uint8_t event, ErrRec* err);
    int StartResourceTimer(uint32_t r, int32_t ticks, uint8_t event);
    void CancelResourceTimer(uint32_t r);
    void HoldAgain(uint32_t r, uint32_t point);
    int Ra1(uint32_t r, ErrRec* err);
    int Ra2(ErrRec* err);
    int Ra3(uint32_t r, ErrRec* err);
    int Ra4(uint32_t r, ErrRec* err);
    int Ra5(uint32_t r, ErrRec* err);
    int Ra6(uint32_t r, ErrRec* err);
    int Ra7(uint32_t r, ErrRec* err);
    int Ra8(uint32_t r, ErrRec* err);
    void ToHolder(uint32_t r, uint32_t point, ErrRec* err);

    GrpbPorts* ports_;
    uint8_t a_[GRPB_AREA_SIZE] = {};
    const uint8_t* offered_ = nullptr;
    ComapiHandle reply_;
    ComapiHandle kept_[grpb::kResources];
    bool hasGeneration_ = false;
};
