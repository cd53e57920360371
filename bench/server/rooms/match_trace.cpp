/*
 * Parses a trace file line by line into a time-ordered list and refuses it at the first malformed
 * line, so a caller gets either a complete trace or an exception carrying the path and line
 * number.
 */
#include "match_trace.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace pitchflick::bench {

MatchTrace readMatchTrace(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open trace " + path);
    MatchTrace t;
    std::string text;
    // Counts skipped blank and comment lines too, so the number in an error matches the file.
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        if (text.empty() || text[0] == '#') continue;
        std::istringstream words(text);
        TraceLine l;
        std::string side, kind;
        if (!(words >> l.atMs >> side >> kind) || (side != "H" && side != "G") || (kind != "ev" && kind != "prop"))
            throw std::runtime_error(path + ":" + std::to_string(number) + ": cannot read '" + text + "'");
        l.fromHost = side == "H";
        l.isEvent = kind == "ev";
        if (l.isEvent) {
            // Read as an int because extracting into a uint8_t would take a single character, not
            // a number.
            int code = 0;
            if (!(words >> code) || code < 1 || code > 7)
                throw std::runtime_error(path + ":" + std::to_string(number) + ": bad event code");
            l.code = static_cast<uint8_t>(code);
        }
        words >> l.argument;
        // Equal times pass. Replay relies on the order: it binary-searches by time and stops at
        // the first line not yet due.
        if (!t.lines.empty() && l.atMs < t.lines.back().atMs)
            throw std::runtime_error(path + ":" + std::to_string(number) + ": time goes backwards");
        t.lines.push_back(std::move(l));
    }
    if (t.lines.empty()) throw std::runtime_error("trace " + path + " is empty");
    // Leaves a second between the last line and the next lap, and keeps the length above zero for
    // the modulo that picks a start offset.
    t.lengthMs = t.lines.back().atMs + 1000;
    return t;
}

}  // namespace pitchflick::bench
