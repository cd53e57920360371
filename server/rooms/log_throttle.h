#pragma once
// A log sink in front of the real one that keeps a flood of one kind of line (say, a client
// connecting and going a thousand times a second) from burying everything else: per kind of
// line (its "event=" field and any "reason="), at most `burst` lines every ten seconds are
// written, the rest counted and summed up in one line once the ten seconds are over. Errors
// always pass. Every record leaves as one line: control characters are escaped.
#include <chrono>
#include <map>
#include <mutex>
#include <string>

#include <spdlog/sinks/dist_sink.h>

namespace pitchflick::rooms {

class LogThrottleSink : public spdlog::sinks::dist_sink<std::mutex> {
public:
    static constexpr std::chrono::seconds kInterval{10};

    // `burst` 0 passes every line (still one line each).
    LogThrottleSink(spdlog::sink_ptr target, std::size_t burst);
    ~LogThrottleSink() override;  // writes the counts still owed

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override;

private:
    struct Kind {
        spdlog::log_clock::time_point windowStart;
        std::size_t written = 0;
        std::size_t suppressed = 0;
        spdlog::level::level_enum level = spdlog::level::info;
    };
    void forward(const spdlog::details::log_msg& msg);
    // Summary lines for every kind whose window has ended by `now` (all of them with `all`).
    void writeSummaries(spdlog::log_clock::time_point now, bool all);

    std::size_t burst_;
    std::map<std::string, Kind> kinds_;
    std::string escaped_;  // reused for lines that need escaping
    std::string loggerName_;
};

// The kind a line is counted under: "hello", "peer_kicked/flooding", ...
std::string logKindOf(std::string_view payload);

}  // namespace pitchflick::rooms
