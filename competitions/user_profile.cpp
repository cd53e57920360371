#include "competitions/user_profile.h"

#include <filesystem>

#include "platform/files/atomic_file.h"
#include "platform/files/data_folder.h"
#include "platform/log/log.h"

using namespace pf;

std::string UserProfile::filePath() { return files::dataPath(kFileName); }

void UserProfile::resetInstance() { instance_.reset(); }

UserProfile& UserProfile::getInstance() {
    if (!instance_) loadInstance();
    return *instance_;
}

std::optional<UserProfile> UserProfile::LoadData() { return json::loadRecordFile<UserProfile>(filePath()); }

namespace {
// The stored profile, or none when there is no file or it is damaged (then it is moved aside).
std::optional<UserProfile> readStoredProfile() {
    // A save killed half-way leaves its temporary file; the profile is this process's alone.
    files::removeStaleTemporaries(UserProfile::filePath());
    try {
        return UserProfile::LoadData();
    } catch (const std::exception& e) {
        // Keep the damaged file for inspection rather than overwriting it.
        std::string moveError;
        if (auto moved = files::moveAside(UserProfile::filePath(), &moveError))
            log::errorf("Error loading user profile: {} (moved to {})", e.what(), *moved);
        else
            log::errorf("Error loading user profile: {} ({})", e.what(), moveError);
        return std::nullopt;
    }
}
}  // namespace

void UserProfile::loadInstance() {
    if (std::optional<UserProfile> loaded = readStoredProfile()) {
        instance_ = std::make_unique<UserProfile>(std::move(*loaded));
        return;
    }
    instance_ = std::make_unique<UserProfile>();
    instance_->SaveData();
}

bool UserProfile::SaveData() const {
    // Replaced in one step, so a failed write leaves the previous file whole.
    std::string error;
    if (json::saveRecordFile(filePath(), *this, &error)) return true;
    log::errorf("Error saving user profile: {}", error);
    return false;
}

void UserProfile::saveMatch(bool isOnline, bool isLeague, int goalScored, int goalConceded) {
    saveMatch(isOnline, isLeague, goalScored, goalConceded,
              goalScored > goalConceded   ? Outcome::Won
              : goalScored < goalConceded ? Outcome::Lost
                                          : Outcome::Drawn);
}

void UserProfile::saveMatch(bool isOnline, bool isLeague, int goalScored, int goalConceded, Outcome outcome) {
    Stats& record = isLeague   ? static_cast<Stats&>(userStats.leagueStats)
                    : isOnline ? static_cast<Stats&>(userStats.multiplayerStats)
                               : static_cast<Stats&>(userStats.singlePlayerStats);
    // Counters stop at their maximum rather than wrapping, however large the stored ones are.
    int& result = outcome == Outcome::Won    ? record.gameWon
                  : outcome == Outcome::Lost ? record.gameLost
                                             : record.gameDrawn;
    result = saturatingAdd(result, 1);
    record.goalScored = saturatingAdd(record.goalScored, goalScored);
    record.goalConceded = saturatingAdd(record.goalConceded, goalConceded);
    SaveData();
}

void UserProfile::leagueEnd(bool champion) {
    auto& stats = userStats.leagueStats;
    stats.leaguePlayed = saturatingAdd(stats.leaguePlayed, 1);
    if (champion) stats.leagueWon = saturatingAdd(stats.leagueWon, 1);
    SaveData();
}

int UserProfile::getTotalSinglePlayerGamesWon() const {
    return saturatingAdd(userStats.singlePlayerStats.gameWon, userStats.leagueStats.gameWon);
}
int UserProfile::getTotalSinglePlayerGamesLost() const {
    return saturatingAdd(userStats.singlePlayerStats.gameLost, userStats.leagueStats.gameLost);
}
int UserProfile::getTotalSinglePlayerGamesDrawn() const {
    return saturatingAdd(userStats.singlePlayerStats.gameDrawn, userStats.leagueStats.gameDrawn);
}
int UserProfile::getTotalSinglePlayerGoalsScored() const {
    return saturatingAdd(userStats.singlePlayerStats.goalScored, userStats.leagueStats.goalScored);
}
int UserProfile::getTotalSinglePlayerGoalsConceded() const {
    return saturatingAdd(userStats.singlePlayerStats.goalConceded, userStats.leagueStats.goalConceded);
}
int UserProfile::getTotalSinglePlayerGamesPlayed() const {
    return saturatingAdd(saturatingAdd(getTotalSinglePlayerGamesWon(), getTotalSinglePlayerGamesLost()),
                         getTotalSinglePlayerGamesDrawn());
}
