// BMCP: the link protocol layer of the module links, one body for both sides.
// The base side listens on the link ports and accepts; the module side
// connects to device 0 (127.0.0.1). Every link has a send task (connects,
// closes and writes frames, runs the state machine) and a receive task (reads
// frames and hands them up). The side above fills BmcpSide.
//
// Frames (BmccFrame): header of five little-endian words (length L,
// destination module, route kind, sender's module, sender trace number), the
// L data bytes, zero pad to a multiple of 4, footer 0xFFFFFFFF. The header is
// the first block's MsgBlock::LinkFrameHeader(), followed at once by its data.
#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "zep/CmmMsgBlock.h"
#include "zep/ErrRec.h"

// Codes.
constexpr uint32_t BMCP_E_LINKS = 0x618B;      // links per module is not 2
constexpr uint32_t BMCP_E_NOT_CONNECTED = 0x618C;
constexpr uint32_t BMCP_E_SEND = 0x618D;
constexpr uint32_t BMCP_FOOTER = 0xFFFFFFFFu;
constexpr uint32_t BMCP_BASE_MAX_LENGTH = 0x100000;
constexpr uint32_t BMCP_MODULE_MAX_LENGTH = 0x300000;

// OS numbers.
constexpr int16_t BMCP_LOCK_SEND_LIST = 106;
constexpr int16_t BMCP_LOCK_RECV_LIST = 107;
constexpr int16_t BMCP_FLAG_START = 913;
constexpr int16_t BMCP_FLAG_SEND = 914;      // + link index
constexpr int16_t BMCP_FLAG_COMPLETE = 930;  // + link index

// Busy flags of dwSocketStat.
constexpr uint32_t BMCP_SOCKET_BLOCK = 0x1;
constexpr uint32_t BMCP_CLOSE_BLOCK = 0x2;
constexpr uint32_t BMCP_ACCEPT_BLOCK = 0x4;
constexpr uint32_t BMCP_SEND_BLOCK = 0x8;
constexpr uint32_t BMCP_RECV_BLOCK = 0x10;
constexpr uint32_t BMCP_TOPO_BLOCK = 0x80000000u;

// Link states.
constexpr int32_t BMCP_SND_INIT = 0, BMCP_SND_OK = 1, BMCP_SND_LOST = 2;
constexpr int32_t BMCP_REC_INIT = 0, BMCP_REC_OK = 1, BMCP_REC_OBSTACLE = 2;

// Notification bits (route failure bits of the layer above).
constexpr uint32_t BMCP_NOTIFY_SEND_NG = 0x1;
constexpr uint32_t BMCP_NOTIFY_RECV_NG = 0x2;
constexpr uint32_t BMCP_NOTIFY_HEALTH_NG = 0x4;
constexpr uint32_t BMCP_NOTIFY_PULL = 0x8;

// What the side above gives the layer.
struct BmcpSide {
    bool server;          // listen and accept (base) or connect (module side)
    uint32_t retryMs;     // pause before a reconnect: 300 base, 1000 module side
    uint32_t maxLength;   // largest data length accepted
    int16_t traceNo;      // 1 BMCP_B, 14 BMCP_M
    uint32_t downBase;    // system-down module: 0x90000 (printed) or 0xB0000 (silent)
    bool log;             // log lines on the syslog and console (base side)
    // Receive dispatch: owns msg from the call on; 0 is a system down.
    int (*dispatch)(int16_t caller, MsgBlock* msg, uint32_t module, ErrRec* err);
    void (*linkStateChange)(uint32_t module, uint32_t link, int sock, uint32_t bits);
    int (*createMailbox)(uint32_t* index, ErrRec* err);
    int (*putMailbox)(uint32_t index, MsgBlock* msg, ErrRec* err);
    int (*getMailbox)(uint32_t index, MsgBlock** msg, ErrRec* err);
    void (*registerTask)(uint16_t taskId);               // may be null
    void (*afterConnect)(uint32_t module, uint32_t link);  // may be null
    void (*logicIds)(uint32_t out[8]);                   // may be null (zeros)
    uint32_t (*routeBits)(uint32_t kind, uint32_t module);  // may be null (0)
};

struct BmcpSendRec {
    uint32_t module = 0;
    uint32_t index = 0;
    uint16_t idTaskId = 0;
    int16_t idEventFlagId = 0;
    int16_t idCmpEventFlagId = 0;
    uint16_t idTraceId = 1;
    uint32_t dwSndQueueIndex = 0, dwSndCmpQueueIndex = 0, dwCtrlQueueIndex = 0;
    std::atomic<int32_t> lSndStatusNo{BMCP_SND_INIT};
    std::atomic<int> hHandle{-1};
    std::atomic<uint32_t> dwSocketStat{0};
    std::atomic<uint32_t> sent{0};
};

// One connection of a link: its socket and the number of the connect that
// made it. The next connect may get the same socket number, never the same
// serial.
struct BmcpConn {
    int sock = -1;
    uint32_t serial = 0;
    friend bool operator==(const BmcpConn&, const BmcpConn&) = default;
};

struct BmcpRecvRec {
    uint32_t module = 0;
    uint32_t index = 0;
    uint16_t idTaskId = 0;
    uint16_t idTraceId = 1;
    std::atomic<int32_t> lRecStatus{BMCP_REC_INIT};
    std::atomic<uint32_t> dwSocketStat{0};
    std::atomic<uint32_t> received{0};
    // What one read took from the socket beyond the frame being read: the
    // next frames come from here first, while they are read from the same
    // connection (receive task only).
    std::vector<uint8_t> held;
    uint32_t heldAt = 0, heldEnd = 0;
    uint32_t heldSerial = 0;

    // The connection the receive task reads; socket and serial change together.
    BmcpConn Connection() const
    {
        const uint64_t c = conn_.load();
        return {static_cast<int>(static_cast<uint32_t>(c)), static_cast<uint32_t>(c >> 32)};
    }
    int Handle() const { return Connection().sock; }
    // A new connection on sock, under the next serial.
    void Connect(int sock)
    {
        uint64_t c = conn_.load();
        while (!conn_.compare_exchange_weak(c, Pack(sock, static_cast<uint32_t>(c >> 32) + 1))) {
        }
    }
    // No connection; answers the socket there was (-1 for none).
    int Disconnect()
    {
        uint64_t c = conn_.load();
        while (!conn_.compare_exchange_weak(c, Pack(-1, static_cast<uint32_t>(c >> 32)))) {
        }
        return static_cast<int>(static_cast<uint32_t>(c));
    }

private:
    static uint64_t Pack(int sock, uint32_t serial)
    {
        return static_cast<uint64_t>(serial) << 32 | static_cast<uint32_t>(sock);
    }
    std::atomic<uint64_t> conn_{Pack(-1, 0)};
};

// Builds the records and tasks of modules 1 to n with two links each and
// starts them; 1, or 0 with 0x618B. OS failures are a system down on the base
// side; the module side (client) answers 0 with the OS code, and keeps and
// clears OS objects that a previous set-up in the process left.
int BMCP_SetUp(const BmcpSide& side, uint32_t modules, uint32_t linksPerModule, ErrRec* err);
// Base side: waits, at most ms (not scaled here), until every link has opened
// its listening socket once; 0 when one could not (its system down follows)
// or the time ran out. The base tells of its start only after this.
int BMCP_WaitListening(uint32_t ms);
// Queues a frame for (module, link): 0x618C when the link is not connected;
// with completion waits for the write, 0x618D when it failed (the chain is the
// caller's again then).
int BMCP_Send(MsgBlock* msg, uint32_t module, uint32_t link, int completion, int keepAlive,
              ErrRec* err);
// Keep-alive lost: closes the link's socket if it is still sock, then queues
// the link-down event.
void BMCP_PostLinkDown(uint32_t module, uint32_t link, int sock);
// 8 records of 32 bytes (modules 1 to 8); 0 when size is below 256.
int BMCP_GetStatus(uint8_t* buffer, uint32_t size);
// The records of a link, the block word and the previous topology word.
struct BmcpDevStatus {
    uint32_t module, index, sndStatus, sndSocketStat, sndHandle, sent;
    uint32_t recStatus, recSocketStat, recHandle, received;
    uint32_t blockWord, topology;
    // The task, flag, trace and queue fields of the two records.
    uint16_t sndTaskId = 0, rcvTaskId = 0, sndTraceId = 0, rcvTraceId = 0;
    int16_t sndEventFlagId = 0, sndCmpEventFlagId = 0;
    uint32_t sndQueueIndex = 0, sndCmpQueueIndex = 0, ctrlQueueIndex = 0;
};
int Dev_StatusRead(uint32_t module, uint32_t portIndex, BmcpDevStatus* out);

// Writes a whole frame of chain on the send record's socket: 0 sent, 1 closed.
int BMCP_WriteFrame(BmcpSendRec& rec, MsgBlock* chain);
// Reads count bytes of the connection into the chain's blocks (64 a small
// block, 4096 a large one), then with footer set the pad and the footer: 0
// read, 1 closed or a wrong footer. Bytes held from another connection are
// dropped unread.
int BMCP_ReadFrame(BmcpRecvRec& rec, BmcpConn conn, uint32_t count, MsgBlock* chain, int footer);
// Forgets what the reads held beyond the last frame: the connection failed.
void BMCP_DropHeld(BmcpRecvRec& rec);
// Blocks for a frame of length (one small block up to 64 bytes, else large
// ones); with wait, retries every 1000 ms while the pools are empty. False
// when the length needs more blocks than the pool holds.
bool BMCP_GetBlocks(uint32_t length, bool wait, MsgBlock** chain);
// Log line of the base side: syslog under the own trace number and console.
void BMCP_Log(int kind, const char* text);
// The stop of the module side: shuts every link socket down both ways, so that
// no task stays in a socket call; once the tasks have ended, closes them.
void BMCP_ShutdownSockets();
void BMCP_CloseSockets();
// Stops using the layer (tests): forgets the set-up.
void BMCP_ResetForTest();
