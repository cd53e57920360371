/*
 * Turns the service's answer for one day into display rows and works out the day keys used to ask
 * for it. readRanking walks the list in the order received, numbering rows and marking the
 * player's, then adds the player's own row when the list lacks it. Small helpers read the loosely
 * typed JSON values and throw on what they can't use, so a caller gets a whole board or none. The
 * current time is passed in, so results depend on the arguments, apart from the local time zone in
 * the calendar check.
 */
#include "cloud/ranking.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

namespace pitchflick::gamecloud {

using nlohmann::json;

namespace {

std::tm localDate(WallClock::time_point t) {
    std::time_t s = WallClock::to_time_t(t);
    std::tm tm{};
    localtime_r(&s, &tm);
    return tm;
}

// A count the service sends as a number (or, from older data, a numeric string).
int integerOf(const json& v, const char* key) {
    // Values outside the int range are clamped, not wrapped: 3000000000 becomes 2147483647.
    if (v.is_number_integer()) {
        auto n = v.get<long long>();
        return static_cast<int>(std::clamp<long long>(n, INT32_MIN, INT32_MAX));
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // The fraction is dropped towards zero, so 12.7 gives 12. Infinity and NaN can't be cast
        // and fall through to the throw.
        if (std::isfinite(d)) return static_cast<int>(std::clamp<double>(std::trunc(d), INT32_MIN, INT32_MAX));
    }
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        char* end = nullptr;
        long long n = std::strtoll(s.c_str(), &end, 10);
        // The whole string must be consumed: "12" gives 12, while "12a" stops at the "a" and ends
        // in the throw. The empty string is ruled out separately because strtoll also ends on its
        // terminator.
        if (!s.empty() && *end == '\0') return static_cast<int>(std::clamp<long long>(n, INT32_MIN, INT32_MAX));
    }
    throw std::runtime_error(std::string("\"") + key + "\" is not a whole number");
}

// A missing or null count reads as 0, but a present value of the wrong kind still throws.
int optionalInteger(const json& entry, const char* key) {
    auto it = entry.find(key);
    if (it == entry.end() || it->is_null()) return 0;
    return integerOf(*it, key);
}

const json& required(const json& entry, const char* key) {
    auto it = entry.find(key);
    if (it == entry.end()) throw std::runtime_error(std::string("an entry has no \"") + key + "\"");
    return *it;
}

// Non-strings become their JSON text, so a numeric id 42 compares equal to "42".
std::string textOf(const json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return "";
    return v.dump();
}

bool isEmptyValue(const json& v) { return v.is_null() || (v.is_string() && v.get_ref<const std::string&>().empty()); }

void fillResults(Rank& r, const json& from) {
    r.played = optionalInteger(from, "played");
    r.won = optionalInteger(from, "win");
    r.lost = optionalInteger(from, "lost");
    r.draw = optionalInteger(from, "draw");
}

Rank separator() {
    Rank r;
    r.emptyRow = true;
    return r;
}

// Rank stays at -1 and the counts at 0 until the caller fills them.
Rank viewerRow(const BoardViewer& viewer) {
    Rank r;
    r.setName(viewer.username);
    r.country = viewer.country;
    r.isCurrentUser = true;
    return r;
}

}  // namespace

long long Ranking::secondSinceRefresh(WallClock::time_point now) const {
    return std::chrono::duration_cast<std::chrono::seconds>(now - refreshTime).count();
}

bool Ranking::wasRefreshedYesterday(WallClock::time_point now) const {
    std::tm then = localDate(refreshTime), today = localDate(now);
    // The year is compared first because the day of the year restarts: 31 December to 1 January
    // goes from 364 or 365 to 0.
    return then.tm_year < today.tm_year || (then.tm_year == today.tm_year && then.tm_yday < today.tm_yday);
}

Ranking readRanking(const json& result, const BoardViewer& viewer, WallClock::time_point now) {
    if (!result.is_object()) throw std::runtime_error("the result is not a map");
    auto board = result.find("leaderboard");
    if (board == result.end() || !board->is_array()) throw std::runtime_error("the result has no \"leaderboard\" list");
    Ranking ranking;
    bool listed = false;
    int position = 1;
    for (const json& entry : *board) {
        if (!entry.is_object()) throw std::runtime_error("a leaderboard entry is not a map");
        Rank r;
        r.setName(textOf(required(entry, "name")));
        r.totalScore = integerOf(required(entry, "totalScore"), "totalScore");
        const std::string id = textOf(required(entry, "userId"));
        if (auto c = entry.find("country"); c != entry.end()) r.country = textOf(*c);
        fillResults(r, entry);
        // Positions come from list order, starting at 1, so equal scores still get different
        // ranks.
        r.rank = position++;
        // Without the empty check, a viewer with no id would match an entry whose userId is null
        // or empty.
        r.isCurrentUser = !viewer.userId.empty() && id == viewer.userId;
        listed = listed || r.isCurrentUser;
        ranking.ranks.push_back(std::move(r));
    }
    if (!listed) {
        auto own = result.find("playerRank");
        if (own != result.end() && !own->is_null()) {
            if (!own->is_object()) throw std::runtime_error("\"playerRank\" is not a map");
            // Both keys must exist even if their values are null: an absent key throws, a null or
            // empty value adds no row.
            const json& rank = required(*own, "rank");
            const json& total = required(*own, "totalScore");
            // A rank the service could not work out leaves the board as it is.
            if (!isEmptyValue(rank) && !isEmptyValue(total)) {
                ranking.ranks.push_back(separator());
                Rank r = viewerRow(viewer);
                r.rank = integerOf(rank, "rank");
                r.totalScore = integerOf(total, "totalScore");
                fillResults(r, *own);
                ranking.ranks.push_back(std::move(r));
            }
        } else {
            // With no playerRank at all, the player still gets a row, with rank -1 and zero
            // scores.
            ranking.ranks.push_back(separator());
            ranking.ranks.push_back(viewerRow(viewer));
        }
    }
    ranking.refreshTime = now;
    return ranking;
}

std::string utcDayKey(WallClock::time_point now, int offsetDays) {
    // The shift is made in seconds before the split into a date, so month and year ends work out:
    // 1 January with -1 gives 31 December.
    std::time_t s = WallClock::to_time_t(now) + static_cast<std::time_t>(offsetDays) * 86400;
    std::tm tm{};
    gmtime_r(&s, &tm);
    char buffer[16];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &tm);
    return buffer;
}

}  // namespace pitchflick::gamecloud
