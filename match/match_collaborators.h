#pragma once
// Services the match reaches when they exist. Each later subsystem plugs itself in here;
// while one is absent its step of the match is skipped, as the failure rules ask.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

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
    virtual void raiseEvent(uint8_t code, const nlohmann::json& payload) = 0;
    virtual void disconnect() = 0;
};

// The penalty series, as the turn cycle records kicks into it.
class MatchPenalties {
public:
    virtual ~MatchPenalties() = default;
    virtual void updateResultArray(const std::string& side, bool scored) = 0;
    virtual void setDestinationForPenaltyMode() = 0;
};

struct MatchResultReport {
    std::string teamA, teamB;
    int duration = 0;
    int goalsA = 0, goalsB = 0;
    std::string mode;
    bool goldenGoal = false;
};

struct Ring;

struct MatchServices {
    static inline MatchRoom* room = nullptr;
    static inline MatchPenalties* penalties = nullptr;

    // Stadiums and rings: place the stadium with this short name (false when unknown); find a ring.
    static inline std::function<bool(const std::string&)> placeStadium;
    static inline std::function<std::shared_ptr<Ring>(const std::string&)> findRing;
    // Wallet, and the trophy counter of wins against the CPU or online.
    static inline std::function<void(int)> addCoins;
    static inline std::function<void()> countWin;
    // Adverts: whether a rewarded advert is ready, the reward offer (watched, refused/failed),
    // and the interstitial after a match.
    static inline std::function<bool()> isRewardLoaded;
    static inline std::function<void(std::function<void()>, std::function<void()>)> offerReward;
    static inline std::function<void()> showInterstitial;
    // Analytics.
    static inline std::function<void(const MatchResultReport&)> logGameFinished;
    static inline std::function<void(const MatchResultReport&)> logGameFinishedDisconnect;
    // Player statistics: (online, competition, goalsA, goalsB).
    static inline std::function<void(bool, bool, int, int)> saveMatchToProfile;
    // Cloud result upload: (multiplayer, league, singlePlayer, win, draw, lost, goalsA, goalsB).
    static inline std::function<void(bool, bool, bool, bool, bool, bool, int, int)> onMatchOver;
    // Running league and cup.
    static inline std::function<void(int, int)> leagueMatchOver;
    static inline std::function<void(int, int)> cupMatchOver;
    // Sound setting re-applied after a pause.
    static inline std::function<void()> reapplySoundSetting;
    // Team names for reports: side A, side B.
    static inline std::function<std::string()> teamAName;
    static inline std::function<std::string()> teamBName;
};
