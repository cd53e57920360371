#pragma once
// Request counts and latencies per route and status, shown at /metrics in the Prometheus
// text format. Counters are per instance; a scraper adds instances up.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace pitchflick::cloud {

class Metrics {
public:
    void record(const std::string& route, int status, double seconds);
    std::string render() const;

private:
    struct Series {
        std::uint64_t count = 0;
        double sum = 0;
        std::uint64_t buckets[12] = {};
    };
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, int>, Series> series_;
};

}  // namespace pitchflick::cloud
