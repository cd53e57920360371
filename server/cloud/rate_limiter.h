#pragma once
// Token buckets per key (a caller's address or account). Kept in memory per instance: behind a
// load balancer each instance limits on its own, so the effective limit is per instance.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace pitchflick::cloud {

class RateLimiter {
public:
    // `perMinute` 0 turns the limit off; `burst` is how many may come at once.
    RateLimiter(double perMinute, double burst) : perMs_(perMinute / 60000.0), burst_(burst) {}
    bool allow(const std::string& key, std::int64_t nowMs) { return take(key, nowMs, 1) == 0; }
    // Takes `cost` tokens and returns 0, or takes none and returns the milliseconds until they
    // would be there (-1: never, the cost is above the burst).
    std::int64_t take(const std::string& key, std::int64_t nowMs, double cost);
    // What `take` would answer, taking nothing.
    std::int64_t wait(const std::string& key, std::int64_t nowMs, double cost);
    bool off() const { return perMs_ <= 0; }
    double burst() const { return burst_; }

private:
    struct Bucket {
        double tokens;
        std::int64_t last;
    };
    std::int64_t settle(const std::string& key, std::int64_t now, double cost, bool taking);
    double perMs_, burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace pitchflick::cloud
