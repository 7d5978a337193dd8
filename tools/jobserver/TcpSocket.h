// The few socket calls the stand-in servers need: a non-blocking listener on
// an IPv4 address, non-blocking accepted sockets, sends without SIGPIPE.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace zep::standin::net {

// Parses a dotted IPv4 address ("127.0.0.1") into host byte order.
bool ParseIpv4(const std::string& text, uint32_t& address);
std::string FormatIpv4(uint32_t address);

// Listens on address:port (port 0: any free port), non-blocking. Answers the
// socket, or -1 with error set; boundPort gets the port in use.
int Listen(uint32_t address, uint16_t port, uint16_t& boundPort, std::string& error);

// Accepts one connection as a non-blocking socket; -1 when none is waiting.
int Accept(int listener);

// Sends what the socket takes now: bytes sent, 0 when it would block, -1 on
// failure (the peer is gone).
long SendSome(int fd, const uint8_t* p, size_t n);
// Receives what is there: bytes read, 0 when the peer closed, -1 on failure,
// -2 when nothing is waiting.
long RecvSome(int fd, uint8_t* p, size_t n);

void Close(int fd);

}  // namespace zep::standin::net
