#pragma once
// A recorded online match as the load generator replays it: who sends what, when.
#include <cstdint>
#include <string>
#include <vector>

namespace pitchflick::bench {

struct TraceLine {
    uint32_t atMs = 0;
    bool fromHost = true;
    bool isEvent = true;           // else a room property write
    uint8_t code = 0;              // event code
    std::string argument;          // unit name (code 5), turn flag (code 7), property keys (writes)
};

struct MatchTrace {
    std::vector<TraceLine> lines;  // in time order
    uint32_t lengthMs = 0;
};

// Reads "MS H|G ev CODE [ARG]" and "MS H|G prop KEY[,KEY...]" lines; '#' starts a comment.
// Throws std::runtime_error naming the line that does not parse.
MatchTrace readMatchTrace(const std::string& path);

}  // namespace pitchflick::bench
