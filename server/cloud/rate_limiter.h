#pragma once
// Token buckets per key (a caller's address). Kept in memory per instance: behind a load
// balancer each instance limits on its own, so the effective limit is per instance.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace pitchflick::cloud {

class RateLimiter {
public:
    // `perMinute` 0 turns the limit off; `burst` is how many may come at once.
    RateLimiter(double perMinute, double burst) : perMs_(perMinute / 60000.0), burst_(burst) {}
    bool allow(const std::string& key, std::int64_t nowMs);

private:
    struct Bucket {
        double tokens;
        std::int64_t last;
    };
    double perMs_, burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace pitchflick::cloud
