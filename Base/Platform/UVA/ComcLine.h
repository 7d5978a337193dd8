// COMC's copy of the line table: the checks of a registered table (one walker
// for the registration and the control task's second look), the stored table
// and this base's position, the peer bases kept in step with it, and the
// module ring across base boundaries.
#pragma once
#include <cstdint>

#include "LineTable.h"
#include "zep/CmmMsgBlock.h"
#include "zep/ErrRec.h"

constexpr uint32_t COMC_E_RING = 0x615B;
constexpr const char* COMC_LINE_SOURCE = "ComcLine.cpp";

// The checks of a line table, in the order they run.
enum class LineCheck : uint8_t {
    Ok, NoTable, Direction, Count, Host, HostTwice, OwnMissing, OwnType, TypeUnknown, SlotCount, OwnCodes,
    CodeSequence, Widths,
};
struct LineCheckRow {
    LineCheck check;
    uint32_t registerCode;  // answered to base information (0: not a registration check)
    uint32_t storeNumber;   // the control task's syslog number (0: not checked there)
};
// One row per check, in enum order.
const LineCheckRow* COMC_LineCheckRows(uint32_t* count);

// Register: the registration checks with their rewrites (own index, 255 for
// second halves, a type-5 base's two-slot form) and the own entry against io.
// Store: the control task's check of a table already rewritten.
enum class LineCheckMode : uint8_t { Register, Store };
LineCheck COMC_CheckLineTable(uint8_t* table, uint32_t ownHost, LineCheckMode mode, const BirIoInfo* io);

int COMC_RegisterLineTable(uint8_t* table, ErrRec* err);
// The control task's step for messages of type 1 (and 3, which also go to
// base information); releases the message.
void COMC_StoreLineTable(MsgBlock* msg);
// Clears the stored table and position.
void COMC_LineReset();
// Copy of the stored table (516 bytes) and the position (0: unknown).
uint32_t COMC_LinePosition(uint8_t* table);

// Where the line table reads this base's address and drops or opens peer-base
// connections: the connection manager; tests put recorders in. Null restores.
struct ComcLinePeers {
    int (*ownAddress)(uint32_t* address, ErrRec* err);
    int (*closeBase)(uint32_t host, uint32_t word1, uint32_t word2, ErrRec* err);
    int (*connectBase)(uint32_t host, ErrRec* err);
};
void COMC_SetLinePeersForTest(const ComcLinePeers* peers);
