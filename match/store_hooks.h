#pragma once
// Joins the wallet, the reward offer and the player's statistics to the end of a match, and
// publishes "wallet" and "profile" for the automation. Defined here, in the program that links
// the store and the competitions, so the match library needs neither.
#include <nlohmann/json.hpp>

#include <functional>
#include <utility>

#include "competitions/user_profile.h"
#include "match/match_collaborators.h"
#include "platform/automation/state_registry.h"
#include "platform/prefs/player_prefs.h"
#include "store/coin_manager.h"
#include "store/reward_manager.h"

inline nlohmann::json walletState() {
    nlohmann::json last = nullptr;
    if (pf::PlayerPrefs::HasKey(wallet::kLastPlayTimeKey))
        last = pf::PlayerPrefs::GetInt(wallet::kLastPlayTimeKey, 0);
    return {{"coin", CoinManager::GetCoin()}, {"PlayerMoney", wallet::money()}, {"lastPlayTime", last}};
}

inline nlohmann::json profileState() {
    const UserProfile& p = UserProfile::getInstance();
    auto record = [](const Stats& s) {
        return nlohmann::json{{"gameWon", s.gameWon},       {"gameLost", s.gameLost},
                              {"gameDrawn", s.gameDrawn},   {"goalScored", s.goalScored},
                              {"goalConceded", s.goalConceded}, {"gamePlayed", s.getGamePlayed()}};
    };
    nlohmann::json league = record(p.userStats.leagueStats);
    league["leaguePlayed"] = p.userStats.leagueStats.leaguePlayed;
    league["leagueWon"] = p.userStats.leagueStats.leagueWon;
    return {{"singlePlayerStats", record(p.userStats.singlePlayerStats)},
            {"multiplayerStats", record(p.userStats.multiplayerStats)},
            {"leagueStats", league},
            {"singlePlayerTotals",
             {{"gameWon", p.getTotalSinglePlayerGamesWon()},
              {"gameLost", p.getTotalSinglePlayerGamesLost()},
              {"gameDrawn", p.getTotalSinglePlayerGamesDrawn()},
              {"goalScored", p.getTotalSinglePlayerGoalsScored()},
              {"goalConceded", p.getTotalSinglePlayerGoalsConceded()},
              {"gamePlayed", p.getTotalSinglePlayerGamesPlayed()}}}};
}

inline void connectStoreToMatch() {
    MatchServices::addCoins = [](int n) { CoinManager::AddCoin(n); };
    // No rewarded advert is ever reported loaded until an ads service fills RewardManager::ads.
    MatchServices::isRewardLoaded = [] { return RewardManager::isRewardLoaded(); };
    MatchServices::offerReward = [](std::function<void()> onWatched, std::function<void()> onFailed) {
        RewardManager::Instance().init(std::move(onWatched), std::move(onFailed));
    };
    MatchServices::saveMatchToProfile = [](bool online, bool competition, int goalsA, int goalsB) {
        UserProfile::getInstance().saveMatch(online, competition, goalsA, goalsB);
    };
    pf::StateRegistry::Register("wallet", walletState);
    pf::StateRegistry::Register("profile", profileState);
}
