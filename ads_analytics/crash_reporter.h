#pragma once
// Crash reports: an exception nobody catches, or a fatal signal (segmentation fault, bus error,
// bad arithmetic, illegal instruction, abort), writes a report to the data folder before the
// process ends: the message, the stack as the C++ runtime gives it, the build version. The next
// start sends it (crash_report_sender.h). Nothing is written while the player has chosen not to
// share crash reports.
#include <string>

namespace pitchflick::crash {

// Where reports go: "<data folder>/crash_reports".
std::string reportsFolder(const std::string& dataFolder);

// Installs the handlers once per process; `folder` is created when missing. The reports carry
// `version` and the program's build id ("0.1.0+1a2b..."), which the stack's offsets belong to.
void installCrashReporter(const std::string& folder, const std::string& version);
// Read by the handlers, which cannot consult the preference store; kept current by the game.
void setReportsAllowed(bool allowed);

// Crashes on purpose, to check the reports: "exception" (the default) throws an exception that
// nothing catches, "signal" raises a segmentation fault. Throws std::invalid_argument for any
// other kind, before crashing.
[[noreturn]] void crashOnPurpose(const std::string& kind);

}  // namespace pitchflick::crash
