#pragma once
// The crash report as it waits in the data folder: a few "key: value" lines and the stack,
// written by the crash handlers without allocating; read back at the next start.
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace pitchflick::crash {

inline constexpr const char* kReportHeader = "pitchflick crash report";
inline constexpr const char* kReportExtension = ".crash";

// {"message", "stack", "version", "platform", "fatal", "time"} within the crash intake's limits
// (stack names demangled), or nullopt when the text is not a report.
std::optional<nlohmann::json> parseReport(const std::string& text);

}  // namespace pitchflick::crash
