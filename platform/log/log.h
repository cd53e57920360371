#pragma once
// Two levels, information and error, to stderr and to "pitchflick.log" in the data folder.
#include <string>
#include <string_view>
#include <fmt/format.h>

namespace pf::log {

void info(std::string_view message);
void error(std::string_view message);

template <class... Args>
void infof(fmt::format_string<Args...> f, Args&&... args) { info(fmt::format(f, std::forward<Args>(args)...)); }
template <class... Args>
void errorf(fmt::format_string<Args...> f, Args&&... args) { error(fmt::format(f, std::forward<Args>(args)...)); }

// Adds the log file in `folder`; until then lines go to stderr only. The log of the run before
// is kept as "pitchflick.previous.log".
void openLogFile(const std::string& folder);
// Silences stderr (the file, when open, still receives every line). Tests use it to keep output short.
void setConsoleEnabled(bool enabled);

// Lines can be observed, for tests that check a quoted message is written.
using Listener = void (*)(bool isError, std::string_view message, void* user);
void addListener(Listener listener, void* user);
void removeListener(Listener listener, void* user);

}  // namespace pf::log
