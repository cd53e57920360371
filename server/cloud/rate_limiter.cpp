#include "server/cloud/rate_limiter.h"

#include <algorithm>
#include <cmath>

namespace pitchflick::cloud {

std::int64_t RateLimiter::take(const std::string& key, std::int64_t now, double cost) {
    return settle(key, now, cost, true);
}

std::int64_t RateLimiter::wait(const std::string& key, std::int64_t now, double cost) {
    return settle(key, now, cost, false);
}

std::int64_t RateLimiter::settle(const std::string& key, std::int64_t now, double cost, bool taking) {
    if (perMs_ <= 0) return 0;
    if (cost > burst_) return -1;
    std::lock_guard lock(mutex_);
    // Full buckets carry no information; dropping them bounds memory under address floods.
    if (buckets_.size() > 100000) {
        for (auto it = buckets_.begin(); it != buckets_.end();)
            it = (it->second.tokens + (now - it->second.last) * perMs_ >= burst_) ? buckets_.erase(it) : std::next(it);
    }
    auto found = buckets_.find(key);
    double tokens = burst_;
    if (found != buckets_.end())
        tokens = std::min(burst_, found->second.tokens + std::max<std::int64_t>(0, now - found->second.last) * perMs_);
    if (tokens < cost) return std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil((cost - tokens) / perMs_)));
    if (taking) buckets_[key] = Bucket{tokens - cost, now};
    return 0;
}

}  // namespace pitchflick::cloud
