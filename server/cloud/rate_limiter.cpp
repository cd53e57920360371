/*
 * Refills a key's token bucket for the time since its last call, then spends one token or refuses
 * the call.
 */
#include "server/cloud/rate_limiter.h"

#include <algorithm>

namespace pitchflick::cloud {

bool RateLimiter::allow(const std::string& key, std::int64_t now) {
    if (perMs_ <= 0) return true;
    std::lock_guard lock(mutex_);
    // Full buckets carry no information; dropping them bounds memory under address floods.
    if (buckets_.size() > 100000) {
        for (auto it = buckets_.begin(); it != buckets_.end();)
            it = (it->second.tokens + (now - it->second.last) * perMs_ >= burst_) ? buckets_.erase(it) : std::next(it);
    }
    auto [it, fresh] = buckets_.try_emplace(key, Bucket{burst_, now});
    auto& b = it->second;
    // At 60 per minute perMs_ is 0.001, so 2000 ms add 2 tokens, up to burst_; a negative interval
    // adds none.
    b.tokens = std::min(burst_, b.tokens + std::max<std::int64_t>(0, now - b.last) * perMs_);
    b.last = now;
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

}  // namespace pitchflick::cloud
