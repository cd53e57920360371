#pragma once
// Services the menus call that live in other folders of the game. Each is a hook that its
// owner installs when it starts; an unset hook is skipped, so the screens run without it.
#include <functional>
#include <memory>
#include <string>

struct TeamObject;

// The analytics events the menus send.
class MenuAnalytics {
public:
    virtual ~MenuAnalytics() = default;
    virtual void LogGameStarted(const std::string& teamA, const std::string& teamB, const std::string& gameMode,
                                int formationA, int formationB, int field, int time, const std::string& playStyle) = 0;
    virtual void LogTeamSelected(const std::string& teamName, int teamId, const std::string& gameMode,
                                 int playerNumber) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
};

// The stadium and ring choosers a configuration screen may carry.
class StadiumChooser {
public:
    virtual ~StadiumChooser() = default;
    // Short name of the chosen stadium; also remembers it as the favourite.
    virtual std::string takeSelectedStadium() = 0;
};
class RingChooser {
public:
    virtual ~RingChooser() = default;
    // Id of the chosen ring; also remembers it as the favourite.
    virtual std::string takeSelectedRing() = 0;
    virtual void updateTeam(const std::shared_ptr<TeamObject>& team) = 0;
};

struct MenuServices {
    // Null while the game has no analytics service.
    static inline MenuAnalytics* analytics = nullptr;
    static inline std::function<void()> showInterstitialAd;
    // The save-slot popups and the store panel open over the menu; without them the menu
    // goes to the setup scene directly (league, cup) or reports the missing panel (store).
    static inline std::function<void()> openLeagueSlots;
    static inline std::function<void()> openCupSlots;
    static inline std::function<void()> openStore;
    // The account's panels over the menu: the daily leaderboard and the player's profile.
    static inline std::function<void()> openLeaderboard;
    static inline std::function<void()> openProfile;
    // Builds what other parts of the game put on the menu (sound switch, free-coin offer).
    static inline std::function<void()> buildExtras;
    // Builds what other parts of the game put on the match configuration screen.
    static inline std::function<void()> buildConfigExtras;

    static void reset() {
        analytics = nullptr;
        showInterstitialAd = nullptr;
        openLeagueSlots = openCupSlots = openStore = nullptr;
        openLeaderboard = openProfile = nullptr;
        buildExtras = nullptr;
        buildConfigExtras = nullptr;
    }
};
