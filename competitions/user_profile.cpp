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
    Stats& record = isLeague   ? static_cast<Stats&>(userStats.leagueStats)
                    : isOnline ? static_cast<Stats&>(userStats.multiplayerStats)
                               : static_cast<Stats&>(userStats.singlePlayerStats);
    if (goalScored > goalConceded) ++record.gameWon;
    else if (goalScored < goalConceded) ++record.gameLost;
    else ++record.gameDrawn;
    record.goalScored += goalScored;
    record.goalConceded += goalConceded;
    SaveData();
}

void UserProfile::leagueEnd(bool champion) {
    ++userStats.leagueStats.leaguePlayed;
    if (champion) ++userStats.leagueStats.leagueWon;
    SaveData();
}

int UserProfile::getTotalSinglePlayerGamesWon() const {
    return userStats.singlePlayerStats.gameWon + userStats.leagueStats.gameWon;
}
int UserProfile::getTotalSinglePlayerGamesLost() const {
    return userStats.singlePlayerStats.gameLost + userStats.leagueStats.gameLost;
}
int UserProfile::getTotalSinglePlayerGamesDrawn() const {
    return userStats.singlePlayerStats.gameDrawn + userStats.leagueStats.gameDrawn;
}
int UserProfile::getTotalSinglePlayerGoalsScored() const {
    return userStats.singlePlayerStats.goalScored + userStats.leagueStats.goalScored;
}
int UserProfile::getTotalSinglePlayerGoalsConceded() const {
    return userStats.singlePlayerStats.goalConceded + userStats.leagueStats.goalConceded;
}
int UserProfile::getTotalSinglePlayerGamesPlayed() const {
    return getTotalSinglePlayerGamesWon() + getTotalSinglePlayerGamesLost() + getTotalSinglePlayerGamesDrawn();
}
