// Where the user server is: Knccfclt.ini [KNCCFCLT] UserHostName and
// UserPortNumber (default "53344"), read on every log-on.
#pragma once
#include <cstdint>

#include "zep/ErrRec.h"

constexpr uint32_t KUM_STEP_BAD_PORT = 0x2001;
constexpr uint32_t KUM_STEP_NO_HOST = 0x2003;

// 1 with the address (host byte order) and port; 0 with the step code in the
// record (0x1001/0x1002 no install folder, 0x1004 no host name, 0x2003 the
// name does not resolve, 0x2001 a bad port). The outputs are written only on
// success.
int ReadUserServerAddress(uint32_t* address, uint16_t* port, ErrRec* err);
// The first IPv4 address of a host name, in host byte order; 0x2003 when the
// name has none. Names under ".invalid" never resolve (and are not looked up).
int ResolveHostAddress(const char* name, uint32_t* address, ErrRec* err);
