#pragma once
// How much one account and one caller address may write, route by route, so that no caller can
// fill the database or crowd the board. The per-minute and burst limits are token buckets in
// memory (per instance, like the sign-in limit); the per-day limits of results and crash reports
// are counted in the database, so they hold across instances and restarts. An address may write
// as much as `playersPerAddress` accounts together (players behind one home or school router);
// IPv6 callers count by their /64 network, the block one home is given.
#include <cstdint>
#include <string>

#include "server/cloud/cloud_config.h"
#include "server/cloud/rate_limiter.h"

namespace pitchflick::cloud {

class Quotas {
public:
    // Stored analytics are charged one unit per this many bytes (at least one per event).
    static constexpr std::size_t kAnalyticsUnitBytes = 512;
    // Analytics may come at once in up to this many minutes' worth.
    static constexpr int kAnalyticsBurstMinutes = 10;

    explicit Quotas(const CloudConfig& config);

    // Each throws exhausted (429, with the wait) when over, or 413 when the request alone is more
    // than the burst; it takes nothing then.
    void signIn(const std::string& address, std::int64_t now);
    void documentWrite(const std::string& userId, const std::string& address, std::int64_t now);
    void analytics(const std::string& userId, const std::string& address, double units, std::int64_t now);
    // The account's share of these is counted in storage.
    void crashReport(const std::string& address, std::int64_t now);
    void saveMatch(const std::string& address, std::int64_t now);
    void feedback(const std::string& address, std::int64_t now);

    // What an address counts as: itself, or its /64 network for IPv6.
    static std::string addressKey(const std::string& address);

private:
    RateLimiter signInsByAddress_;
    RateLimiter documentsByAccount_, documentsByAddress_;
    RateLimiter analyticsByAccount_, analyticsByAddress_;
    RateLimiter crashesByAddress_, matchesByAddress_, feedbackByAddress_;
};

}  // namespace pitchflick::cloud
