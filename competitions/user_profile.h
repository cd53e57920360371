#pragma once
// The player's lifetime match statistics, kept in "/user.json" in the data folder.
#include <memory>
#include <optional>
#include <string>

#include "platform/core/saturating.h"
#include "platform/json/records.h"

struct Stats {
    int gameWon = 0;
    int gameLost = 0;
    int gameDrawn = 0;
    int goalScored = 0;
    int goalConceded = 0;
    int getGamePlayed() const { return pf::saturatingAdd(pf::saturatingAdd(gameWon, gameLost), gameDrawn); }
    PF_RECORD(Stats, gameWon, gameLost, gameDrawn, goalScored, goalConceded)
};

struct SinglePlayerStats : Stats {
    PF_RECORD(SinglePlayerStats, gameWon, gameLost, gameDrawn, goalScored, goalConceded)
};
struct MultiplayerStats : Stats {
    PF_RECORD(MultiplayerStats, gameWon, gameLost, gameDrawn, goalScored, goalConceded)
};
struct LeagueStats : Stats {
    int leaguePlayed = 0;
    int leagueWon = 0;
    PF_RECORD(LeagueStats, gameWon, gameLost, gameDrawn, goalScored, goalConceded, leaguePlayed, leagueWon)
};

struct UserStats {
    SinglePlayerStats singlePlayerStats;
    MultiplayerStats multiplayerStats;
    LeagueStats leagueStats;
    PF_RECORD(UserStats, singlePlayerStats, multiplayerStats, leagueStats)
};

class UserProfile {
public:
    static constexpr const char* kFileName = "/user.json";

    UserStats userStats;
    PF_RECORD(UserProfile, userStats)

    // The profile in memory, loaded (or created) on first use.
    static UserProfile& getInstance();
    // Reads the file into the current profile, or starts a new one and writes it. A file that
    // cannot be read is moved aside with an error line, and a new profile replaces it.
    static void loadInstance();
    // The profile in the file; none when there is no file. Throws pf::json::FormatError when
    // the file is damaged.
    static std::optional<UserProfile> LoadData();
    static std::string filePath();
    // Forgets the profile in memory (tests, a changed data folder).
    static void resetInstance();

    // Writes the profile; false (with an error line) when it could not be written.
    bool SaveData() const;
    void saveMatch(bool isOnline, bool isLeague, int goalScored, int goalConceded);
    // The same with the result given rather than read off the score: an online win by forfeit
    // counts as won while its goals are the score as it stood.
    enum class Outcome { Won, Drawn, Lost };
    void saveMatch(bool isOnline, bool isLeague, int goalScored, int goalConceded, Outcome outcome);
    void leagueEnd(bool champion);

    // Single-player totals: the single-player record plus the league record.
    int getTotalSinglePlayerGamesWon() const;
    int getTotalSinglePlayerGamesLost() const;
    int getTotalSinglePlayerGamesDrawn() const;
    int getTotalSinglePlayerGoalsScored() const;
    int getTotalSinglePlayerGoalsConceded() const;
    int getTotalSinglePlayerGamesPlayed() const;

private:
    static inline std::unique_ptr<UserProfile> instance_;
};
