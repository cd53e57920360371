#pragma once
// Joins the wallet, the reward offer and the player's statistics to the end of a match, and
// publishes "wallet" and "stats" for the automation. The program links the store and the
// competitions, so the match library needs neither.
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <utility>

#include "catalogue/ring_logo_hooks.h"
#include "competitions/user_profile.h"
#include "match/content/match_content.h"
#include "match/match_services.h"
#include "platform/automation/state_registry.h"
#include "store/coin_manager.h"
#include "store/free_coin_controller.h"
#include "store/reward_manager.h"
#include "store/ring_controller.h"
#include "store/stadium_look.h"
#include "store/stadiums_manager.h"
#include "store/store_state.h"

inline nlohmann::json walletState() {
    // Stays JSON null when no time is stored, so the key is present either way and readers can
    // tell "never stored" from a real value.
    nlohmann::json last = nullptr;
    if (auto t = FreeCoinController::storedLastPlayTime()) last = *t;
    return {{"coin", CoinManager::GetCoin()}, {"PlayerMoney", wallet::money()}, {"lastPlayTime", last}};
}

inline nlohmann::json statsState() {
    const UserProfile& p = UserProfile::getInstance();
    // One shape for single-player, multiplayer and league figures, so a counter added here appears
    // in each of those three. gamePlayed comes from a method, unlike the other five, which are
    // read as fields.
    auto record = [](const Stats& s) {
        return nlohmann::json{{"gameWon", s.gameWon},       {"gameLost", s.gameLost},
                              {"gameDrawn", s.gameDrawn},   {"goalScored", s.goalScored},
                              {"goalConceded", s.goalConceded}, {"gamePlayed", s.getGamePlayed()}};
    };
    // A separate copy, so the two league-only counters added next do not show up in the other
    // records.
    nlohmann::json league = record(p.userStats.leagueStats);
    league["leaguePlayed"] = p.userStats.leagueStats.leaguePlayed;
    league["leagueWon"] = p.userStats.leagueStats.leagueWon;
    // The JSON library turns a braced list into an object when each element is a pair starting
    // with a string; an entry of another form would turn the whole level into an array. The totals
    // come from the profile's own getters and are not added up here.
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

// The match's stands take the colours the store's preview shows.
inline match_content::StadiumStyle stadiumStyle(const Stadium& stadium) {
    // The look is parsed from the stadium's data on each call and copied field by field, so a new
    // look property reaches the match only once it is copied here too.
    const StadiumLook look = readStadiumLook(stadium.look);
    match_content::StadiumStyle style;
    style.key = stadium.shortName;
    style.backdrop = look.backdrop;
    style.stepLight = look.stepLight;
    style.stepDark = look.stepDark;
    style.stepLip = look.stepLip;
    style.seat = look.seat;
    style.homeShirt = look.homeShirt;
    style.awayShirt = look.awayShirt;
    style.floodlight = look.floodlight;
    style.firstBoard = look.firstBoard;
    style.seed = look.seed;
    return style;
}

inline void connectStadiumsAndRings(MatchServices& services) {
    // Only stadiums the player owns are placed; anything else keeps the scene's own.
    services.placeStadium = [](const std::string& shortName) {
        Stadium* s = StadiumsManager::instance().getStadiumByShortName(shortName);
        // The false result tells the caller that nothing was built; an unknown name and a stadium
        // not yet bought give the same answer.
        if (!s || !s->isPurchased) return false;
        match_content::buildStadium(stadiumStyle(*s));
        return true;
    };
    services.findRing = [](const std::string& id) -> std::shared_ptr<Ring> {
        auto r = RingController::Instance().getRingById(id);
        // A locked ring is answered like an unknown id, with null, so the caller has a single case
        // to handle.
        return r && r->unlocked ? r : nullptr;
    };
    // These hooks are static, so they hold for the whole program and not just for the
    // MatchServices passed in.
    RingLogoHooks::ringId = [](const Ring& r) { return r.id; };
    RingLogoHooks::applyDefaultRing = [](const std::shared_ptr<pf::Texture>& logo) {
        return RingController::Instance().applyRing(logo);
    };
    // Applies the ring the caller names, whereas the default hook above passes none and leaves the
    // choice to the controller. Only the ring's address is handed on, so it must outlive the call.
    RingLogoHooks::applyRing = [](const std::shared_ptr<pf::Texture>& logo, const Ring& r) {
        return RingController::applyRing(logo, &r);
    };
    registerStoreState();
}

inline void connectStoreToMatch(MatchServices& services) {
    connectStadiumsAndRings(services);
    services.addCoins = [](int n) { CoinManager::AddCoin(n); };
    // No rewarded advert is ever reported loaded until an ads service fills RewardManager::ads.
    services.isRewardLoaded = [] { return RewardManager::isRewardLoaded(); };
    services.offerReward = [](std::function<void()> onWatched, std::function<void()> onFailed) {
        RewardManager::Instance().init(std::move(onWatched), std::move(onFailed));
    };
    services.saveMatchToProfile = [](const MatchResultReport& r) {
        using Outcome = UserProfile::Outcome;
        UserProfile::getInstance().saveMatch(r.online, r.competition, r.goalsA, r.goalsB,
                                             r.win() ? Outcome::Won : r.lost() ? Outcome::Lost : Outcome::Drawn);
    };
    pf::StateRegistry::Register("wallet", walletState);
    // "profile" is the cloud profile panel's.
    pf::StateRegistry::Register("stats", statsState);
}
