#include "server/cloud/quotas.h"

#include <algorithm>
#include <cstdio>

#include "server/cloud/api_error.h"
#include "server/cloud/country_lookup.h"

namespace pitchflick::cloud {
namespace {

constexpr double kMinutesPerDay = 24 * 60;

// An address's allowance: `players` accounts' worth; 0 players turns it off.
RateLimiter forAddress(double perMinute, double burst, int players) {
    return players > 0 ? RateLimiter(perMinute * players, burst * players) : RateLimiter(0, 0);
}

[[noreturn]] void refuse(std::int64_t waitMs, const std::string& what) {
    // Waiting would not help: refused as it stands, like an oversized body.
    if (waitMs < 0) throw tooLarge(what + ": more at once than the quota ever allows");
    throw exhausted(what + "; try again later", static_cast<int>(std::min<std::int64_t>((waitMs + 999) / 1000, 86400)));
}

// Takes from both buckets or from neither.
void takeBoth(RateLimiter& account, const std::string& accountKey, RateLimiter& address,
              const std::string& addressKey, std::int64_t now, double cost, const std::string& what) {
    const auto forAccount = account.wait(accountKey, now, cost), forAddress = address.wait(addressKey, now, cost);
    if (forAccount < 0 || forAddress < 0) refuse(-1, what);
    if (forAccount > 0 || forAddress > 0) refuse(std::max(forAccount, forAddress), what);
    account.take(accountKey, now, cost);
    address.take(addressKey, now, cost);
}

void takeOne(RateLimiter& limiter, const std::string& key, std::int64_t now, const std::string& what) {
    if (auto wait = limiter.take(key, now, 1); wait != 0) refuse(wait, what);
}

}  // namespace

Quotas::Quotas(const CloudConfig& c)
    : signInsByAddress_(c.signInPerMinute, c.signInBurst),
      documentsByAccount_(c.documentsPerMinute, c.documentsPerMinute),
      documentsByAddress_(forAddress(c.documentsPerMinute, c.documentsPerMinute, c.playersPerAddress)),
      analyticsByAccount_(c.analyticsEventsPerMinute, c.analyticsEventsPerMinute * kAnalyticsBurstMinutes),
      analyticsByAddress_(forAddress(c.analyticsEventsPerMinute, c.analyticsEventsPerMinute * kAnalyticsBurstMinutes,
                                     c.playersPerAddress)),
      crashesByAddress_(forAddress(c.crashReportsPerDay / kMinutesPerDay, c.crashReportsPerDay, c.playersPerAddress)),
      matchesByAddress_(forAddress(c.saveMatchBurst > 0 && c.saveMatchMinSeconds > 0 ? 60.0 / c.saveMatchMinSeconds : 0,
                                   c.saveMatchBurst, c.playersPerAddress)),
      feedbackByAddress_(forAddress(c.feedbackPerHour / 60.0, c.feedbackPerHour, c.playersPerAddress)) {}

std::string Quotas::addressKey(const std::string& address) {
    unsigned char b[16];
    if (!parseAddress(address, b)) return address;
    static const unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::equal(mapped, mapped + 12, b)) {
        char text[16];
        std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[12], b[13], b[14], b[15]);
        return text;
    }
    char text[40];
    std::snprintf(text, sizeof text, "%02x%02x:%02x%02x:%02x%02x:%02x%02x::/64", b[0], b[1], b[2], b[3], b[4], b[5],
                  b[6], b[7]);
    return text;
}

void Quotas::signIn(const std::string& address, std::int64_t now) {
    takeOne(signInsByAddress_, addressKey(address), now, "too many sign-ins from this address");
}

void Quotas::documentWrite(const std::string& userId, const std::string& address, std::int64_t now) {
    takeBoth(documentsByAccount_, userId, documentsByAddress_, addressKey(address), now, 1, "too many document writes");
}

void Quotas::analytics(const std::string& userId, const std::string& address, double units, std::int64_t now) {
    takeBoth(analyticsByAccount_, userId, analyticsByAddress_, addressKey(address), now, units,
             "too many analytics events");
}

void Quotas::crashReport(const std::string& address, std::int64_t now) {
    takeOne(crashesByAddress_, addressKey(address), now, "too many crash reports from this address");
}

void Quotas::saveMatch(const std::string& address, std::int64_t now) {
    takeOne(matchesByAddress_, addressKey(address), now, "results come faster than matches are played");
}

void Quotas::feedback(const std::string& address, std::int64_t now) {
    takeOne(feedbackByAddress_, addressKey(address), now, "too many messages from this address");
}

}  // namespace pitchflick::cloud
