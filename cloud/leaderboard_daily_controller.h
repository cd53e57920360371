#pragma once
// The daily leaderboard of the main menu: today, yesterday and the day before, asked of the
// cloud one day at a time and kept for as long as the menu is open (today's answer for a
// minute). The player's own row is always on it: green in the top list, or below a separator.
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cloud/ranking.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

class FlagController;

namespace pitchflick::gamecloud {

class CloudClient;

// One row of the board.
class LeaderBoardRankController : public pf::Component {
public:
    // Owned by the row's object tree; any may be absent.
    pf::Text* rankText = nullptr;
    pf::Text* nameText = nullptr;
    pf::Text* pointsText = nullptr;
    pf::Text* playedText = nullptr;
    pf::Text* wonText = nullptr;
    pf::Text* lostText = nullptr;
    pf::Text* drawText = nullptr;
    pf::Image* background = nullptr;
    FlagController* flag = nullptr;
    // Colours the player's row takes: green, a shade kinder to the eye than pure green.
    static constexpr pf::Color kCurrentUserColor = pf::Color::FromBytes(72, 214, 118);
    static constexpr pf::Color kCurrentUserText{0.05f, 0.12f, 0.06f, 1};

    void populate(const Rank& rank);
};

class LeaderboardDailyController : public pf::Component {
public:
    // Scene content, owned by the menu's object tree.
    pf::Transform* contentPanel = nullptr;  // the rows' container
    pf::Prefab rowTemplate;                 // carries a LeaderBoardRankController
    pf::Prefab separatorTemplate;
    pf::GameObject* LoadingPanel = nullptr;
    pf::GameObject* ErrorPanel = nullptr;
    // Shown beside the loading panel once the account has kept the board waiting for
    // kWaitBeforeNotice seconds; its button retries the account's load. Both optional.
    pf::GameObject* WaitingPanel = nullptr;
    pf::Button* retryButton = nullptr;
    static constexpr float kWaitBeforeNotice = 10;  // seconds of unscaled time
    pf::Button* prevDayButton = nullptr;
    pf::Button* nextDayButton = nullptr;
    pf::Text* dateText = nullptr;
    // The player's row kept in sight over the foot of the list while their place in it is
    // scrolled out of view; both optional.
    pf::RectTransform* listViewport = nullptr;
    pf::GameObject* pinnedRow = nullptr;  // carries a LeaderBoardRankController
    // The panel over the menu that shows all this, and its close button.
    pf::GameObject* panel = nullptr;
    pf::Button* closeButton = nullptr;

    // Answers of this menu visit by day ("yyyy-MM-dd").
    std::map<std::string, Ranking> rankingByDate;
    // 0 today, -1 yesterday, -2 the day before.
    int currentRanking = 0;
    // Where "now" comes from; tests move it.
    std::function<WallClock::time_point()> clock = [] { return WallClock::now(); };

    // The board of the menu on screen, if any.
    static LeaderboardDailyController* current() { return current_; }

    // The panel of the menu being built is current from its creation on.
    LeaderboardDailyController() { current_ = this; }
    ~LeaderboardDailyController() override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // The account is ready: take the service's functions and load the day shown.
    void Init();
    void onPrevDayClicked();
    void onNextDayClicked();
    void fixCounter();
    void LoadRanking();
    // Asks for one day; `done` gets the ranking, or nullopt after showing the error panel.
    void GetLeaderboardByDate(const std::string& date, std::function<void(std::optional<Ranking>)> done);
    void PopulateRanking(const Ranking* ranking);

    void openPanel();
    void closePanel();
    // The retry button: the account's country-and-load routine once more.
    void retryConnection();

    // Calls made to the service on this visit.
    int fetches() const { return fetches_; }
    nlohmann::json state() const;

private:
    void populateRank(const Rank& rank);
    pf::Routine clearPanelFlagSoon();

    static inline LeaderboardDailyController* current_ = nullptr;
    CloudClient* functions_ = nullptr;
    bool started_ = false;
    bool initPending_ = false;
    pf::GameObject::Ref ownRow_;  // the player's row in the list
    std::string shownKey_;        // the day whose rows are in the list
    std::vector<Rank> shownRows_;
    int fetches_ = 0;
    int retries_ = 0;
    float waitingSince_ = 0;  // unscaled time the board began waiting for the account
    WallClock::time_point createdAt_;
    long long populatedAfterMs_ = -1;  // menu start to the first rows
};

// The hours, minutes and seconds left until the next UTC midnight, when today's board closes.
class CountDown : public pf::Component {
public:
    pf::Text* hours = nullptr;
    pf::Text* minutes = nullptr;
    pf::Text* seconds = nullptr;
    float secondsUntilTomorrow = 0;
    std::function<WallClock::time_point()> clock = [] { return WallClock::now(); };

    void OnEnable() override;
    // Updates the three texts now.
    void tick();
    // Two digits at least: 7 → "07".
    static std::string twoDigits(long long value);

private:
    pf::Routine everySecond();
};

// Publishes "leaderboard" for the automation.
void publishLeaderboardState();

}  // namespace pitchflick::gamecloud
