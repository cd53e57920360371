/*
 * Prints each message with its fields as one line of JSON on standard error, unless its level is
 * below a process-wide threshold. The threshold is atomic and the printing is under a mutex, so
 * threads may log at once without mixing their lines.
 */
#include "server/cloud/cloud_log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace pitchflick::cloud::log {
namespace {

std::atomic<int> threshold{static_cast<int>(Level::info)};
std::mutex outputMutex;

const char* name(Level level) {
    switch (level) {
        case Level::debug: return "debug";
        case Level::info: return "info";
        case Level::warn: return "warn";
        case Level::error: return "error";
        default: return "off";
    }
}

std::string timestamp() {
    using namespace std::chrono;
    auto now = system_clock::now();
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    // Fills the caller's tm, unlike gmtime with its shared one; this runs outside the mutex.
    gmtime_r(&t, &tm);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
    return buffer;
}

}  // namespace

void setLevel(Level level) { threshold = static_cast<int>(level); }

bool parseLevel(const std::string& text, Level& out) {
    // Compares with the words name() prints; out stays untouched when none matches.
    for (Level l : {Level::debug, Level::info, Level::warn, Level::error, Level::off})
        if (text == name(l)) {
            out = l;
            return true;
        }
    return false;
}

// Off ranks above error, so as the threshold it silences the four levels below it.
bool enabled(Level level) { return static_cast<int>(level) >= threshold.load(std::memory_order_relaxed); }

void write(Level level, const std::string& message, const nlohmann::json& fields) {
    if (!enabled(level)) return;
    nlohmann::json line = {{"ts", timestamp()}, {"level", name(level)}, {"msg", message}};
    // A field called ts, level or msg replaces the standard one.
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    // Invalid UTF-8 is replaced; by default dump would throw.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::lock_guard lock(outputMutex);
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

}  // namespace pitchflick::cloud::log
