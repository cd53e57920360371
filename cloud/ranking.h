#pragma once
// One day's board as the game shows it: the rows of "getLeaderboardByDate" in display order,
// with the player's own row added below a separator when the top list leaves them out.
#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <vector>

namespace pitchflick::gamecloud {

using WallClock = std::chrono::system_clock;

class Rank {
public:
    // The player name as it is drawn (the text layout shapes right-to-left scripts); empty when missing.
    const std::string& Name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    int totalScore = 0;
    int won = 0, lost = 0, draw = 0, played = 0;
    int rank = -1;          // position; -1 when unknown
    std::string country;    // country code for the flag
    bool isCurrentUser = false;
    bool emptyRow = false;  // a separator with no data

private:
    std::string name_;
};

struct Ranking {
    std::vector<Rank> ranks;
    WallClock::time_point refreshTime;

    // Whole seconds from the answer's arrival to `now`.
    long long secondSinceRefresh(WallClock::time_point now) const;
    // The answer arrived on an earlier local calendar day than `now`'s.
    bool wasRefreshedYesterday(WallClock::time_point now) const;
};

// Who is asking, from the account mirror in the preference store.
struct BoardViewer {
    std::string userId;
    std::string username;
    std::string country;
};

// Reads a "getLeaderboardByDate" result. Throws std::runtime_error naming what is wrong when
// the shape is not the expected one (no "leaderboard" list, an entry without "name",
// "totalScore" or "userId", a "playerRank" without "rank" or "totalScore").
Ranking readRanking(const nlohmann::json& result, const BoardViewer& viewer, WallClock::time_point now);

// "yyyy-MM-dd" of the UTC day `offsetDays` from the one `now` falls in.
std::string utcDayKey(WallClock::time_point now, int offsetDays);

}  // namespace pitchflick::gamecloud
