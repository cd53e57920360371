/*
 * Turns the text of a crash report into the JSON for the crash intake. parseReport() checks the
 * header line, reads "key: value" lines until "stack:", and takes the rest as the stack, passing
 * each line through demangledLine(). Text fields are cut to their byte limits as valid UTF-8,
 * which the JSON library needs to serialise them.
 */
#include "ads_analytics/crash_report_file.h"

#include <cxxabi.h>

#include <cstdlib>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ads_analytics/analytics_text.h"

namespace pitchflick::crash {

namespace {

// The crash intake's limits, in bytes.
constexpr std::size_t kMessageBytes = 2000, kStackBytes = 32000, kVersionBytes = 64, kPlatformBytes = 64;

// "binary(_ZN3foo3barEv+0x1a) [0x55d0]" → "binary(foo::bar()+0x1a) [0x55d0]".
std::string demangledLine(const std::string& line) {
    auto open = line.find('(');
    if (open == std::string::npos) return line;
    auto end = line.find_first_of("+)", open);
    // A frame without a symbol, such as "binary(+0x1a)", has nothing to demangle.
    if (end == std::string::npos || end == open + 1) return line;
    std::string symbol = line.substr(open + 1, end - open - 1);
    int status = 0;
    char* d = abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status);
    // A name that is not a mangled C++ one, such as "main", makes the call fail, and the line
    // stays as it was.
    std::string out = status == 0 && d ? line.substr(0, open + 1) + d + line.substr(end) : line;
    // The demangler allocates its result with malloc; freeing null is harmless.
    std::free(d);
    return out;
}

}  // namespace

std::optional<nlohmann::json> parseReport(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kReportHeader) return std::nullopt;
    nlohmann::json report = nlohmann::json::object();
    // A report without a "fatal" line counts as fatal.
    bool fatal = true;
    while (std::getline(in, line) && line != "stack:") {
        // Splits at the first ": ", so a value may hold more: "message: Uncaught exception E:
        // text" keeps "Uncaught exception E: text".
        auto colon = line.find(": ");
        if (colon == std::string::npos) continue;
        std::string key = line.substr(0, colon), value = line.substr(colon + 2);
        if (key == "message") report["message"] = analytics::boundedUtf8(value, kMessageBytes);
        else if (key == "version") report["version"] = analytics::boundedUtf8(value, kVersionBytes);
        else if (key == "platform") report["platform"] = analytics::boundedUtf8(value, kPlatformBytes);
        else if (key == "fatal") fatal = value != "0";
        else if (key == "time") {
            char* endp = nullptr;
            long long t = std::strtoll(value.c_str(), &endp, 10);
            // The whole value must be a positive number; "12x" or "0" leaves "time" out without
            // rejecting the report.
            if (endp && *endp == '\0' && t > 0) report["time"] = t;
        }
    }
    // The message is the one required field; the others may be missing.
    if (!report.contains("message") || report["message"].get_ref<const std::string&>().empty()) return std::nullopt;
    std::string stack;
    while (std::getline(in, line)) stack += demangledLine(line) + "\n";
    // Cut after demangling, which can lengthen lines; the first frames are the ones kept.
    report["stack"] = analytics::boundedUtf8(stack, kStackBytes);
    report["fatal"] = fatal;
    return report;
}

}  // namespace pitchflick::crash
