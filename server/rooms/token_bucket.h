#pragma once
// A per-client rate cap: `rate` tokens a second, at most `burst` saved up.
#include <algorithm>

namespace pitchflick::rooms {

class TokenBucket {
public:
    TokenBucket() = default;
    TokenBucket(double rate, double burst, double now) : rate_(rate), burst_(burst), tokens_(burst), last_(now) {}

    // Takes `cost` tokens at time `now` (seconds); false when the client is over its rate.
    bool take(double cost, double now) {
        tokens_ = std::min(burst_, tokens_ + (now - last_) * rate_);
        last_ = now;
        if (tokens_ < cost) return false;
        tokens_ -= cost;
        return true;
    }

private:
    double rate_ = 0;
    double burst_ = 0;
    double tokens_ = 0;
    double last_ = 0;
};

}  // namespace pitchflick::rooms
