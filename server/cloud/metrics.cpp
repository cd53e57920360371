/*
 * Counts requests per route and status and renders the totals as text. record and render take the
 * same lock, so a rendering shows one consistent state.
 */
#include "server/cloud/metrics.h"

#include <fmt/format.h>

namespace pitchflick::cloud {
namespace {
// Upper bounds in seconds; their number must match Series::buckets and the loops below.
constexpr double kBounds[12] = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5};
}

void Metrics::record(const std::string& route, int status, double seconds) {
    std::lock_guard lock(mutex_);
    auto& s = series_[{route, status}];
    ++s.count;
    s.sum += seconds;
    // Buckets are cumulative, as the format wants: 0.003 s raises the nine from 0.005 upward. A
    // request of 3 s raises none and shows only in count, which render prints as +Inf.
    for (int i = 0; i < 12; ++i)
        if (seconds <= kBounds[i]) ++s.buckets[i];
}

std::string Metrics::render() const {
    std::lock_guard lock(mutex_);
    std::string out =
        "# HELP pitchflick_requests_total Requests answered, by route and status.\n"
        "# TYPE pitchflick_requests_total counter\n";
    for (const auto& [key, s] : series_)
        out += fmt::format("pitchflick_requests_total{{route=\"{}\",status=\"{}\"}} {}\n", key.first, key.second,
                           s.count);
    out +=
        "# HELP pitchflick_request_seconds Time from request read to response ready.\n"
        "# TYPE pitchflick_request_seconds histogram\n";
    // The histogram has no status label, so 5 requests with status 200 and 2 with 404 merge into
    // 7.
    std::map<std::string, Series> byRoute;
    for (const auto& [key, s] : series_) {
        auto& r = byRoute[key.first];
        r.count += s.count;
        r.sum += s.sum;
        for (int i = 0; i < 12; ++i) r.buckets[i] += s.buckets[i];
    }
    for (const auto& [route, s] : byRoute) {
        for (int i = 0; i < 12; ++i)
            out += fmt::format("pitchflick_request_seconds_bucket{{route=\"{}\",le=\"{}\"}} {}\n", route, kBounds[i],
                               s.buckets[i]);
        out += fmt::format("pitchflick_request_seconds_bucket{{route=\"{}\",le=\"+Inf\"}} {}\n", route, s.count);
        out += fmt::format("pitchflick_request_seconds_sum{{route=\"{}\"}} {}\n", route, s.sum);
        out += fmt::format("pitchflick_request_seconds_count{{route=\"{}\"}} {}\n", route, s.count);
    }
    return out;
}

}  // namespace pitchflick::cloud
