#pragma once
// What the match reaches outside itself. The program fills one MatchServices in app/ and hands it
// to the match scenes; a hook left empty skips its step of the match, as the failure rules ask.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pf {
class GameObject;
}
struct Ring;

// The realtime room service, as the match uses it.
class MatchRoom {
public:
    virtual ~MatchRoom() = default;
    virtual bool isConnected() const = 0;
    virtual bool isMasterClient() const = 0;
    virtual std::string localNickname() const = 0;
    virtual std::string otherNickname() const = 0;
    virtual std::optional<nlohmann::json> roomProperty(const std::string& key) const = 0;
    virtual void setRoomProperty(const std::string& key, const nlohmann::json& value) = 0;
    virtual std::optional<nlohmann::json> otherPlayerProperty(const std::string& key) const = 0;
    // This device's own published player properties; kept after leaving a room (the stand-in).
    virtual std::optional<nlohmann::json> localPlayerProperty(const std::string& key) const;  // none by default
    virtual void raiseEvent(uint8_t code, const nlohmann::json& payload) = 0;
    virtual void disconnect() = 0;
    // At the final whistle: leave soon, after the other device has seen its own whistle, so a
    // normal end is not taken for the other player walking out.
    virtual void disconnectAfterMatch() { disconnect(); }
    // Round-trip time to the service in milliseconds; the service's clock in seconds.
    virtual int roundTripTime() const { return 0; }
    virtual double networkTime() const { return 0; }
};

// The result of a recorded match, as analytics, the player's statistics and the cloud get it.
struct MatchResultReport {
    std::string teamA, teamB;
    int duration = 0;
    int goalsA = 0, goalsB = 0;
    std::string mode;
    bool goldenGoal = false;
    bool online = false;
    bool competition = false;  // a league or cup match
    std::string userId;
    // Online: the other player went before the final whistle. A win whatever the score, which
    // is still reported as it stood.
    bool forfeitWin = false;
    // Online: this device lost its link before the whistle and could not come back within the
    // grace, so the other player wins by forfeit. A loss whatever the score.
    bool forfeitLoss = false;

    bool singlePlayer() const { return !online && !competition; }
    bool decidedByForfeit() const { return forfeitWin || forfeitLoss; }
    bool win() const { return forfeitWin || (!forfeitLoss && goalsA > goalsB); }
    bool draw() const { return !decidedByForfeit() && goalsA == goalsB; }
    bool lost() const { return forfeitLoss || (!forfeitWin && goalsA < goalsB); }
};

struct MatchServices {
    // The room client while one exists; owned by the online subsystem, outlives the match scene.
    MatchRoom* room = nullptr;
    // Puts the online link on the controller object of an online match scene (the receiving
    // side of the messages); empty: the match only sends.
    std::function<void(pf::GameObject& controller)> attachOnline;

    // Stadiums and rings: place the stadium with this short name (false when unknown); find a ring.
    std::function<bool(const std::string&)> placeStadium;
    std::function<std::shared_ptr<Ring>(const std::string&)> findRing;
    // Wallet, and the trophy counter of wins against the CPU or online.
    std::function<void(int)> addCoins;
    std::function<void()> countWin;
    // Adverts: whether a rewarded advert is ready, the reward offer (watched, refused/failed),
    // and the interstitial after a match.
    std::function<bool()> isRewardLoaded;
    std::function<void(std::function<void()>, std::function<void()>)> offerReward;
    std::function<void()> showInterstitial;
    // Analytics.
    std::function<void(const MatchResultReport&)> logGameFinished;
    std::function<void(const MatchResultReport&)> logGameFinishedDisconnect;
    // Player statistics.
    std::function<void(const MatchResultReport&)> saveMatchToProfile;
    // Running league and cup: (goalsA, goalsB).
    std::function<void(int, int)> leagueMatchOver;
    std::function<void(int, int)> cupMatchOver;
    // Sound setting re-applied after a pause.
    std::function<void()> reapplySoundSetting;
    // Catalogue: a team's name for reports; dressing one side's units for a team (side A's
    // with the match's ring, which may be none). Unset: no name, plain side colours.
    std::function<std::string(int teamId)> teamName;
    // Whether the catalogue has the team; a missing one is replaced by a random built-in team.
    std::function<bool(int teamId)> teamExists;
    std::function<void(const std::vector<pf::GameObject*>& units, int teamId, bool sideA, const Ring* ring)>
        dressUnits;

    // Every hook empty again.
    void reset() { *this = MatchServices{}; }
    // The empty set, for a match built without a program around it.
    static const MatchServices& none() {
        static const MatchServices empty;
        return empty;
    }
};
