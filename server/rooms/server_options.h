#pragma once
// What an operator can set on the room service: addresses, limits and log level, from flags
// with environment variables as the fallback.
#include <cstdint>
#include <string>
#include <vector>

#include "server/rooms/protocol/messages.h"

namespace pitchflick::rooms {

struct RoomServerOptions {
    std::string bindAddress = "127.0.0.1";
    uint16_t port = kDefaultPort;          // 0 picks a free port
    int httpPort = kDefaultHttpPort;       // 0 picks a free port, -1 runs no side port
    std::size_t maxPeers = 4095;           // per loop; ENet's ceiling for one host
    int threads = 2;                       // loops sharing the port, one thread each
    std::size_t maxMessageBytes = 4096;    // one message, after reassembly
    double maxEventsPerSecond = 1000;      // raised events, sustained; the burst is one second's worth
    double maxPropertyWritesPerSecond = 60;
    double maxMessagesPerSecond = 1500;    // every request type together
    double maxBytesPerSecond = 256 * 1024;
    std::size_t socketBufferBytes = 8 << 20;  // UDP receive and send buffers, capped by the kernel
    uint32_t peerTimeoutMs = 5000;         // an unanswering peer is dropped after this long
    uint32_t helloTimeoutMs = 5000;        // a peer that never says hello is dropped
    std::size_t maxPerAddress = 16;        // connections from one source address; 0: no cap
    uint32_t idleTimeoutMs = 120000;       // a client that sends no request is dropped; 0: never
    int maxCodeFailures = 5;               // wrong room codes per connection; the last disconnects
    int codeFailuresPerMinute = 30;        // wrong room codes per source address; 0: no limit
    std::size_t logBurst = 50;             // lines of one kind per 10 s, then only counted; 0: all
    uint32_t rejoinGraceMs = 20000;        // a dropped member's seat is kept this long; 0 keeps none
    uint32_t drainTimeoutMs = 600000;      // after SIGTERM, running matches get this long to end
    std::string logLevel = "info";         // trace, debug, info, warn, error, off
    std::string logFile;                   // empty: standard error
};

struct ParsedOptions {
    RoomServerOptions options;
    bool help = false;
    bool version = false;
};

// Flags win over PITCHFLICK_ROOMS_* variables (read through `getenv`). Throws
// std::invalid_argument with a message for the operator.
ParsedOptions parseServerOptions(const std::vector<std::string>& args, const char* (*getenv)(const char*));
const char* serverUsageText();

}  // namespace pitchflick::rooms
