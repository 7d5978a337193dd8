/*
 * Runs the group-information state machine. Kept in the byte array a_: the group fields, a copy of
 * the group record, a member table of slots, and a resource table. OnCommand decodes a command
 * into a_ and turns it into an event; OnTimeout does the same for timer expiries; Run then picks
 * an action from the group matrix by event and group state, and resource events go on to the
 * resource matrix by resource state. A resource is arbitrated only by the member that owns it, and
 * other members forward its commands there. Actions build outgoing messages in the shared message
 * buffer, with the length in a_, and send them as replies or as asynchronous commands.
 */
#include "GrpbGroup.h"

#include <cstdio>
#include <cstring>

#include "zep/ByteOrder.h"
#include "zep/CmmMsgBlock.h"

using namespace grpb;
using zep::GetLe32;
using zep::PutLe16;
using zep::PutLe32;

namespace {

// Codes carry the command group in the upper half, so kTake is (group << 16) | 0xC1. EventOf
// compares only the lower half.
constexpr uint32_t kCodeBase = GRPB_COMMAND_GROUP << 16;
constexpr uint32_t kTake = kCodeBase | 0xC1, kRefusal = kCodeBase | 0xC2, kAnswers = kCodeBase | 0xC3,
                   kRequest = kCodeBase | 0xC4, kGiveBack = kCodeBase | 0xC5;
// Timer lengths in ticks: the group time-out after start or set, the hold time of a taken
// resource, and the wait for answers to a request.
constexpr int32_t kGroupTicks = 600, kHoldTicks = 300, kAnswerTicks = 40;

constexpr uint32_t E_BUSY_RESOURCE = 24998, E_STATE = 24999, E_NO_GROUP = 25000, E_REPLACING = 25001,
                   E_NOT_MASTER = 25002, E_TIMER = 25003, E_ASYNC = 25004, E_REPLY = 25005,
                   E_NO_ANSWER = 25006, E_VARIANT = 25016, E_NO_SLOT = 25018, E_LIST = 25023,
                   E_FILE = 25074, E_TOO_BIG = 24996;

// Group matrix: action by event (rows 1 to 13) and group state (columns 0 to 3).
enum class GAct : uint8_t { None, Ga1, Ga2, Ga3, Ga4, Ga5, Take, Refuse, Reply, Resource };
constexpr GAct N = GAct::None, R = GAct::Resource, P = GAct::Reply;
// The actions move the group state as follows. Start moves 0 to 1 and 2 to 3. A changed record
// moves it to 3. Stop or the group time-out moves 1 to 0 and 3 to 2. Resource events reach
// Resource only in state 2. In other states, numbered events get a state reply, a take by logical
// id gets a refusal, and the rest are ignored.
constexpr GAct kGroupMatrix[13][4] = {
    {GAct::Ga1, GAct::Ga1, GAct::Ga2, GAct::Ga1},         // 1 start
    {GAct::Refuse, GAct::Take, GAct::Refuse, GAct::Take},  // 2 set
    {GAct::Refuse, GAct::Ga3, GAct::Refuse, GAct::Ga3},   // 3 stop
    {N, GAct::Ga4, N, GAct::Ga4},                          // 4 group time-out
    {P, P, R, P},                                          // 5 take, resource number
    {GAct::Ga5, GAct::Ga5, R, GAct::Ga5},                  // 6 take, logical id
    {N, N, R, N},                                          // 7 hold time-out
    {P, P, R, P},                                          // 8 request, resource and sequence
    {N, N, R, N},                                          // 9 request, logical id and sequence
    {N, N, R, N},                                          // 10 answer
    {N, N, R, N},                                          // 11 answer time-out
    {P, P, R, P},                                          // 12 give back, resource number
    {N, N, R, N},                                          // 13 give back, logical id
};

// Resource matrix: action by event (5 to 13) and resource state (0 to 3).
enum class RAct : uint8_t { None, Ra1, Ra2, Ra3, Ra4, Ra5, Ra6, Ra7, Ra8, Reply };
constexpr RAct X = RAct::None, Y = RAct::Reply;
// Resource states as the actions set them: 0 free, 1 held with a hold timer, 2 request waiting for
// answers, 3 give-back asked during a request. BuildTable marks unused resources 255, and those
// stay outside the matrix.
constexpr RAct kResourceMatrix[9][4] = {
    {RAct::Ra1, RAct::Ra2, RAct::Ra2, RAct::Ra2},  // 5
    {RAct::Ra1, X, X, X},                          // 6
    {X, RAct::Ra7, X, X},                          // 7
    {Y, RAct::Ra3, Y, Y},                          // 8
    {X, RAct::Ra3, X, X},                          // 9
    {X, X, RAct::Ra4, RAct::Ra4},                  // 10
    {X, X, RAct::Ra8, RAct::Ra8},                  // 11
    {Y, RAct::Ra5, RAct::Ra6, Y},                  // 12
    {X, RAct::Ra5, RAct::Ra6, X},                  // 13
};

// Command (lower half) and variant -> event.
struct EventRow {
    uint16_t command;
    uint8_t variant;
    uint8_t event;
};
// 0xC3 and 0xC4 map to the same events. 0xC2, the refusal code, has no row and is therefore logged
// as not a group command.
constexpr EventRow kEvents[] = {
    {0xC1, 1, GRPB_EV_TAKE_RES},    {0xC1, 2, GRPB_EV_TAKE_ID},    {0xC3, 3, GRPB_EV_REQUEST_RES},
    {0xC3, 4, GRPB_EV_REQUEST_ID},  {0xC3, 5, GRPB_EV_ANSWER},     {0xC4, 3, GRPB_EV_REQUEST_RES},
    {0xC4, 4, GRPB_EV_REQUEST_ID},  {0xC4, 5, GRPB_EV_ANSWER},     {0xC5, 1, GRPB_EV_GIVE_RES},
    {0xC5, 2, GRPB_EV_GIVE_ID},
};
// Distinct from 0, which EventOf returns for a known command with a variant that has no row.
constexpr uint8_t kNotGroupCommand = 0xFF;

// Syslog texts by point range.
struct TextRow {
    uint32_t first, last;
    const char* format;
    bool point;
};
// Rows with point = true also print the point number, because one text covers a range of call
// sites.
constexpr TextRow kTexts[] = {
    {1, 1, "Too big data received. (command code=0x%08lx, size=0x%08lx)", false},
    {2, 2, "Command code invalid. (command code=0x%08lx)", false},
    {3, 3, "Receive data format invalid. (main=0x%08lx, sub=0x%08lx)", false},
    {4, 4, "Memory free failed. (main=0x%08lx, sub=0x%08lx)", false},
    {5, 9, "TIM_StartTimer failed. (point=%ld, main=0x%08lx, sub=0x%08lx)", true},
    {10, 10, "COMAPIB_ReadData failed. (main=0x%08lx, sub=0x%08lx)", false},
    {11, 23, "COMAPIB_SendData failed. (point=%ld, main=0x%08lx, sub=0x%08lx)", true},
    {24, 34, "COMAPIB_SendAsyncCommand failed. (point=%ld, main=0x%08lx, sub=0x%08lx)", true},
};
constexpr const char* kOtherText = "Something bad. (point=%ld, main=0x%08lx, sub=0x%08lx)";

// Both 0 and GRPB_NO_ERROR count as success.
bool NoError(const ErrRec& e) { return e.ErrCode == 0 || e.ErrCode == GRPB_NO_ERROR; }

}  // namespace

// Uses the first row whose range holds point; a point in no range, such as 35, uses kOtherText.
// The point goes through int32_t to long to match %ld.
void GrpbGroup::PointText(uint32_t point, uint32_t main, uint32_t sub, char* out, size_t size)
{
    const long p = static_cast<long>(static_cast<int32_t>(point));
    const unsigned long m = main, s = sub;
    for (const TextRow& t : kTexts) {
        if (point < t.first || point > t.last) continue;
        if (t.point) std::snprintf(out, size, t.format, p, m, s);
        else std::snprintf(out, size, t.format, m, s);
        return;
    }
    std::snprintf(out, size, kOtherText, p, m, s);
}

// Every resource's owner is set to 255, so First finds no slots until a table is built.
void GrpbGroup::Init(uint16_t taskNumber)
{
    std::memset(a_, 0, sizeof a_);
    PutLe16(a_ + kCmdEvent, GRPB_CMD_EVENT);
    PutLe16(a_ + kTimeoutEvent, GRPB_TIMEOUT_EVENT);
    PutLe16(a_ + kTask, taskNumber);
    a_[kState] = 0;
    for (uint32_t r = 0; r < kResources; ++r) Res(r)[kResMember] = 255;
    offered_ = nullptr;
    reply_ = {};
    for (ComapiHandle& h : kept_) h = {};
}

// Always returns 0, so an action can return Fail(...) directly.
int GrpbGroup::Fail(ErrRec* err, uint32_t code, uint32_t detail)
{
    ErrSet(err, code, detail);
    return 0;
}

void GrpbGroup::Log(uint32_t point, uint32_t main, uint32_t sub)
{
    char line[160];
    PointText(point, main, sub, line, sizeof line);
    ports_->SysLog(line);
}

// ---- API calls ---------------------------------------------------------------------

int GrpbGroup::Start(ErrRec* err)
{
    ErrSet(err, GRPB_NO_ERROR, GRPB_NO_ERROR);
    return Run(GRPB_EV_START, err);
}

// A null record is refused with E_STATE. offered_ points at the caller's record only while Run is
// in progress.
int GrpbGroup::SetGroupInfo(const uint8_t* record, ErrRec* err)
{
    ErrSet(err, GRPB_NO_ERROR, GRPB_NO_ERROR);
    if (!record) return Fail(err, E_STATE);
    offered_ = record;
    const int ok = Run(GRPB_EV_SET, err);
    offered_ = nullptr;  // valid only during the call
    return ok;
}

int GrpbGroup::Stop(ErrRec* err)
{
    ErrSet(err, GRPB_NO_ERROR, GRPB_NO_ERROR);
    return Run(GRPB_EV_STOP, err);
}

// The event is stored in a_ before dispatch. An event outside 1-13 or a state above 3 returns 0
// without touching err. For example, event 5 in state 2 goes to Resource, while in state 0 it gets
// an E_STATE reply at point 13.
int GrpbGroup::Run(uint8_t event, ErrRec* err)
{
    a_[kEventInHand] = event;
    const uint8_t st = State();
    if (event < 1 || event > 13 || st > 3) return 0;
    switch (kGroupMatrix[event - 1][st]) {
    case GAct::None: return 1;
    case GAct::Ga1: return Ga1(err);
    case GAct::Ga2: return Ga2(err);
    case GAct::Ga3: return Ga3(err);
    case GAct::Ga4: return Ga4(err);
    case GAct::Ga5: return Ga5(err);
    case GAct::Take: return TakeRecord(err);
    case GAct::Refuse: return Fail(err, E_STATE);
    case GAct::Reply:
        SetLength(0);
        return ReplyHere(13, E_STATE, GRPB_NO_ERROR, err);
    case GAct::Resource: return Resource(event, err);
    }
    return 0;
}

// ---- Group matrix actions -----------------------------------------------------------

int GrpbGroup::StartGroupTimer(uint32_t* code)
{
    uint32_t id = 0;
    // The argument carries the event in bits 16-23 and resource 0.
    if (!ports_->StartTimer(kGroupTicks, static_cast<uint32_t>(GRPB_EV_GROUP_TIMEOUT) << 16, &id, code))
        return 0;
    PutLe32(a_ + kGroupTimer, id);
    return 1;
}

void GrpbGroup::CancelGroupTimer()
{
    const uint32_t id = GetLe32(a_ + kGroupTimer);
    // If the cancel fails, the expiry may already be queued, so kGroupIgnore counts one time-out
    // for OnTimeout to drop. The id is cleared either way, so a second cancel does nothing.
    if (id && !ports_->CancelTimer(id)) ++a_[kGroupIgnore];
    PutLe32(a_ + kGroupTimer, 0);
}

// Runs in states 0, 1 and 3. A running timer is restarted. If the timer cannot start, state 1
// falls back to 0 and state 3 to 2.
int GrpbGroup::Ga1(ErrRec* err)
{
    uint8_t& st = a_[kState];
    if (st == 1 || st == 3) CancelGroupTimer();
    uint32_t code = 0;
    if (!StartGroupTimer(&code)) {
        Log(5, E_TIMER, code);
        if (st == 1) st = 0;
        if (st == 3) st = 2;
        return Fail(err, E_TIMER, code);
    }
    if (st == 0) st = 1;
    return 1;
}

int GrpbGroup::Ga2(ErrRec* err)
{
    // Start in state 2 is refused while any resource of this base's own slots is in a state other
    // than 0 or 255. The check is skipped when the own index is outside the member table.
    if (Own() < Members())
        for (uint32_t k = 0; k < Mem(Own())[kMemSlots] && k < kMaxSlots; ++k) {
            const uint8_t r = Slot(Own(), k)[kSlotResource];
            if (r < kResources && Res(r)[kResState] != 0 && Res(r)[kResState] != 255)
                return Fail(err, E_BUSY_RESOURCE);
        }
    uint32_t code = 0;
    if (!StartGroupTimer(&code)) {
        Log(6, E_TIMER, code);
        return Fail(err, E_TIMER, code);
    }
    a_[kState] = 3;
    return 1;
}

int GrpbGroup::Ga3(ErrRec* err)
{
    // Reached only in states 1 and 3. Stop in state 1 reports E_NO_GROUP, because no table was
    // ever taken.
    CancelGroupTimer();
    if (a_[kState] == 1) {
        a_[kState] = 0;
        return Fail(err, E_NO_GROUP);
    }
    a_[kState] = 2;
    return 1;
}

int GrpbGroup::Ga4(ErrRec*)
{
    a_[kState] = a_[kState] == 1 ? 0 : 2;
    return 1;
}

// A take by logical id outside state 2 gets a refusal, sent as an asynchronous command to the
// sender's module in this base: E_NO_GROUP in state 0, otherwise E_REPLACING.
int GrpbGroup::Ga5(ErrRec* err)
{
    const uint32_t code = a_[kState] == 0 ? E_NO_GROUP : E_REPLACING;
    ErrorRecordMessage(code, GRPB_NO_ERROR);
    return SendAsync(kRefusal, 26, a_[kModuleBit], Own(), err);
}

// A record that differs is first built into the message buffer as a trial, to check it. Only if
// the trial succeeds and the file is written is the table rebuilt in a_ and the state set to 3. A
// record that matches updates only the base addresses. The group timer is restarted in every case.
int GrpbGroup::TakeRecord(ErrRec* err)
{
    CancelGroupTimer();
    int result = 1;
    uint8_t* buffer = MessageBuffer();
    auto writeFile = [&]() {
        ErrRec fe;
        // The file takes GRPB_FILE_SIZE bytes from the start of a_. It is written after the record
        // is copied into the message buffer and kOfferFlag is set (1 for a new table, 2 for
        // addresses only).
        if (ports_->WriteFile(a_, GRPB_FILE_SIZE, &fe)) return true;
        result = Fail(err, E_FILE, fe.SubErrCode);
        return false;
    };
    if (Differs(offered_)) {
        uint8_t highest = 0, count = 0, own = 0;
        const uint32_t code = BuildTable(offered_, buffer, buffer + kMaxMembers * kMemberSize, &highest,
                                         &count, &own);
        if (code) {
            result = Fail(err, code);
        } else {
            std::memcpy(buffer, offered_, GRPB_RECORD_SIZE);
            a_[kOfferFlag] = 1;
            if (writeFile()) {
                // Running resource timers end with the old table; their
                // time-outs still queued are ignored.
                uint8_t ignore[kResources];
                // BuildTable zeroes the resource table, so ignore counters are saved and put back.
                // Without them, time-outs from timers that could not be cancelled would hit the
                // new table.
                for (uint32_t r = 0; r < kResources; ++r) {
                    if (Res(r)[kResState] >= 1 && Res(r)[kResState] <= 3) CancelResourceTimer(r);
                    ignore[r] = Res(r)[kResIgnore];
                }
                BuildTable(offered_, Mem(0), Res(0), &highest, &count, &own);
                for (uint32_t r = 0; r < kResources; ++r) Res(r)[kResIgnore] = ignore[r];
                a_[kHighest] = highest;
                a_[kMembers] = count;
                a_[kOwnIndex] = own;
                std::memcpy(a_ + kRecord, offered_, GRPB_RECORD_SIZE);
                // Reply handles of pending requests are dropped with the old table.
                for (ComapiHandle& h : kept_) h = {};
                a_[kState] = 3;
            }
        }
    } else {
        std::memcpy(buffer, offered_, GRPB_RECORD_SIZE);
        a_[kOfferFlag] = 2;
        if (writeFile())
            for (uint32_t m = 0; m < Members(); ++m) {
                const uint8_t* address = offered_ + kRecBase + kBaseSize * m;
                std::memcpy(a_ + kRecord + kRecBase + kBaseSize * m, address, 4);
                std::memcpy(Mem(m) + kMemAddress, address, 4);
            }
    }
    uint32_t code = 0;
    // A timer failure sends state 1 back to 0 and 3 back to 2. An earlier error is kept in err.
    if (!StartGroupTimer(&code)) {
        if (a_[kState] == 1) a_[kState] = 0;
        if (a_[kState] == 3) a_[kState] = 2;
        if (result) result = Fail(err, E_TIMER, code);
    }
    return result;
}

// ---- Table -------------------------------------------------------------------------------

uint32_t GrpbGroup::BuildTable(const uint8_t* record, uint8_t* members, uint8_t* resources, uint8_t* highest,
                               uint8_t* count, uint8_t* own)
{
    // Returns 0, 25017 for a resource above 32, or 25019 when a resource's slots are not
    // consecutive. The run check carries across members, so a resource may span neighbouring
    // members. For example, kinds {1,2,x,1} with resources {3,3,-,4} give slot bits 0x01, 0x02 and
    // 0x08: resource 3 starts at slot 0 with count 2, and resource 4 starts at slot 2.
    std::memset(members, 0, kMaxMembers * kMemberSize);
    std::memset(resources, 0, kResources * kResourceSize);
    auto res = [&](uint32_t r) { return resources + kResourceSize * r; };
    for (uint32_t r = 0; r < kResources; ++r) {
        res(r)[kResState] = 255;
        res(r)[kResMember] = 255;
    }
    *highest = 0;
    uint32_t run = 255;
    bool any = false;
    // Counts beyond the table's 16 members are cut.
    const uint32_t n = record[kRecCount] < kMaxMembers ? record[kRecCount] : kMaxMembers;
    *count = static_cast<uint8_t>(n);
    *own = static_cast<uint8_t>(record[kRecOwn] - 1);
    uint32_t total = 0;
    for (uint32_t m = 0; m < n; ++m) {
        const uint8_t* base = record + kRecBase + kBaseSize * m;
        uint8_t* mem = members + kMemberSize * m;
        std::memcpy(mem + kMemAddress, base, 4);
        const uint32_t slots = base[kBaseSlots] < kMaxSlots ? base[kBaseSlots] : kMaxSlots;
        uint32_t k = 0;
        for (uint32_t p = 0; p < slots; ++p) {
            const uint8_t kind = base[kBaseKind + p];
            if (kind == 0 || kind == 255) continue;
            const uint8_t r = base[kBaseAttr + p];
            uint8_t* slot = mem + kMemSlot + kSlotSize * k;
            slot[kSlotBit] = static_cast<uint8_t>(1u << p);
            slot[kSlotId] = base[kBaseId + p];
            slot[kSlotResource] = r;
            if (kind == 2) ++p;  // the module takes the next slot too
            if (r > *highest) *highest = r;
            if (r > 32) return 25017;
            if (r != run) {
                run = r;
                // A resource whose state is already 0 was used by an earlier run, so it is not
                // consecutive. Resource 0 may repeat.
                if (res(r)[kResState] == 0 && r != 0) return 25019;
                res(r)[kResMember] = static_cast<uint8_t>(m);
                res(r)[kResSlot] = static_cast<uint8_t>(k);
                res(r)[kResState] = 0;
            }
            ++res(r)[kResCount];
            any |= r != 0;
            ++k;
        }
        mem[kMemSlots] = static_cast<uint8_t>(k);
        total += k;
    }
    // When no slot names a resource above 0, every slot is put into resource 1, starting at member
    // 0, slot 0, with every slot counted.
    if (!any) {
        for (uint32_t m = 0; m < n; ++m)
            for (uint32_t k = 0; k < members[kMemberSize * m + kMemSlots]; ++k)
                members[kMemberSize * m + kMemSlot + kSlotSize * k + kSlotResource] = 1;
        res(1)[kResState] = 0;
        res(1)[kResMember] = 0;
        res(1)[kResSlot] = 0;
        res(1)[kResCount] = static_cast<uint8_t>(total);
        if (total) *highest = 1;
    }
    return 0;
}

// Compares count, own number, and each member's type, slot count, kinds and ids. Base addresses
// are not compared, so a record that changes only addresses takes TakeRecord's address-only path.
bool GrpbGroup::Differs(const uint8_t* offered) const
{
    const uint8_t* used = a_ + kRecord;
    if (offered[kRecCount] != used[kRecCount] || offered[kRecOwn] != used[kRecOwn]) return true;
    const uint32_t n = offered[kRecCount] < kMaxMembers ? offered[kRecCount] : kMaxMembers;
    for (uint32_t m = 0; m < n; ++m) {
        const uint8_t* o = offered + kRecBase + kBaseSize * m;
        const uint8_t* u = used + kRecBase + kBaseSize * m;
        if (o[kBaseType] != u[kBaseType] || o[kBaseSlots] != u[kBaseSlots]) return true;
        const uint32_t slots = o[kBaseSlots] < kMaxSlots ? o[kBaseSlots] : kMaxSlots;
        for (uint32_t p = 0; p < slots; ++p)
            if (o[kBaseKind + p] != u[kBaseKind + p] || o[kBaseId + p] != u[kBaseId + p] || o[kBaseAttr + p])
                return true;
    }
    return false;
}

// Steps past the end of a member's slots to slot 0 of the next member. Returns true only while the
// position is in the table and the slot names r. Because BuildTable keeps a resource's slots
// consecutive, a walk stops at the first slot of another resource.
bool GrpbGroup::Normalise(uint32_t r, SlotPos* p)
{
    while (p->member < Members() && p->slot >= Mem(p->member)[kMemSlots]) {
        ++p->member;
        p->slot = 0;
    }
    if (p->member >= Members() || p->slot >= kMaxSlots) return false;
    return Slot(p->member, p->slot)[kSlotResource] == r;
}

// False for a resource outside 1-32 or one with no owner (255); otherwise starts at the resource's
// first slot.
bool GrpbGroup::First(uint32_t r, SlotPos* p)
{
    if (r < 1 || r > 32 || Res(r)[kResMember] >= kMaxMembers) return false;
    *p = {Res(r)[kResMember], Res(r)[kResSlot]};
    return Normalise(r, p);
}

bool GrpbGroup::Next(uint32_t r, SlotPos* p)
{
    ++p->slot;
    return Normalise(r, p);
}

// ---- Decoding ----------------------------------------------------------------------------

uint8_t GrpbGroup::EventOf(uint32_t code, uint8_t variant) const
{
    // For example, low half 0xC4 with variant 5 gives GRPB_EV_ANSWER, 0xC1 with variant 3 gives 0,
    // and 0xC2 gives kNotGroupCommand.
    const uint32_t low = code & 0xFFFF;
    bool known = false;
    for (const EventRow& e : kEvents) {
        if (e.command != low) continue;
        known = true;
        if (e.variant == variant) return e.event;
    }
    return known ? 0 : kNotGroupCommand;
}

void GrpbGroup::OnCommand(uint32_t code, uint32_t length, const ComapiHandle& handle)
{
    // The handle is kept both as reply_ and inside a_; actions reply through reply_.
    reply_ = handle;
    PutLe32(a_ + kReplyHandle, handle.queue);
    PutLe32(a_ + kReplyHandle + 4, CMM_Addr32(handle.msg));
    PutLe32(a_ + kCommandCode, code);
    if (length > GRPB_BUFFER_SIZE) length = GRPB_BUFFER_SIZE;
    SetLength(length);
    GrpbDecoded d;
    uint32_t fail = GrpbDecode(MessageBuffer(), length, &d);
    a_[kItemsFound] = d.found;
    a_[kResInHand] = d.resource;
    a_[kIdInHand] = d.id;
    a_[kModuleBit] = d.moduleBit;
    a_[kSequence] = d.sequence;
    a_[kGeneration] = d.generation;
    hasGeneration_ = d.hasGeneration;
    a_[kAnswerId] = d.answerId;
    PutLe32(a_ + kWord1, d.word1);
    PutLe32(a_ + kWord2, d.word2);
    uint8_t event = fail ? 0 : EventOf(code, d.variant);
    if (!fail && event == kNotGroupCommand) {
        Log(2, code, 0);
        return;
    }
    uint32_t detail = d.detail;
    // Only in state 2 are logical ids turned into resources, by searching every slot for the id.
    // An answer is looked up by its answer id. In other states the group matrix decides without
    // this lookup.
    if (!fail && State() == 2) {
        if (d.variant == 2 && d.id == 0) fail = E_NO_GROUP;
        if (d.variant == 5) a_[kIdInHand] = d.answerId;
        if (!fail && (d.variant == 2 || d.variant == 4 || d.variant == 5)) {
            bool found = false;
            for (uint32_t m = 0; m < Members() && !found; ++m)
                for (uint32_t k = 0; k < Mem(m)[kMemSlots] && !found; ++k)
                    if (Slot(m, k)[kSlotId] == a_[kIdInHand]) {
                        a_[kResInHand] = Slot(m, k)[kSlotResource];
                        found = true;
                    }
            if (!found) fail = E_NO_SLOT;
        }
        detail = GRPB_NO_ERROR;
    }
    // Items that fit another command's variant: a data error like any other.
    if (!fail && event == 0) fail = E_VARIANT, detail = GRPB_NO_ERROR;
    ErrRec err;
    // A take by logical id 0 in state 2 is refused with an asynchronous command rather than a
    // reply.
    if (fail == E_NO_GROUP) {
        ErrorRecordMessage(E_NO_GROUP, GRPB_NO_ERROR);
        SendAsync(kRefusal, 24, a_[kModuleBit], Own(), &err);
        return;
    }
    if (fail) {
        Log(3, fail, detail);
        SetLength(0);
        // A decoding or lookup failure is logged at point 3 and answered at point 12 with the
        // failure code.
        SendReply(reply_, 12, ErrRec{fail, detail}, &err);
        return;
    }
    Run(event, &err);
}

void GrpbGroup::OnOversize(uint32_t code, uint32_t total, const ComapiHandle& handle)
{
    reply_ = handle;
    PutLe32(a_ + kCommandCode, code);
    Log(1, code, total);
    SetLength(0);
    ErrRec err;
    // 24996 is sent as both words of the reply.
    SendReply(handle, 11, ErrRec{E_TOO_BIG, E_TOO_BIG}, &err);
}

void GrpbGroup::OnTimeout(uint8_t event, uint8_t resource)
{
    ErrRec err;
    if (event == GRPB_EV_GROUP_TIMEOUT) {
        // Drops one time-out of a timer whose cancel failed. Otherwise the id is cleared first, so
        // a later cancel does not count an ignore.
        if (a_[kGroupIgnore]) {
            --a_[kGroupIgnore];
            return;
        }
        PutLe32(a_ + kGroupTimer, 0);
        Run(event, &err);
        return;
    }
    // Only hold and answer time-outs for resources 1-32 go on; the resource is put in a_ for
    // Resource to read.
    if (event != GRPB_EV_HOLD_TIMEOUT && event != GRPB_EV_ANSWER_TIMEOUT) return;
    if (resource < 1 || resource > 32) return;
    uint8_t* e = Res(resource);
    if (e[kResIgnore]) {
        --e[kResIgnore];
        return;
    }
    PutLe32(e + kResTimer, 0);
    a_[kResInHand] = resource;
    Run(event, &err);
}

// ---- Messages ----------------------------------------------------------------------------

void GrpbGroup::SetLength(uint32_t n) { PutLe16(a_ + kLength, static_cast<uint16_t>(n)); }
// Only the low 16 bits of a length set by SetLength are kept.
uint32_t GrpbGroup::Length() const { return zep::GetLe16(a_ + kLength); }

// Builds a container with one answer item holding one record for id 0.
void GrpbGroup::ErrorRecordMessage(uint32_t code, uint32_t detail)
{
    uint8_t* b = MessageBuffer();
    uint32_t pos = GrpbBeginContainer(b);
    b[pos] = GRPB_TAG_ANSWER;
    b[pos + 1] = 0x01;
    PutLe16(b + pos + 2, GRPB_ANSWER_RECORD);
    GrpbPutAnswerRecord(b + pos + 4, 0, code, detail);
    pos += 4 + GRPB_ANSWER_RECORD;
    GrpbEndContainer(b, pos);
    SetLength(pos);
}

void GrpbGroup::TakeNotice(uint8_t holder)
{
    uint8_t* b = MessageBuffer();
    uint32_t pos = GrpbBeginContainer(b);
    pos += GrpbPutItem1(b + pos, GRPB_TAG_ID, &holder, 1);
    GrpbEndContainer(b, pos);
    SetLength(pos);
}

void GrpbGroup::RequestNotice(uint8_t holder, uint8_t sequence, uint8_t generation)
{
    uint8_t* b = MessageBuffer();
    uint32_t pos = GrpbBeginContainer(b);
    pos += GrpbPutItem1(b + pos, GRPB_TAG_ID, &holder, 1);
    const uint8_t value[2] = {sequence, generation};
    pos += GrpbPutItem1(b + pos, GRPB_TAG_SEQUENCE, value, 2);
    GrpbEndContainer(b, pos);
    SetLength(pos);
}

// Builds the answer list for r's request. The resource number is included only when the holder is
// 0. With allFailed, every slot gets w1/w2. Otherwise an unanswered slot gets E_NO_ANSWER, and an
// answered slot appears only if its first word is nonzero. For example, slots answered 0, answered
// 25006 and unanswered give 2 records and err = E_LIST. Records that would pass the buffer end are
// dropped.
void GrpbGroup::AnswerList(uint32_t r, bool allFailed, uint32_t w1, uint32_t w2, ErrRec* err)
{
    uint8_t* e = Res(r);
    uint8_t* b = MessageBuffer();
    uint32_t pos = GrpbBeginContainer(b);
    if (e[kResHolder] == 0) {
        const uint8_t number = static_cast<uint8_t>(r);
        pos += GrpbPutItem1(b + pos, GRPB_TAG_RESOURCE, &number, 1);
    }
    pos += GrpbPutItem1(b + pos, GRPB_TAG_SEQUENCE, e + kResSequence, 1);
    const uint32_t list = pos;
    b[pos] = GRPB_TAG_ANSWER;
    b[pos + 1] = 0x01;
    pos += 4;
    uint32_t records = 0;
    SlotPos p;
    for (bool more = First(r, &p); more; more = Next(r, &p)) {
        uint8_t* s = Slot(p.member, p.slot);
        const uint32_t a1 = GetLe32(s + kSlotWord1), a2 = GetLe32(s + kSlotWord2);
        bool write = true;
        uint32_t v1 = a1, v2 = a2;
        if (allFailed) v1 = w1, v2 = w2;
        else if (!s[kSlotAnswered]) v1 = E_NO_ANSWER, v2 = GRPB_NO_ERROR;
        else write = a1 != 0;
        if (write && pos + GRPB_ANSWER_RECORD <= GRPB_BUFFER_SIZE) {
            GrpbPutAnswerRecord(b + pos, s[kSlotId], v1, v2);
            pos += GRPB_ANSWER_RECORD;
            ++records;
        }
        // Answered flags and the outstanding count are reset so that the next request starts
        // clean.
        s[kSlotAnswered] = 0;
    }
    e[kResOutstanding] = 0;
    if (records) {
        // The item length is written after the count is known, in the header left at list.
        PutLe16(b + list + 2, static_cast<uint16_t>(records * GRPB_ANSWER_RECORD));
        GrpbEndContainer(b, pos);
        SetLength(pos);
        ErrSet(err, E_LIST, 0);
    } else {
        SetLength(0);
        ErrSet(err, 0, 0);
    }
}

int GrpbGroup::SendReply(const ComapiHandle& handle, uint32_t point, const ErrRec& result, ErrRec* err)
{
    // The reply words become 0,0 for GRPB_NO_ERROR.
    if (!handle.msg) return 1;  // an asynchronous command has nobody to answer
    uint32_t w1 = result.ErrCode, w2 = result.SubErrCode;
    if (w1 == GRPB_NO_ERROR) w1 = w2 = 0;
    uint32_t code = 0;
    if (ports_->Reply(handle, MessageBuffer(), Length(), w1, w2, &code)) return 1;
    Log(point, E_REPLY, code);
    return Fail(err, E_REPLY, code);
}

int GrpbGroup::ReplyHere(uint32_t point, uint32_t code, uint32_t detail, ErrRec* err)
{
    const int sent = SendReply(reply_, point, ErrRec{code, detail}, err);
    // For an error code, the call returns 0 with that code in err, even if the reply was sent;
    // this overwrites any reply failure.
    if (code == GRPB_NO_ERROR || code == 0) return sent;
    return Fail(err, code, detail);
}

int GrpbGroup::SendAsync(uint32_t command, uint32_t point, uint8_t moduleBit, uint32_t member, ErrRec* err)
{
    // The address block is kept in a_. Byte 7 holds the module bit, or byte 0 is 0x80 when there
    // is no bit. Bytes 8-11 hold another member's base address in big-endian order, and are left
    // zero for this base or a member outside the table. Byte 16 is 0x80.
    uint8_t* f = a_ + kAddresses;
    std::memset(f, 0, 32);
    if (moduleBit) f[7] = moduleBit;
    else f[0] = 0x80;
    if (member != Own() && member < Members()) zep::PutBe32(f + 8, GetLe32(Mem(member) + kMemAddress));
    f[16] = 0x80;
    uint32_t code = 0;
    if (ports_->SendAsync(f, command, MessageBuffer(), Length(), &code)) return 1;
    Log(point, E_ASYNC, code);
    return Fail(err, E_ASYNC, code);
}

// Sends one command per slot of r to that slot's module bit. With countAnswers, each sent command
// raises the outstanding count. A failed send is recorded as already answered with the send error,
// so AnswerList reports it.
uint32_t GrpbGroup::SendEach(uint32_t r, uint32_t command, uint32_t point, bool countAnswers)
{
    uint32_t failures = 0;
    SlotPos p;
    for (bool more = First(r, &p); more; more = Next(r, &p)) {
        uint8_t* s = Slot(p.member, p.slot);
        ErrRec e;
        const bool sent = SendAsync(command, point, s[kSlotBit], p.member, &e) != 0;
        if (!countAnswers) {
            failures += sent ? 0 : 1;
            continue;
        }
        if (sent) {
            ++Res(r)[kResOutstanding];
        } else {
            ++failures;
            PutLe32(s + kSlotWord1, e.ErrCode);
            PutLe32(s + kSlotWord2, e.SubErrCode);
            s[kSlotAnswered] = 1;
        }
    }
    return failures;
}

// ---- Resource arbitration ---------------------------------------------------------------

int GrpbGroup::StartResourceTimer(uint32_t r, int32_t ticks, uint8_t event)
{
    uint32_t id = 0, code = 0;
    // For example, an answer time-out on resource 5 is queued by OnTimer as {event, 5}.
    if (!ports_->StartTimer(ticks, (static_cast<uint32_t>(event) << 16) | r, &id, &code)) return 0;
    PutLe32(Res(r) + kResTimer, id);
    return 1;
}

void GrpbGroup::CancelResourceTimer(uint32_t r)
{
    uint8_t* e = Res(r);
    const uint32_t id = GetLe32(e + kResTimer);
    // Same ignore counting as CancelGroupTimer, but per resource.
    if (id && !ports_->CancelTimer(id)) ++e[kResIgnore];
    PutLe32(e + kResTimer, 0);
}

// After a request ends, the resource is held again with a new hold timer. If the timer cannot
// start, the resource is freed.
void GrpbGroup::HoldAgain(uint32_t r, uint32_t point)
{
    if (StartResourceTimer(r, kHoldTicks, GRPB_EV_HOLD_TIMEOUT)) {
        Res(r)[kResState] = 1;
        return;
    }
    Log(point, E_TIMER, GRPB_NO_ERROR);
    Res(r)[kResState] = 0;
}

// Sends the list already in the buffer to the holder's slot as kAnswers. Nothing is sent if the
// holder is not among r's slots.
void GrpbGroup::ToHolder(uint32_t r, uint32_t point, ErrRec* err)
{
    SlotPos p;
    for (bool more = First(r, &p); more; more = Next(r, &p)) {
        uint8_t* s = Slot(p.member, p.slot);
        if (s[kSlotId] == Res(r)[kResHolder]) {
            SendAsync(kAnswers, point, s[kSlotBit], p.member, err);
            return;
        }
    }
}

int GrpbGroup::Resource(uint8_t event, ErrRec* err)
{
    const uint32_t r = a_[kResInHand];
    const uint8_t id = a_[kIdInHand];
    const bool timeout = event == GRPB_EV_HOLD_TIMEOUT || event == GRPB_EV_ANSWER_TIMEOUT;
    if (r < 1 || r > 32) {
        if (timeout) return 0;
        SetLength(0);
        return ReplyHere(14, E_NOT_MASTER, GRPB_NO_ERROR, err);
    }
    // A command for a resource owned by another member is forwarded there with its original
    // command code. A caller with id 0, or an owner outside the table, gets "not master" instead.
    // Time-outs skip this check.
    if (!timeout && Res(r)[kResMember] != Own()) {
        if (id == 0 || Res(r)[kResMember] >= Members()) {
            SetLength(0);
            return ReplyHere(14, E_NOT_MASTER, GRPB_NO_ERROR, err);
        }
        return SendAsync(GetLe32(a_ + kCommandCode), 25, 0, Res(r)[kResMember], err);
    }
    const uint8_t st = Res(r)[kResState];
    if (st > 3 || event < 5) return 0;
    switch (kResourceMatrix[event - 5][st]) {
    case RAct::None: return 1;
    case RAct::Ra1: return Ra1(r, err);
    case RAct::Ra2: return Ra2(err);
    case RAct::Ra3: return Ra3(r, err);
    case RAct::Ra4: return Ra4(r, err);
    case RAct::Ra5: return Ra5(r, err);
    case RAct::Ra6: return Ra6(r, err);
    case RAct::Ra7: return Ra7(r, err);
    case RAct::Ra8: return Ra8(r, err);
    case RAct::Reply:
        SetLength(0);
        return ReplyHere(13, E_STATE, GRPB_NO_ERROR, err);
    }
    return 0;
}

// Reached for any take of a free resource. The holder is the caller's id, where 0 is an API caller
// through the reply handle. Every slot is told. A failed send cancels the hold timer and frees the
// resource again, with the failure count as detail.
int GrpbGroup::Ra1(uint32_t r, ErrRec* err)
{
    uint8_t* e = Res(r);
    const uint8_t id = a_[kIdInHand];
    ErrRec result{GRPB_NO_ERROR, GRPB_NO_ERROR};
    if (!StartResourceTimer(r, kHoldTicks, GRPB_EV_HOLD_TIMEOUT)) {
        result = {E_TIMER, GRPB_NO_ERROR};
    } else {
        e[kResState] = 1;
        e[kResHolder] = id;
        e[kResOutstanding] = 0;
        TakeNotice(id);
        if (const uint32_t failures = SendEach(r, kTake, 27, false)) {
            CancelResourceTimer(r);
            e[kResState] = 0;
            result = {E_ASYNC, failures};
        }
    }
    // Only an id-0 caller gets a reply; a member taking by logical id gets none.
    if (id == 0) {
        SetLength(0);
        SendReply(reply_, 15, result, err);
    }
    if (NoError(result)) return 1;
    *err = result;
    return 0;
}

int GrpbGroup::Ra2(ErrRec* err)
{
    SetLength(0);
    return ReplyHere(16, E_STATE, GRPB_NO_ERROR, err);
}

// Only the holder may request. A different caller with id 0 gets "not master", and a member gets
// nothing.
int GrpbGroup::Ra3(uint32_t r, ErrRec* err)
{
    uint8_t* e = Res(r);
    const uint8_t id = a_[kIdInHand];
    if (id != e[kResHolder]) {
        if (id == 0) {
            SetLength(0);
            ReplyHere(17, E_NOT_MASTER, GRPB_NO_ERROR, err);
        }
        return 0;
    }
    ErrRec result{GRPB_NO_ERROR, GRPB_NO_ERROR};
    CancelResourceTimer(r);
    if (!StartResourceTimer(r, kAnswerTicks, GRPB_EV_ANSWER_TIMEOUT)) {
        e[kResState] = 0;
        // Without an answer timer, every slot is listed as E_TIMER; the resource is freed and the
        // list goes to an id-0 holder.
        AnswerList(r, true, E_TIMER, GRPB_NO_ERROR, &result);
    } else {
        e[kResState] = 2;
        e[kResSequence] = a_[kSequence];
        // The generation wraps from 255 to 1 and never becomes 0. For example, 254 becomes 255,
        // and 255 becomes 1.
        e[kResGeneration] = e[kResGeneration] >= 255 ? 1 : static_cast<uint8_t>(e[kResGeneration] + 1);
        e[kResHolder] = id;
        RequestNotice(id, e[kResSequence], e[kResGeneration]);
        e[kResOutstanding] = 0;
        SendEach(r, kRequest, 28, true);
        if (e[kResOutstanding] > 0) {
            if (e[kResHolder] == 0) {
                // An API holder's handle is kept per resource, because the answers arrive later on
                // other commands.
                kept_[r] = reply_;
                PutLe32(e + kResHandle, reply_.queue);
                PutLe32(e + kResHandle + 4, CMM_Addr32(reply_.msg));
            }
            return 1;
        }
        // Every send failed, so the resource goes back to held and the failures are listed,
        // reported as E_ASYNC.
        CancelResourceTimer(r);
        HoldAgain(r, 7);
        AnswerList(r, false, 0, 0, &result);
        result = {E_ASYNC, GRPB_NO_ERROR};
    }
    if (id == 0) SendReply(reply_, 18, result, err);
    if (NoError(result)) return 1;
    *err = result;
    return 0;
}

int GrpbGroup::Ra4(uint32_t r, ErrRec* err)
{
    uint8_t* e = Res(r);
    // Answers with another sequence or generation belong to an earlier request and are ignored.
    if (!hasGeneration_ || a_[kSequence] != e[kResSequence] || a_[kGeneration] != e[kResGeneration]) return 1;
    SlotPos p;
    for (bool more = First(r, &p); more; more = Next(r, &p)) {
        uint8_t* s = Slot(p.member, p.slot);
        if (s[kSlotId] != a_[kAnswerId]) continue;
        std::memcpy(s + kSlotWord1, a_ + kWord1, 4);
        std::memcpy(s + kSlotWord2, a_ + kWord2, 4);
        // A repeated answer updates the words but does not lower the outstanding count twice.
        if (!s[kSlotAnswered]) {
            s[kSlotAnswered] = 1;
            if (e[kResOutstanding]) --e[kResOutstanding];
        }
        break;
    }
    if (e[kResOutstanding] > 0) return 1;
    CancelResourceTimer(r);
    ErrRec list;
    AnswerList(r, false, 0, 0, &list);
    // When all answers are in, the list goes to the kept API handle or to the holder's module.
    // State 2 then holds again, and state 3 gives the resource back and frees it.
    if (e[kResHolder] == 0) {
        SendReply(kept_[r], 19, list, err);
        kept_[r] = {};
    } else {
        ToHolder(r, 29, err);
    }
    if (e[kResState] == 2) {
        HoldAgain(r, 8);
    } else if (e[kResState] == 3) {
        SendEach(r, kGiveBack, 30, false);
        e[kResState] = 0;
    }
    return 1;
}

// A give-back by the holder in state 1 tells every slot and frees the resource. An API holder also
// gets a reply.
int GrpbGroup::Ra5(uint32_t r, ErrRec* err)
{
    uint8_t* e = Res(r);
    const uint8_t id = a_[kIdInHand];
    if (id == e[kResHolder]) {
        CancelResourceTimer(r);
        SetLength(0);
        SendEach(r, kGiveBack, 31, false);
        if (e[kResHolder] == 0) ReplyHere(21, GRPB_NO_ERROR, GRPB_NO_ERROR, err);
        e[kResState] = 0;
        return 1;
    }
    if (id == 0) {
        SetLength(0);
        return ReplyHere(20, E_NOT_MASTER, GRPB_NO_ERROR, err);
    }
    return 0;
}

int GrpbGroup::Ra6(uint32_t r, ErrRec* err)
{
    const uint8_t id = a_[kIdInHand];
    if (id == 0) {
        SetLength(0);
        return ReplyHere(22, E_STATE, GRPB_NO_ERROR, err);
    }
    // A give-back by the holder during a request is deferred as state 3 and completed when the
    // answers end.
    if (id == Res(r)[kResHolder]) Res(r)[kResState] = 3;
    return 1;
}

// The hold time ran out without a give-back, so every slot is told and the resource is freed.
int GrpbGroup::Ra7(uint32_t r, ErrRec*)
{
    SetLength(0);
    SendEach(r, kGiveBack, 32, false);
    Res(r)[kResState] = 0;
    return 1;
}

// Unanswered slots are listed as E_NO_ANSWER, and the rest follows Ra4's completion. The timer has
// already expired, and OnTimeout cleared its id.
int GrpbGroup::Ra8(uint32_t r, ErrRec* err)
{
    uint8_t* e = Res(r);
    ErrRec list;
    AnswerList(r, false, 0, 0, &list);
    if (e[kResHolder] == 0) {
        SendReply(kept_[r], 23, list, err);
        kept_[r] = {};
    } else {
        ToHolder(r, 33, err);
    }
    if (e[kResState] == 2) {
        HoldAgain(r, 9);
    } else if (e[kResState] == 3) {
        SetLength(0);
        SendEach(r, kGiveBack, 34, false);
        e[kResState] = 0;
    }
    return 1;
}
