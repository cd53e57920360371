/*
 * Sends each message to one shared spdlog logger, created on first use, and then to the registered
 * listeners. The logger starts with a stderr sink, and openLogFile() adds a file sink to it. One
 * mutex guards the logger, its sinks and the listener list, but listeners are called after it is
 * released.
 */
#include "platform/log/log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <filesystem>
#include <mutex>
#include <utility>
#include <vector>

namespace pf::log {
namespace {

struct State {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> logger;
    // Also held by the logger; kept here so that setConsoleEnabled() can mute stderr without
    // touching the file sink.
    std::shared_ptr<spdlog::sinks::stderr_sink_mt> console;
    std::vector<std::pair<Listener, void*>> listeners;
};

State& state() {
    static State s;
    return s;
}

// Caller holds the mutex.
spdlog::logger& logger(State& s) {
    if (!s.logger) {
        s.console = std::make_shared<spdlog::sinks::stderr_sink_mt>();
        s.logger = std::make_shared<spdlog::logger>("pitchflick", s.console);
        s.logger->set_pattern("[%H:%M:%S.%e] [%l] %v");
        s.logger->set_level(spdlog::level::info);
        // Flushing at info level writes out every line at once, so the last ones survive a crash.
        s.logger->flush_on(spdlog::level::info);
    }
    return *s.logger;
}

void write(bool isError, std::string_view message) {
    State& s = state();
    std::vector<std::pair<Listener, void*>> listeners;
    {
        std::lock_guard lock(s.mutex);
        auto& l = logger(s);
        // The message goes in as an argument, so braces in it, as in "bad {x}", are printed and
        // not parsed as a format.
        if (isError) l.error("{}", message);
        else l.info("{}", message);
        listeners = s.listeners;
    }
    // Works on a copy outside the lock, so a listener may itself log or remove listeners without
    // deadlocking.
    for (auto& [fn, user] : listeners) fn(isError, message, user);
}

}  // namespace

void info(std::string_view message) { write(false, message); }
void error(std::string_view message) { write(true, message); }

void openLogFile(const std::string& folder) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    auto& l = logger(s);
    try {
        std::filesystem::create_directories(folder);
        const auto path = std::filesystem::path(folder) / "pitchflick.log";
        // The last run's log stays beside the new one: after a crash it is the one that matters.
        std::error_code ec;
        if (std::filesystem::exists(path, ec))
            std::filesystem::rename(path, std::filesystem::path(folder) / "pitchflick.previous.log", ec);
        // `true` truncates the file, so the rename has to come first or the previous log would be
        // lost.
        auto file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path.string(), true);
        file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
        l.sinks().push_back(file);
    } catch (const std::exception& e) {
        // Uses the logger directly: error() would lock the mutex already held here. Listeners
        // don't get this line.
        l.error("Could not open the log file in {}: {}", folder, e.what());
    }
}

void setConsoleEnabled(bool enabled) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Makes sure `console` exists, as this may be the first call into the log.
    logger(s);
    s.console->set_level(enabled ? spdlog::level::trace : spdlog::level::off);
}

void addListener(Listener listener, void* user) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.listeners.emplace_back(listener, user);
}

void removeListener(Listener listener, void* user) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Both function and `user` must match; a pair added twice is removed entirely.
    std::erase(s.listeners, std::make_pair(listener, user));
}

}  // namespace pf::log
