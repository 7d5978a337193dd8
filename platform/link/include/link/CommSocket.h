// The socket layer: every TCP connection of both programs goes through it.
//
// Results are 1 or 0; the record's first word is the code (-1 when the named
// socket call failed, or one of the COMM_E_* codes) and the second the system
// error number where there is one. Sockets are plain descriptors (-1: none),
// close-on-exec. Interrupted calls are retried inside each operation, and no
// send raises a signal: a vanished peer gives COMM_E_DATA.
//
// Ports are given either as numbers (explicit flag 1) or as a port index: 0 is
// the link port PortNumber0, 1 is PortNumber1 (53000 and 53001 unless
// ZepBase.ini [ZEPBASE] gives two valid ones). In index mode a client's host
// is an entry of the device table (device 0 is 127.0.0.1, 1 to 8 are 0).
// Listeners bind the address of [ZEPBASE] "ListenAddress" (default 127.0.0.1;
// "0.0.0.0" is every address).
#pragma once
#include <cstdint>
#include <string>
#include <sys/select.h>
#include <sys/uio.h>

#include "zep/ErrRec.h"

constexpr uint32_t COMM_E_CALL = 0xFFFFFFFFu;  // -1
constexpr uint32_t COMM_E_SELECT = 0xD801;
constexpr uint32_t COMM_E_TIMEOUT = 0xD808;
constexpr uint32_t COMM_E_DATA = 0xD80D;
constexpr uint32_t COMM_E_IN_PROGRESS = 0xD813;

constexpr uint16_t COMM_DEFAULT_PORT0 = 53000;
constexpr uint16_t COMM_DEFAULT_PORT1 = 53001;
constexpr int COMM_DEVICES = 9;
constexpr uint32_t COMM_LOOPBACK = 0x7F000001u;

// Step code of ReadLinkPorts for a value that is no valid port.
constexpr uint32_t VZB_STEP_BAD_PORT = 0x1005;

// Wait modes of CommWaitReady.
constexpr int COMM_WAIT_READ = 1;
constexpr int COMM_WAIT_WRITE = 2;

// Once per process: reads the link ports (ReadLinkPorts, result ignored) and
// the listen address. Always 1 on this platform.
int CommStartup(ErrRec* err);
int CommSSocket(uint32_t unused1, uint16_t port, int backlog, int reuse, uint32_t unused2,
                uint32_t unused3, int explicitPort, int* sock, ErrRec* err);
int CommCSocket(uint32_t host, uint16_t port, int nonBlocking, uint32_t unused, int explicitFlag,
                int* sock, ErrRec* err);
int CommConnect(int sock, uint32_t host, uint16_t port, ErrRec* err);
// Waits (in slices of 1 s, without overall limit) until the socket is readable
// (mode bit COMM_WAIT_READ) or writable (COMM_WAIT_WRITE). A task asked to
// stop ends here.
int CommWaitReady(int mode, int sock, int* count);
int CommAccept(int listenSock, int nonBlocking, uint32_t* peerAddr, uint16_t* peerPort, int* sock,
               ErrRec* err);
int CommSelect(int count, fd_set* readSet, fd_set* writeSet, fd_set* errorSet, timeval* timeout,
               int* ready, uint32_t unused, ErrRec* err);
int CommSendData(int sock, const void* buffer, uint32_t length, uint32_t* sent, ErrRec* err);
int CommRecvData(int sock, void* buffer, uint32_t size, uint32_t* received, ErrRec* err);
// 1 when the failure in err only says a non-blocking socket has nothing to
// give (or take) now.
int CommWouldBlock(const ErrRec& err);
// CommSendData for count pieces in one call; *sent counts the bytes taken.
int CommSendPieces(int sock, const iovec* pieces, int count, uint32_t* sent, ErrRec* err);
int CommClose(int sock);
int CommGet1394Topology(uint32_t* word, uint32_t unused);
uint32_t CommSwapLong(uint32_t value);
uint16_t CommSwapShort(uint16_t value);

// Reads PortNumber0 and PortNumber1 of ZepBase.ini; both outputs are the
// defaults unless both values are valid and differ (then 1).
int ReadLinkPorts(uint16_t* port0, uint16_t* port1, ErrRec* err);

// ---- Port helpers -------------------------------------------------------------
// Unsigned decimal conversion of a whole text: false for an empty text, a
// character that is no digit, or a value above max.
bool CommParseDecimal(const char* text, uint32_t max, uint32_t* value);
// The link port of an index (0 or 1), as CommStartup left it.
uint16_t CommLinkPort(int index);
// The address listeners bind (host byte order).
uint32_t CommListenAddress();
// Reads [ZEPBASE] "ListenAddress": a dotted IPv4 address; anything else keeps
// 127.0.0.1 (answers 0 then).
int ReadListenAddress(uint32_t* address, ErrRec* err);
// Forgets the start-up (tests): the next CommStartup reads the ini file again.
void CommResetForTest();
