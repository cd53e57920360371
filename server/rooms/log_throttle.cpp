#include "server/rooms/log_throttle.h"

#include <fmt/format.h>

namespace pitchflick::rooms {

namespace {

std::string_view fieldValue(std::string_view payload, std::string_view key) {
    std::size_t at = 0;
    for (;;) {
        at = payload.find(key, at);
        if (at == std::string_view::npos) return {};
        if (at == 0 || payload[at - 1] == ' ') break;
        at += key.size();
    }
    auto value = payload.substr(at + key.size());
    return value.substr(0, value.find(' '));
}

bool needsEscaping(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    return false;
}

}  // namespace

std::string logKindOf(std::string_view payload) {
    std::string kind(fieldValue(payload, "event="));
    auto reason = fieldValue(payload, "reason=");
    if (!reason.empty()) kind += "/" + std::string(reason);
    return kind;
}

LogThrottleSink::LogThrottleSink(spdlog::sink_ptr target, std::size_t burst) : burst_(burst) {
    add_sink(std::move(target));
}

LogThrottleSink::~LogThrottleSink() {
    std::lock_guard lock(mutex_);
    writeSummaries({}, /*all*/ true);
    flush_();
}

void LogThrottleSink::forward(const spdlog::details::log_msg& msg) {
    if (!needsEscaping({msg.payload.data(), msg.payload.size()})) return dist_sink::sink_it_(msg);
    // A client's nickname must not start a line of its own that reads like ours.
    escaped_.clear();
    for (char c : std::string_view(msg.payload.data(), msg.payload.size())) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) escaped_ += fmt::format("\\x{:02x}", u);
        else escaped_ += c;
    }
    spdlog::details::log_msg copy(msg);
    copy.payload = escaped_;
    dist_sink::sink_it_(copy);
}

void LogThrottleSink::writeSummaries(spdlog::log_clock::time_point now, bool all) {
    for (auto& [kind, k] : kinds_) {
        if (k.suppressed == 0 || (!all && now - k.windowStart < kInterval)) continue;
        std::string line = fmt::format("event=log_suppressed kind={} lines={} seconds={}", kind, k.suppressed,
                                       kInterval.count());
        spdlog::details::log_msg summary(loggerName_, k.level, line);
        if (!all) summary.time = now;
        forward(summary);
        k.suppressed = 0;
    }
}

void LogThrottleSink::sink_it_(const spdlog::details::log_msg& msg) {
    if (loggerName_.empty()) loggerName_.assign(msg.logger_name.data(), msg.logger_name.size());
    if (burst_ == 0 || msg.level >= spdlog::level::err) return forward(msg);
    writeSummaries(msg.time, /*all*/ false);
    std::string kind = logKindOf({msg.payload.data(), msg.payload.size()});
    Kind& k = kinds_[kind];
    if (k.written == 0 || msg.time - k.windowStart >= kInterval) {
        k.windowStart = msg.time;
        k.written = 0;
    }
    k.level = msg.level;
    if (k.written < burst_) {
        ++k.written;
        forward(msg);
    } else {
        ++k.suppressed;
    }
}

}  // namespace pitchflick::rooms
