#include "cloud/leaderboard_daily_controller.h"

#include <cstdlib>

#include "catalogue/flag_controller.h"
#include "cloud/account_text.h"
#include "cloud/cloud_client.h"
#include "cloud/panel_hooks.h"
#include "cloud/user_manager.h"
#include "platform/automation/state_registry.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"
#include "platform/text/text_fit.h"
#include "platform/ui/rect_transform.h"

namespace pitchflick::gamecloud {

using nlohmann::json;
using pf::PlayerPrefs;

namespace {

void setText(pf::Text* t, const std::string& s) {
    if (t) t->text = s;
}

// Other players' names may run to 32 characters: cut at the reading end to fit the column.
void setFittedName(pf::Text* t, const std::string& name) {
    if (!t) return;
    t->text = name;
    auto* rt = pf::RectTransform::find(t->gameObject());
    if (!rt || name.empty()) return;
    const float room = rt->rect().width - 4;
    if (room > 0) t->text = pf::ellipsized(name, room, t->style());
}

json rowState(const Rank& r) {
    return {{"rank", r.rank},           {"name", r.Name()},       {"totalScore", r.totalScore},
            {"isCurrentUser", r.isCurrentUser}, {"emptyRow", r.emptyRow}, {"country", r.country},
            {"played", r.played},       {"won", r.won},           {"lost", r.lost},
            {"draw", r.draw}};
}

}  // namespace

void LeaderBoardRankController::populate(const Rank& rank) {
    // A negative rank is shown as a dash, and a negative score below as 0.
    setText(rankText, rank.rank < 0 ? "-" : std::to_string(rank.rank));
    setFittedName(nameText, rank.Name());
    setText(pointsText, rank.totalScore < 0 ? "0" : std::to_string(rank.totalScore));
    if (rank.isCurrentUser) {
        // Nothing here puts the colours back, so a row that has shown the player must not be
        // filled for someone else later.
        if (background) background->color = kCurrentUserColor;
        for (pf::Text* t : {rankText, nameText, pointsText, playedText, wonText, lostText, drawText})
            if (t) t->color = kCurrentUserText;
    }
    if (!rank.country.empty() && flag) flag->displayFlag(rank.country);
    setText(wonText, std::to_string(rank.won));
    setText(lostText, std::to_string(rank.lost));
    setText(drawText, std::to_string(rank.draw));
    // A played count of 0 is replaced by the sum of the results: 3 won, 1 lost and 2 drawn show 6.
    setText(playedText, std::to_string(rank.played == 0 ? rank.won + rank.lost + rank.draw : rank.played));
}

void LeaderboardDailyController::Awake() { createdAt_ = clock(); }

void LeaderboardDailyController::Start() {
    started_ = true;
    if (LoadingPanel) LoadingPanel->SetActive(true);
    if (ErrorPanel) ErrorPanel->SetActive(false);
    if (WaitingPanel) WaitingPanel->SetActive(false);
    waitingSince_ = pf::Time::unscaledTime();
    if (retryButton) retryButton->onClick.AddListener([this] { retryConnection(); });
    if (prevDayButton) prevDayButton->onClick.AddListener([this] { onPrevDayClicked(); });
    if (nextDayButton) nextDayButton->onClick.AddListener([this] { onNextDayClicked(); });
    if (closeButton) closeButton->onClick.AddListener([this] { closePanel(); });
    fixCounter();
    if (dateText) dateText->text = accountText("TODAY");
    if (initPending_) {
        initPending_ = false;
        LoadRanking();
    }
}

LeaderboardDailyController::~LeaderboardDailyController() {
    // Another board may already be current_, and its entry must survive.
    if (current_ == this) current_ = nullptr;
}

void LeaderboardDailyController::Update() {
    if (!WaitingPanel) return;
    // Still "Loading…" with no account to ask: say why, and offer to try again.
    const bool waiting = !functions_ && LoadingPanel && LoadingPanel->activeSelf() &&
                         pf::Time::unscaledTime() - waitingSince_ >= kWaitBeforeNotice;
    if (WaitingPanel->activeSelf() != waiting) WaitingPanel->SetActive(waiting);
    // Hidden while an attempt is under way, back once it has ended without an account.
    const bool retryShown = waiting && !UserManager::Instance().loading();
    if (retryButton && retryButton->gameObject().activeSelf() != retryShown)
        retryButton->gameObject().SetActive(retryShown);
}

void LeaderboardDailyController::retryConnection() {
    ++retries_;
    pf::log::info("Retrying the connection to the cloud service");
    UserManager::Instance().Init();
    if (retryButton && UserManager::Instance().loading()) retryButton->gameObject().SetActive(false);
}

void LeaderboardDailyController::LateUpdate() {
    if (!pinnedRow) return;
    bool show = false;
    // The pinned copy shows only while the player's own row reaches more than 1 unit outside the
    // viewport. With a view from 100 to 500, a row starting at 98 brings it up and one at 99.5
    // does not. Without an own row in the list, the copy is hidden.
    if (pf::GameObject* own = ownRow_.get(); own && listViewport && own->activeInHierarchy()) {
        const pf::Rect view = listViewport->rect(), row = pf::RectTransform::of(*own).rect();
        show = row.y < view.y - 1 || row.y + row.height > view.y + view.height + 1;
    }
    if (pinnedRow->activeSelf() != show) pinnedRow->SetActive(show);
}

void LeaderboardDailyController::OnDestroy() {
    PanelHooks::panelOpen(this, false);
    if (current_ == this) current_ = nullptr;
}

void LeaderboardDailyController::Init() {
    // Set before the check below, so the load that Start carries out later already has the client.
    functions_ = UserManager::Instance().client();
    // The menu's builder may wake the board before its first frame.
    if (!started_) {
        initPending_ = true;
        return;
    }
    LoadRanking();
}

void LeaderboardDailyController::onPrevDayClicked() {
    currentRanking -= 1;
    // Clamped before loading, so no day outside the range is asked for.
    fixCounter();
    LoadRanking();
}

void LeaderboardDailyController::onNextDayClicked() {
    currentRanking += 1;
    fixCounter();
    LoadRanking();
}

// Keeps the day between -2 and 0 and disables the arrow at the end reached: -3 becomes -2 with the
// previous button off, 1 becomes 0 with the next button off, and -1 leaves both on.
void LeaderboardDailyController::fixCounter() {
    bool prev = true, next = true;
    if (currentRanking >= 0) {
        currentRanking = 0;
        next = false;
    } else if (currentRanking <= -2) {
        currentRanking = -2;
        prev = false;
    }
    if (prevDayButton) prevDayButton->interactable = prev;
    if (nextDayButton) nextDayButton->interactable = next;
}

void LeaderboardDailyController::LoadRanking() {
    // The loading panel is a precondition: without it nothing is loaded or drawn from here.
    if (!LoadingPanel) return;
    LoadingPanel->SetActive(true);
    const auto now = clock();
    const std::string key = utcDayKey(now, currentRanking);
    if (dateText) dateText->text = currentRanking == 0 ? accountText("TODAY") : key;
    // Before the account is ready there is nobody to ask: the loading panel stays.
    if (!functions_) return;
    auto cached = rankingByDate.find(key);
    // A stored ranking is reused unless wasRefreshedYesterday asks for a new one; today's is also
    // fetched again after more than 60 seconds. Refreshed 45 seconds ago it is drawn as it is, 75
    // seconds ago it is not.
    bool fetch = cached == rankingByDate.end() || cached->second.wasRefreshedYesterday(now);
    if (!fetch && currentRanking == 0) fetch = cached->second.secondSinceRefresh(now) > 60;
    if (!fetch) {
        PopulateRanking(&cached->second);
        shownKey_ = key;
        return;
    }
    // The key is captured because the player may change the day before the answer comes; the
    // ranking is then filed under the day asked for.
    GetLeaderboardByDate(key, [this, key, alive = gameObject().ref()](std::optional<Ranking> ranking) {
        if (!alive) return;
        // Kept even when empty, so the next visit of the day asks again.
        Ranking& stored = rankingByDate[key] = ranking.value_or(Ranking{});
        if (!ranking) return;
        // An answer for a day the player has already left is kept, not shown.
        if (key != utcDayKey(clock(), currentRanking)) return;
        PopulateRanking(&stored);
        shownKey_ = key;
    });
}

void LeaderboardDailyController::GetLeaderboardByDate(const std::string& date,
                                                      std::function<void(std::optional<Ranking>)> done) {
    if (ErrorPanel) ErrorPanel->SetActive(false);
    if (LoadingPanel) LoadingPanel->SetActive(true);
    // Each failure path swaps the loading panel for the error panel before done gets nullopt.
    auto fail = [this](const std::string& why) {
        pf::log::errorf("Failed to get the leaderboard: {}", why);
        if (LoadingPanel) LoadingPanel->SetActive(false);
        if (ErrorPanel) ErrorPanel->SetActive(true);
    };
    if (!functions_) {
        fail("no cloud service");
        return done(std::nullopt);
    }
    ++fetches_;
    // Taken when asking and carried along to the answer, so readRanking gets the same player the
    // request named.
    BoardViewer viewer{PlayerPrefs::GetString("userId"), PlayerPrefs::GetString("username"),
                       PlayerPrefs::GetString("userCountry")};
    json request = {{"date", date}, {"playerId", viewer.userId}};
    functions_->callFunction("getLeaderboardByDate", request,
                             [this, viewer, fail, done, alive = gameObject().ref()](std::optional<json> result,
                                                                                    const std::string& error) {
        if (!alive) return;
        if (!result) {
            fail(error);
            return done(std::nullopt);
        }
        // An answer that makes readRanking throw ends like a failed call.
        try {
            done(readRanking(*result, viewer, clock()));
        } catch (const std::exception& e) {
            fail(e.what());
            done(std::nullopt);
        }
    });
}

void LeaderboardDailyController::PopulateRanking(const Ranking* ranking) {
    if (!ranking || !contentPanel) return;
    // Leaving the list at once keeps the old rows out of this frame's layout.
    for (pf::Transform* child : contentPanel->children()) {
        pf::GameObject& go = child->gameObject();
        if (&go == LoadingPanel || &go == ErrorPanel || &go == WaitingPanel) continue;
        go.SetActive(false);
        pf::GameObject::Destroy(&go);
    }
    if (LoadingPanel) LoadingPanel->SetActive(false);
    if (ErrorPanel) ErrorPanel->SetActive(false);
    if (WaitingPanel) WaitingPanel->SetActive(false);
    shownRows_.clear();
    ownRow_ = {};
    for (const Rank& r : ranking->ranks) populateRank(r);
    if (populatedAfterMs_ < 0)
        populatedAfterMs_ = std::chrono::duration_cast<std::chrono::milliseconds>(clock() - createdAt_).count();
}

void LeaderboardDailyController::populateRank(const Rank& rank) {
    // Recorded before the template check, so state() lists the row even when there is no template
    // to draw it with.
    shownRows_.push_back(rank);
    const pf::Prefab& prefab = rank.emptyRow ? separatorTemplate : rowTemplate;
    if (!prefab) return;
    pf::GameObject& row = pf::Instantiate(prefab, contentPanel);
    // Rows and separators share one count: after three rows a separator becomes BoardSeparator-4
    // and the next row BoardRow-5.
    row.setName((rank.emptyRow ? "BoardSeparator-" : "BoardRow-") + std::to_string(shownRows_.size()));
    if (auto* filler = row.GetComponent<LeaderBoardRankController>()) filler->populate(rank);
    if (rank.isCurrentUser) {
        ownRow_ = row.ref();
        if (pinnedRow)
            if (auto* filler = pinnedRow->GetComponent<LeaderBoardRankController>()) filler->populate(rank);
    }
}

void LeaderboardDailyController::openPanel() {
    PanelHooks::panelOpen(this, true);
    if (panel) panel->SetActive(true);
}

void LeaderboardDailyController::closePanel() {
    if (panel) panel->SetActive(false);
    // The panel hides at once, but the open flag is held a little longer.
    StartRoutine(clearPanelFlagSoon());
}

pf::Routine LeaderboardDailyController::clearPanelFlagSoon() {
    // The release that closed the panel must not reach the tile under it.
    co_await pf::waitRealtime(0.1f);
    PanelHooks::panelOpen(this, false);
}

json LeaderboardDailyController::state() const {
    json rows = json::array();
    for (const Rank& r : shownRows_) rows.push_back(rowState(r));
    return {{"day", currentRanking},
            {"date", utcDayKey(clock(), currentRanking)},
            {"shownDate", shownKey_},
            {"rows", rows},
            {"loading", LoadingPanel && LoadingPanel->activeSelf()},
            {"error", ErrorPanel && ErrorPanel->activeSelf()},
            {"waitingForConnection", WaitingPanel && WaitingPanel->activeSelf()},
            {"retryShown", retryButton && retryButton->gameObject().activeInHierarchy()},
            {"retries", retries_},
            {"open", panel && panel->activeSelf()},
            {"ownRowPinned", pinnedRow && pinnedRow->activeSelf()},
            {"prevEnabled", prevDayButton && prevDayButton->interactable},
            {"nextEnabled", nextDayButton && nextDayButton->interactable},
            {"initialised", functions_ != nullptr},
            {"fetches", fetches_},
            {"populatedAfterMs", populatedAfterMs_}};
}

void CountDown::OnEnable() {
    // Shows the time left at once instead of waiting for the first second to pass.
    tick();
    StartRoutine(everySecond());
}

void CountDown::tick() {
    const auto now = clock();
    const std::time_t t = WallClock::to_time_t(now);
    // Seconds left in the UTC day, from 86400 at midnight down to 1. Adding 86400 before the
    // second remainder handles times before 1970: -1 gives 86399, so 1 second is left. At 23:59:50
    // there are 10 left, shown as 00, 00 and 10.
    const long long left = 86400 - static_cast<long long>(((t % 86400) + 86400) % 86400);
    secondsUntilTomorrow = static_cast<float>(left);
    setText(hours, twoDigits(left / 3600));
    setText(minutes, twoDigits((left % 3600) / 60));
    setText(seconds, twoDigits(left % 60));
}

std::string CountDown::twoDigits(long long value) {
    std::string s = std::to_string(value);
    return s.size() < 2 ? "0" + s : s;
}

pf::Routine CountDown::everySecond() {
    for (;;) {
        // Each tick reads the clock afresh, so late wake-ups do not add up to an error.
        co_await pf::waitRealtime(1);
        tick();
    }
}

void publishLeaderboardState() {
    // The board is looked up at each query; the fixed answer below serves while there is none.
    pf::StateRegistry::Register("leaderboard", [] {
        if (auto* board = LeaderboardDailyController::current()) return board->state();
        return json{{"day", 0}, {"rows", json::array()}, {"loading", false}, {"error", false}, {"open", false}};
    });
}

}  // namespace pitchflick::gamecloud
