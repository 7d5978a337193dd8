// The stand-in user server and job server on one listener. The type byte of a
// connection's first header picks its role: 0x80 the user server (log-on
// answered with the two job channels' addresses), 0x82 and 0x84 the job
// channels (job-data requests answered from a JobCatalogue). One thread polls
// every connection; nothing of the OS layer is used, so the server can run
// inside another program.
//
// Plays make it misbehave on purpose, for the fault tests of its peers; every
// message received is recorded.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "JobCatalogue.h"

namespace zep::standin {

enum class PlayOn { UserLogon, ChannelLogon, Request };

enum class PlayAction {
    Refuse,      // a log-on: a class 2 answer with item 0x60 = errorWord; a request: as ErrorClass
    Silent,      // no answer at all
    OtherType,   // the answer under another type byte
    ErrorClass,  // the answer with message class 2
    HugeLength,  // only a header announcing 3,145,729 body bytes
    CutHalf,     // the header and half the body, then the connection closes
    Close,       // the connection closes instead of answering
    Delay,       // the answer after delayMs
};

struct Play {
    PlayOn on = PlayOn::Request;
    PlayAction action = PlayAction::Silent;
    int times = 1;           // matching messages it acts on; -1 every one
    int skip = 0;            // matching messages let through before it acts
    uint8_t channel = 0;     // ChannelLogon, Request: 0x82 or 0x84; 0 either
    int command = -1;        // Request: the command byte; -1 any
    uint32_t errorWord = 1;  // Refuse of a log-on
    int delayMs = 0;         // Delay
};

struct Received {
    uint64_t connection = 0;  // counts up from 1 per server
    uint8_t role = 0;         // the connection's type byte; 0 when its first header was refused
    std::array<uint8_t, 16> header{};
    std::vector<uint8_t> body;
    bool refused = false;     // a header that closed the connection (no body read)
};

class StandinServer {
public:
    // The catalogue must outlive the server and not change while it runs.
    explicit StandinServer(const JobCatalogue& jobs);
    ~StandinServer();
    StandinServer(const StandinServer&) = delete;
    StandinServer& operator=(const StandinServer&) = delete;

    // Listens on host (a dotted IPv4 address) and port (0: a free one) and
    // starts serving. The job channels' address in log-on answers is host, or
    // 127.0.0.1 when host is 0.0.0.0.
    bool Start(const std::string& host, uint16_t port, std::string& error);
    // Closes every connection and the listener; returns when the thread ended.
    void Stop();

    uint16_t Port() const;

    // Plays act in the order added; a message meets at most one play.
    void AddPlay(const Play& p);
    void ClearPlays();

    std::vector<Received> ReceivedMessages() const;
    // Waits until at least n messages were recorded; false on time-out.
    bool WaitReceived(size_t n, int timeoutMs) const;
    // Connections open now.
    size_t Connections() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zep::standin
