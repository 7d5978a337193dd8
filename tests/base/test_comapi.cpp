// The command API of the base in process: registry, reading in parts, answers,
// asynchronous commands and responses that no request waits for.
#include "BaseFixture.h"

#include "Comapib.h"
#include "Comc.h"
#include "link/Comapi.h"
#include "zep/ByteOrder.h"
#include "zep/CmmMsgBlock.h"
#include "zep/Timer.h"

namespace {

// The event flag the fixture creates and binds to group 0x1000; flag 993 in ArgumentCodes is never
// created.
constexpr int16_t kFlag = 992;

// The free block count of a pool; tests compare it with free2_ to show every block they used came
// back.
uint32_t FreeBlocks(uint16_t pool)
{
    CmmPoolState s{};
    CMM_GetPoolState(pool, &s);
    return s.freeCount;
}

class ComapiTest : public BaseTest {
protected:
    void SetUp() override
    {
        // Memory pools come before the timer, the API and communication control; each returns 1 on
        // success.
        BaseTest::SetUp();
        ErrRec err;
        ASSERT_EQ(1, CMM_Init_Mem(&err));
        ASSERT_EQ(1, TIM_InitialTimer(&err));
        ASSERT_EQ(1, COMAPI_Init(&err));
        ASSERT_EQ(1, COMC_Root(&err));
        ASSERT_EQ(1, OSCreateEventFlag(kFlag, kFlag, 1, nullptr, 0));
        // Commands whose code has 0x1000 in its top half go to group 0x1000, whose queue now
        // raises kFlag.
        ASSERT_EQ(1, COMAPIB_SetEvent(0x1000, kFlag, &err));
        // Taken after setup, so later comparisons leave out whatever setup itself holds.
        free2_ = FreeBlocks(2);
    }

    // A message of type with length data bytes (byte i = i * 7), from a PC.
    static MsgBlock* Message(uint8_t type, uint32_t code, uint32_t length, uint32_t requestId = 0x11)
    {
        // Rounds the 60-byte header and the data up to whole 4096-byte blocks: 10000 bytes need
        // (10060 + 4095) / 4096 = 3.
        const uint32_t count = (length + 60 + 4095) / 4096;
        MsgBlock* m = nullptr;
        ErrRec err;
        EXPECT_EQ(1, CMM_GetMem(0, 2, count, &m, &err));
        ComapiHeader h;
        h.requestType = type;
        h.destination.kind = COMAPI_KIND_APPLICATION;
        h.source.kind = COMAPI_KIND_PC;
        h.source.host = 0x7F000001;
        h.source.connection = 0x1234;
        h.destination.connection = 0xC001;
        h.routing = 5;
        h.commandCode = code;
        h.requestId = requestId;
        h.dataLength = length;
        EncodeComapiHeader(h, m->Data());
        // Data starts at offset 60 in the first block only, so 10000 bytes split 4036, 4096 and
        // 1868.
        uint32_t at = 0;
        for (MsgBlock* b = m; b; b = b->pst_next) {
            const uint32_t start = b == m ? 60 : 0;
            const uint32_t n = std::min<uint32_t>(length - at, 4096 - start);
            // Byte i of the data is i * 7 truncated to 8 bits, so reassembled parts can be checked
            // position by position.
            for (uint32_t i = 0; i < n; ++i) b->Data()[start + i] = static_cast<uint8_t>((at + i) * 7);
            // us_size counts the header in the first block.
            b->us_size = static_cast<uint16_t>(start + n);
            at += n;
        }
        return m;
    }
    static uint32_t FlagValue(bool* set)
    {
        uint8_t state = 0, mode = 0;
        uint32_t value = 0;
        OSGetEventFlag(kFlag, &state, &mode, &value, nullptr, 0);
        *set = state == OS_FLAG_SET;
        // set reports whether the state is OS_FLAG_SET; the value comes back either way.
        return value;
    }
    // What the API handed to communication control.
    static MsgBlock* Sent()
    {
        MsgBlock* m = nullptr;
        // Takes the message from the App queue of communication control; callers release it.
        COMC_TakeQueue(ComcQueueId::App, &m);
        return m;
    }
    uint32_t free2_ = 0;
};

}  // namespace

TEST_F(ComapiTest, CommandIsReadInPartsAcrossBlocks)
{
    ErrRec err;
    // A 10000-byte command in three blocks, with a 3-byte asynchronous one queued behind it.
    ASSERT_EQ(1, COMAPIB_Dispatch(0, Message(COMAPI_COMMAND, 0x10000001, 10000), &err));
    ASSERT_EQ(1, COMAPIB_Dispatch(0, Message(COMAPI_ASYNC, 0x10000002, 3), &err));
    bool set = false;
    // The flag carries the code of the message at the head of the queue, not the latest.
    EXPECT_EQ(0x10000001u, FlagValue(&set));
    ASSERT_TRUE(set);
    // Cleared so the check after each read can tell whether the next message was announced.
    OSClearEventFlag(static_cast<uint16_t>(kFlag), nullptr, 0);

    std::vector<uint8_t> all;
    // Reads of 4096 cross the block edges: 10000 = 4096 + 4096 + 1808, leaving 5904, 1808 and 0.
    const int32_t expect[][2] = {{4096, 5904}, {4096, 1808}, {1808, 0}};
    ComapiHandle handle;
    for (const auto& e : expect) {
        std::vector<uint8_t> buf(4096);
        int32_t read = -1, remaining = -1;
        ASSERT_EQ(1, COMAPIB_ReadData(0x10000001, 4096, buf.data(), &read, &remaining, &handle, &err));
        EXPECT_EQ(e[0], read);
        EXPECT_EQ(e[1], remaining);
        // Only the read that empties the first command moves the flag on to 0x10000002.
        EXPECT_EQ(e[1] == 0, FlagValue(&set) == 0x10000002u && set) << "flag of the next message";
        all.insert(all.end(), buf.begin(), buf.begin() + read);
    }
    ASSERT_EQ(10000u, all.size());
    for (uint32_t i = 0; i < all.size(); ++i) ASSERT_EQ(static_cast<uint8_t>(i * 7), all[i]) << i;
    EXPECT_EQ(1u, handle.queue);
    // Read, the command keeps its first block until it is answered.
    EXPECT_EQ(2u, COMAPIB_QueuedCount(1));
    ASSERT_EQ(1, COMAPIB_SendData("ok", 2, handle.queue, handle.msg, 0, 0x61, 0x62, &err));
    MsgBlock* answer = Sent();
    ASSERT_NE(nullptr, answer);
    ComapiHeader h;
    ASSERT_TRUE(ComapiMessageFits(answer, &h));
    // The answer reverses the command: the destination is the PC host, the source the application
    // connection 0xC001, routing and request id are copied, and both result words come from the
    // call.
    EXPECT_EQ(COMAPI_RESPONSE, h.requestType);
    EXPECT_EQ(COMAPI_KIND_PC, h.destination.kind);
    EXPECT_EQ(0x7F000001u, h.destination.host);
    EXPECT_EQ(COMAPI_KIND_APPLICATION, h.source.kind);
    EXPECT_EQ(0xC001u, h.source.connection);
    EXPECT_EQ(5u, h.routing);
    EXPECT_EQ(0x11u, h.requestId);
    EXPECT_EQ(0x61u, h.result);
    EXPECT_EQ(0x62u, h.resultDetail);
    EXPECT_EQ(2u, h.dataLength);
    EXPECT_EQ(CAPI_APB, answer->id_send_mod);
    CMM_RelMem(answer, &err);

    // The asynchronous command goes once it is read; its handle is empty.
    uint8_t small[8];
    int32_t read = 0, remaining = 0;
    ASSERT_EQ(1, COMAPIB_ReadData(0x10000002, 8, small, &read, &remaining, &handle, &err));
    EXPECT_EQ(3, read);
    // It needs no answer, so its handle holds no message, it leaves the queue once read and every
    // block is back in pool 2.
    EXPECT_EQ(nullptr, handle.msg);
    EXPECT_EQ(0u, COMAPIB_QueuedCount(1));
    EXPECT_EQ(free2_, FreeBlocks(2));
}

TEST_F(ComapiTest, ArgumentCodes)
{
    ErrRec err;
    uint8_t buf[4];
    int32_t read = 0, remaining = 0;
    ComapiHandle handle;
    struct Case {
        int result;
        uint32_t code;
    };
    // The braced list runs the calls in order, and each run reads err.ErrCode right after its own
    // call, pairing each result with its code.
    auto run = [&](int r) { return Case{r, err.ErrCode}; };
    const Case cases[] = {
        run(COMAPIB_ReadData(0x20000001, 4, buf, &read, &remaining, &handle, &err)),
        run(COMAPIB_ReadData(0x10000001, -1, buf, &read, &remaining, &handle, &err)),
        run(COMAPIB_ReadData(0x10000001, 4, nullptr, &read, &remaining, &handle, &err)),
        run(COMAPIB_ReadData(0x10000001, 4, buf, &read, &remaining, &handle, &err)),
        run(COMAPIB_SendData(buf, 1, 1, nullptr, 0, 0, 0, &err)),
        run(COMAPIB_SendData(nullptr, 1, 1, nullptr, 0, 0, 0, &err)),
        run(COMAPIB_SetEvent(0x1000, 993, &err)),
    };
    // In the order of the calls: group 0x2000 not registered, negative length, null buffer,
    // nothing queued, null message, null data with length 1, flag 993 not created.
    const uint32_t codes[] = {0x7035, 0x7036, 0x7031, 0x7037, 0x7038, 0x702F, 0x7034};
    for (size_t i = 0; i < std::size(codes); ++i) {
        EXPECT_EQ(0, cases[i].result) << i;
        EXPECT_EQ(codes[i], cases[i].code) << i;
    }
    // A null error record still gives 0.
    EXPECT_EQ(0, COMAPIB_ReadData(0x10000001, 4, buf, &read, &remaining, &handle, nullptr));
}

TEST_F(ComapiTest, RegistryHoldsAThousandGroupsAndSharesQueuesByFlag)
{
    ErrRec err;
    // 0x1001 on the same flag shares group 0x1000's queue.
    ASSERT_EQ(1, COMAPIB_SetEvent(0x1001, kFlag, &err));
    EXPECT_EQ(COMAPIB_QueueOf(0x1000), COMAPIB_QueueOf(0x1001));
    // 998 groups on flag 500, with the two above, bring the registry to 1000.
    for (uint32_t g = 2; g < 1000; ++g) ASSERT_EQ(1, COMAPIB_SetEvent(0x2000 + g, 500, &err)) << g;
    // The 1001st group is refused with 0x7033.
    EXPECT_EQ(0, COMAPIB_SetEvent(0x3000, 501, &err));
    EXPECT_EQ(0x7033u, err.ErrCode);
}

TEST_F(ComapiTest, AsyncCommandLengthAndAddressChecks)
{
    ErrRec err;
    const uint8_t module1[8] = {0, 0, 0, 0, 0, 0, 0, 1};
    const uint8_t hostZero[8] = {};
    const uint8_t hostAll[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    const uint8_t app[8] = {0x80};
    const uint8_t pc[8] = {0x04};
    const uint8_t lowPort[8] = {0, 0, 0, 0, 0, 0, 0xBF, 0xFF};
    const uint8_t highPort[8] = {0, 0, 0, 0, 0, 0, 0xC0, 0x00};
    const uint8_t other[8] = {0x10};
    uint8_t data[4] = {1, 2, 3, 4};
    // 81,920,000 passes the checks (and then finds too few blocks).
    EXPECT_EQ(0, COMAPIB_SendAsyncCommand(module1, hostZero, app, hostZero, 0, 0x2022, data, 81920000, &err));
    EXPECT_EQ(0x7049u, err.ErrCode);
    // 81,920,000 is 20,000 blocks of 4096 bytes; one byte more fails at the length check with
    // 0x702E instead of 0x7049.
    EXPECT_EQ(0, COMAPIB_SendAsyncCommand(module1, hostZero, app, hostZero, 0, 0x2022, data, 81920001, &err));
    EXPECT_EQ(0x702Eu, err.ErrCode);
    struct Case {
        const uint8_t *d1, *d2, *s1, *s2;
        uint32_t code;
    } cases[] = {
        {module1, hostAll, app, hostZero, 0x7047}, {pc, hostAll, app, highPort, 0x7047},
        {pc, hostZero, app, lowPort, 0x7041},      {app, hostZero, app, hostZero, 0x7047},
        {other, hostZero, app, hostZero, 0x7045},  {module1, hostZero, module1, hostZero, 0x7048},
        {module1, nullptr, app, hostZero, 0x702C},
    };
    for (const Case& c : cases) {
        // Every case returns 0 and leaves its own code in err.
        EXPECT_EQ(0, COMAPIB_SendAsyncCommand(c.d1, c.d2, c.s1, c.s2, 0, 0x2022, data, 4, &err));
        EXPECT_EQ(c.code, err.ErrCode);
    }
    // Routing 7 is carried into the header unchanged.
    ASSERT_EQ(1, COMAPIB_SendAsyncCommand(module1, hostZero, app, hostZero, 7, 0x2022, data, 4, &err));
    MsgBlock* m = Sent();
    ASSERT_NE(nullptr, m);
    ComapiHeader h;
    ASSERT_TRUE(ComapiMessageFits(m, &h));
    EXPECT_EQ(COMAPI_ASYNC, h.requestType);
    EXPECT_EQ(1u, h.destination.moduleMask);
    EXPECT_EQ(7u, h.routing);
    EXPECT_EQ(0x2022u, h.commandCode);
    // The asynchronous message goes out with us_msg_type 2.
    EXPECT_EQ(2, m->us_msg_type);
    CMM_RelMem(m, &err);
    EXPECT_EQ(free2_, FreeBlocks(2));
}

TEST_F(ComapiTest, ResponsesNoRequestWaitsForAreReleased)
{
    ErrRec err;
    // Index 3, generation 1: unclaimed, result 0x7022, released.
    for (uint32_t id : {0x00010003u, 0x0001000Cu, 0x00000003u}) {
        SCOPED_TRACE(id);
        // No request waits for any of these, so each is released at once and nothing stays
        // counted.
        ASSERT_EQ(1, COMAPIB_Dispatch(0, Message(COMAPI_RESPONSE, 0x10000001, 10, id), &err));
        EXPECT_EQ(0u, COMAPIB_ResponseCount());
        EXPECT_EQ(free2_, FreeBlocks(2));
    }
    // Unknown group and unknown type: the message stays with the caller.
    MsgBlock* m = Message(COMAPI_COMMAND, 0x00050001, 0);
    EXPECT_EQ(0, COMAPIB_Dispatch(0, m, &err));
    EXPECT_EQ(0x7025u, err.ErrCode);
    // Byte 1 of the encoded header is overwritten with 7, and the result becomes 0x7026.
    m->Data()[1] = 7;
    EXPECT_EQ(0, COMAPIB_Dispatch(0, m, &err));
    EXPECT_EQ(0x7026u, err.ErrCode);
    // After both refusals the test still owns the message and frees it.
    CMM_RelMem(m, &err);
}

TEST_F(ComapiTest, AnsweringACommandBeingReadMovesTheQueueOn)
{
    ErrRec err;
    // A 5000-byte command with a 4-byte one behind it.
    ASSERT_EQ(1, COMAPIB_Dispatch(0, Message(COMAPI_COMMAND, 0x10000001, 5000), &err));
    ASSERT_EQ(1, COMAPIB_Dispatch(0, Message(COMAPI_COMMAND, 0x10000003, 4), &err));
    uint8_t buf[128];
    int32_t read = 0, remaining = 0;
    ComapiHandle handle;
    ASSERT_EQ(1, COMAPIB_ReadData(0x10000001, 128, buf, &read, &remaining, &handle, &err));
    // 5000 - 128 = 4872 bytes left unread.
    EXPECT_EQ(4872, remaining);
    // Answering while 4872 bytes are unread drops the rest of the first command.
    ASSERT_EQ(1, COMAPIB_SendData(nullptr, 0, handle.queue, handle.msg, 0, 0x1002, 0, &err));
    MsgBlock* answer = Sent();
    ASSERT_NE(nullptr, answer);
    CMM_RelMem(answer, &err);
    // The next command is current and announced; nothing of the first is left.
    bool set = false;
    // The flag now names the second command.
    EXPECT_EQ(0x10000003u, FlagValue(&set));
    ASSERT_EQ(1, COMAPIB_ReadData(0x10000003, 128, buf, &read, &remaining, &handle, &err));
    EXPECT_EQ(4, read);
    EXPECT_EQ(1, COMAPIB_SendData(nullptr, 0, handle.queue, handle.msg, 0, 0, 0, &err));
    CMM_RelMem(Sent(), &err);
    // Both commands are answered, the queue is empty and every block is back.
    EXPECT_EQ(0u, COMAPIB_QueuedCount(handle.queue));
    EXPECT_EQ(free2_, FreeBlocks(2));
}
