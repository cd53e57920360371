#include "server/rooms/server_options.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <stdexcept>

namespace pitchflick::rooms {

const char* serverUsageText() {
    return "Usage: pitchflick-rooms [options]\n"
           "Realtime rooms of two for online matches, over UDP (ENet).\n"
           "  --bind ADDR                     address to listen on (default 127.0.0.1;\n"
           "                                  env PITCHFLICK_ROOMS_BIND)\n"
           "  --port N                        UDP port, 0 picks a free one (default 17760;\n"
           "                                  env PITCHFLICK_ROOMS_PORT)\n"
           "  --http-port N                   /healthz and /metrics, 0 picks a free one, -1 none\n"
           "                                  (default 17761; env PITCHFLICK_ROOMS_HTTP_PORT)\n"
           "  --max-peers N                   clients per thread at most, up to 4095\n"
           "                                  (env PITCHFLICK_ROOMS_MAX_PEERS)\n"
           "  --threads N                     loops sharing the UDP port, one core each (default 2;\n"
           "                                  env PITCHFLICK_ROOMS_THREADS)\n"
           "  --max-message-bytes N           largest message (default 4096;\n"
           "                                  env PITCHFLICK_ROOMS_MAX_MESSAGE_BYTES)\n"
           "  --max-events-per-second N       raised events per client (default 1000;\n"
           "                                  env PITCHFLICK_ROOMS_MAX_EVENTS_PER_SECOND)\n"
           "  --max-property-writes-per-second N   (default 60;\n"
           "                                  env PITCHFLICK_ROOMS_MAX_PROPERTY_WRITES_PER_SECOND)\n"
           "  --max-messages-per-second N     all requests per client (default 1500;\n"
           "                                  env PITCHFLICK_ROOMS_MAX_MESSAGES_PER_SECOND)\n"
           "  --max-bytes-per-second N        per client (default 262144;\n"
           "                                  env PITCHFLICK_ROOMS_MAX_BYTES_PER_SECOND)\n"
           "  --socket-buffer-bytes N         UDP socket buffers (default 8 MiB; the kernel caps\n"
           "                                  them at net.core.rmem_max and wmem_max;\n"
           "                                  env PITCHFLICK_ROOMS_SOCKET_BUFFER_BYTES)\n"
           "  --peer-timeout-ms N             drop a silent client after N ms (default 5000;\n"
           "                                  env PITCHFLICK_ROOMS_PEER_TIMEOUT_MS)\n"
           "  --hello-timeout-ms N            drop a client that never says hello (default 5000;\n"
           "                                  env PITCHFLICK_ROOMS_HELLO_TIMEOUT_MS)\n"
           "  --max-per-address N             connections from one address at once, 0 for no cap\n"
           "                                  (default 16; env PITCHFLICK_ROOMS_MAX_PER_ADDRESS)\n"
           "  --idle-timeout-ms N             drop a client that sends no request for N ms; never\n"
           "                                  a player in a match; 0 never (default 120000;\n"
           "                                  env PITCHFLICK_ROOMS_IDLE_TIMEOUT_MS)\n"
           "  --max-code-failures N           wrong room codes one connection may try; the Nth\n"
           "                                  disconnects it (default 5;\n"
           "                                  env PITCHFLICK_ROOMS_MAX_CODE_FAILURES)\n"
           "  --code-failures-per-minute N    wrong room codes from one address, 0 for no limit;\n"
           "                                  past it the next one disconnects (default 30;\n"
           "                                  env PITCHFLICK_ROOMS_CODE_FAILURES_PER_MINUTE)\n"
           "  --log-burst N                   log lines of one kind per 10 s before the rest are\n"
           "                                  only counted, 0 for no limit (default 50;\n"
           "                                  env PITCHFLICK_ROOMS_LOG_BURST)\n"
           "  --rejoin-grace-ms N             keep a dropped player's seat N ms, 0 none\n"
           "                                  (default 20000; env PITCHFLICK_ROOMS_REJOIN_GRACE_MS)\n"
           "  --drain-timeout-ms N            after SIGTERM, wait up to N ms for running matches\n"
           "                                  (default 600000; env PITCHFLICK_ROOMS_DRAIN_TIMEOUT_MS)\n"
           "  --log-level LEVEL               trace|debug|info|warn|error|off (default info;\n"
           "                                  env PITCHFLICK_ROOMS_LOG_LEVEL)\n"
           "  --log-file FILE                 append log lines to FILE instead of standard error\n"
           "  --help, --version\n"
           "Limits are per client; a client past one is disconnected with the reason.\n"
           "SIGTERM or SIGINT take no new rooms and let running matches end (up to the drain\n"
           "timeout); a second one stops at once. Every member is told before the service exits.\n";
}

namespace {

// Reads a decimal number and accepts it from lo to hi, both included. Text left over after the
// digits is refused, so "12ab" and "0x10" both throw.
long long wholeNumber(const std::string& name, const std::string& v, long long lo, long long hi) {
    char* end = nullptr;
    long long n = std::strtoll(v.c_str(), &end, 10);
    // The empty string needs its own test: strtoll returns 0 for it and leaves end on the
    // terminator, which would pass as a valid 0. A number too big for long long comes back as the
    // type's limit and fails the range test.
    if (v.empty() || *end || n < lo || n > hi)
        throw std::invalid_argument(name + " needs a whole number from " + std::to_string(lo) + " to " +
                                    std::to_string(hi) + ", got '" + v + "'");
    return n;
}

// Accepts whatever strtod reads as a finite number above zero, so "0.5" and "1e3" (1000) are fine.
// "inf", "nan" and an overflowing "1e999" fail the isfinite test, and 0 is refused, so it cannot
// serve to switch a limit off.
double positiveRate(const std::string& name, const std::string& v) {
    char* end = nullptr;
    double d = std::strtod(v.c_str(), &end);
    if (v.empty() || *end || !std::isfinite(d) || d <= 0)
        throw std::invalid_argument(name + " needs a positive number, got '" + v + "'");
    return d;
}

// One option with its two spellings. apply is given the spelling that was used, so an error names
// what the user actually wrote, the flag or the variable.
struct Setting {
    const char* flag;
    const char* env;
    std::function<void(RoomServerOptions&, const std::string& name, const std::string& value)> apply;
};

const std::vector<Setting>& settings() {
    static const std::vector<Setting> table = {
        {"--bind", "PITCHFLICK_ROOMS_BIND",
         [](auto& o, auto& n, auto& v) {
             if (v.empty()) throw std::invalid_argument(n + " needs an address");
             o.bindAddress = v;
         }},
        {"--port", "PITCHFLICK_ROOMS_PORT",
         [](auto& o, auto& n, auto& v) { o.port = static_cast<uint16_t>(wholeNumber(n, v, 0, 65535)); }},
        {"--http-port", "PITCHFLICK_ROOMS_HTTP_PORT",
         [](auto& o, auto& n, auto& v) { o.httpPort = static_cast<int>(wholeNumber(n, v, -1, 65535)); }},
        {"--max-peers", "PITCHFLICK_ROOMS_MAX_PEERS",
         [](auto& o, auto& n, auto& v) { o.maxPeers = static_cast<std::size_t>(wholeNumber(n, v, 2, 4095)); }},
        {"--threads", "PITCHFLICK_ROOMS_THREADS",
         [](auto& o, auto& n, auto& v) { o.threads = static_cast<int>(wholeNumber(n, v, 1, 16)); }},
        {"--max-message-bytes", "PITCHFLICK_ROOMS_MAX_MESSAGE_BYTES",
         [](auto& o, auto& n, auto& v) {
             o.maxMessageBytes = static_cast<std::size_t>(wholeNumber(n, v, 256, 65536));
         }},
        {"--max-events-per-second", "PITCHFLICK_ROOMS_MAX_EVENTS_PER_SECOND",
         [](auto& o, auto& n, auto& v) { o.maxEventsPerSecond = positiveRate(n, v); }},
        {"--max-property-writes-per-second", "PITCHFLICK_ROOMS_MAX_PROPERTY_WRITES_PER_SECOND",
         [](auto& o, auto& n, auto& v) { o.maxPropertyWritesPerSecond = positiveRate(n, v); }},
        {"--max-messages-per-second", "PITCHFLICK_ROOMS_MAX_MESSAGES_PER_SECOND",
         [](auto& o, auto& n, auto& v) { o.maxMessagesPerSecond = positiveRate(n, v); }},
        {"--max-bytes-per-second", "PITCHFLICK_ROOMS_MAX_BYTES_PER_SECOND",
         [](auto& o, auto& n, auto& v) { o.maxBytesPerSecond = positiveRate(n, v); }},
        {"--socket-buffer-bytes", "PITCHFLICK_ROOMS_SOCKET_BUFFER_BYTES",
         [](auto& o, auto& n, auto& v) {
             o.socketBufferBytes = static_cast<std::size_t>(wholeNumber(n, v, 65536, 1 << 30));
         }},
        {"--peer-timeout-ms", "PITCHFLICK_ROOMS_PEER_TIMEOUT_MS",
         [](auto& o, auto& n, auto& v) { o.peerTimeoutMs = static_cast<uint32_t>(wholeNumber(n, v, 200, 600000)); }},
        {"--hello-timeout-ms", "PITCHFLICK_ROOMS_HELLO_TIMEOUT_MS",
         [](auto& o, auto& n, auto& v) { o.helloTimeoutMs = static_cast<uint32_t>(wholeNumber(n, v, 100, 600000)); }},
        {"--max-per-address", "PITCHFLICK_ROOMS_MAX_PER_ADDRESS",
         [](auto& o, auto& n, auto& v) { o.maxPerAddress = static_cast<std::size_t>(wholeNumber(n, v, 0, 65536)); }},
        {"--idle-timeout-ms", "PITCHFLICK_ROOMS_IDLE_TIMEOUT_MS",
         [](auto& o, auto& n, auto& v) {
             auto ms = wholeNumber(n, v, 0, 86400000);
             if (ms > 0 && ms < 200) throw std::invalid_argument(n + " needs 0 or at least 200, got '" + v + "'");
             o.idleTimeoutMs = static_cast<uint32_t>(ms);
         }},
        {"--max-code-failures", "PITCHFLICK_ROOMS_MAX_CODE_FAILURES",
         [](auto& o, auto& n, auto& v) { o.maxCodeFailures = static_cast<int>(wholeNumber(n, v, 1, 1000)); }},
        {"--code-failures-per-minute", "PITCHFLICK_ROOMS_CODE_FAILURES_PER_MINUTE",
         [](auto& o, auto& n, auto& v) { o.codeFailuresPerMinute = static_cast<int>(wholeNumber(n, v, 0, 100000)); }},
        {"--log-burst", "PITCHFLICK_ROOMS_LOG_BURST",
         [](auto& o, auto& n, auto& v) { o.logBurst = static_cast<std::size_t>(wholeNumber(n, v, 0, 1000000)); }},
        {"--rejoin-grace-ms", "PITCHFLICK_ROOMS_REJOIN_GRACE_MS",
         [](auto& o, auto& n, auto& v) { o.rejoinGraceMs = static_cast<uint32_t>(wholeNumber(n, v, 0, 600000)); }},
        {"--drain-timeout-ms", "PITCHFLICK_ROOMS_DRAIN_TIMEOUT_MS",
         [](auto& o, auto& n, auto& v) { o.drainTimeoutMs = static_cast<uint32_t>(wholeNumber(n, v, 0, 86400000)); }},
        {"--log-level", "PITCHFLICK_ROOMS_LOG_LEVEL",
         [](auto& o, auto& n, auto& v) {
             static const char* levels[] = {"trace", "debug", "info", "warn", "error", "off"};
             for (const char* l : levels)
                 if (v == l) {
                     o.logLevel = v;
                     return;
                 }
             throw std::invalid_argument(n + " needs trace, debug, info, warn, error or off, got '" + v + "'");
         }},
        {"--log-file", "PITCHFLICK_ROOMS_LOG_FILE", [](auto& o, auto&, auto& v) { o.logFile = v; }},
    };
    return table;
}

}  // namespace

ParsedOptions parseServerOptions(const std::vector<std::string>& args, const char* (*getenv)(const char*)) {
    ParsedOptions parsed;
    for (const auto& s : settings())
        if (const char* v = getenv ? getenv(s.env) : nullptr)
            s.apply(parsed.options, std::string(s.env), v);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            parsed.help = true;
            continue;
        }
        if (a == "--version") {
            parsed.version = true;
            continue;
        }
        const Setting* found = nullptr;
        for (const auto& s : settings())
            if (a == s.flag) found = &s;
        if (!found) throw std::invalid_argument("unknown option " + a);
        if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
        found->apply(parsed.options, a, args[++i]);
    }
    return parsed;
}

}  // namespace pitchflick::rooms
