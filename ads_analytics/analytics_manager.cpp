/*
 * Turns calls from the game into named events and hands them to an uploader, which queues and
 * sends them. The Log methods all end in logEvent or SetUserProperty, where one check of readiness
 * and consent decides between passing the data on and merely counting it as dropped. Update drives
 * the rest each frame: it applies the current consent, logs the opening events the first time
 * analytics is ready, then ticks the uploader. The uploader exists only after Awake has claimed
 * the instance, so most methods test for it first.
 */
#include "ads_analytics/analytics_manager.h"

#include <nlohmann/json.hpp>

#include "ads_analytics/crash_reporter.h"
#include "cloud/cloud_startup.h"
#include "cloud/usage_consent.h"
#include "cloud/user_manager.h"
#include "platform/l10n/localization.h"

namespace pitchflick::analytics {

using gamecloud::UserManager;

namespace {

// Wall-clock time for the event stamp. Update gives the uploader steady_clock instead, which does
// not jump when the system time is changed.
std::int64_t nowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

// Asked afresh for every event, so a change of consent takes effect with the next call.
bool AnalyticsManager::accepting() { return UserManager::AnalyticsInitialized && gamecloud::usageStatsConsent(); }

void AnalyticsManager::Awake() {
    if (!claimInstance()) return;
    // Client and consent are handed over as functions, not as values read once at start-up. A
    // duplicate that loses the claim never gets here and keeps a null uploader, so its Update
    // returns at once and its events count as dropped.
    uploader_ = std::make_unique<AnalyticsUploader>(&gamecloud::cloudClient, &gamecloud::usageStatsConsent);
}

void AnalyticsManager::OnDestroy() {
    releaseInstance();
}

void AnalyticsManager::Update() {
    if (!uploader_) return;
    const bool consent = gamecloud::usageStatsConsent();
    // Repeated every frame, so crash reports follow the same consent switch without a separate
    // notification.
    crash::setReportsAllowed(consent);
    // Switched off: what waits to be sent stays on the machine, forgotten.
    if (!consent && uploader_->queued() > 0) uploader_->discardQueued();
    // Fires once per manager, because sawReady_ is never cleared. If consent is missing at that
    // moment, the opening events are counted as dropped and are not logged again when consent
    // comes later.
    if (UserManager::AnalyticsInitialized && !sawReady_) {
        sawReady_ = true;
        analyticsBecameReady();
    }
    // Comes last, so events queued by analyticsBecameReady above are already there for this tick,
    // and withdrawn ones are already gone.
    uploader_->tick(std::chrono::steady_clock::now());
}

void AnalyticsManager::flush() {
    if (uploader_) uploader_->flush();
}

// What the account service does once its backend has started: the login, the first screen
// view and the language property.
void AnalyticsManager::analyticsBecameReady() {
    LogLogin();
    LogScreenView("Menu", kScreenClass);
    // The language is skipped when no locale is selected; the login and screen view are logged
    // regardless.
    if (const pf::Locale* locale = pf::Localization::SelectedLocale()) LogLanguageSelected(locale->displayName);
}

void AnalyticsManager::logEvent(std::string name, Params params) {
    if (!uploader_ || !accepting()) {
        // Only the name is counted and the parameters are lost, so the event cannot be sent later
        // even if consent is given.
        ++dropped_[name];
        return;
    }
    // Stamped here, at the time of logging, so a wait in the queue does not shift the event's
    // time.
    uploader_->enqueue(AnalyticsEvent{std::move(name), std::move(params), nowMillis()});
}

void AnalyticsManager::SetUserProperty(const std::string& name, const std::string& value) {
    if (!uploader_ || !accepting()) {
        // The prefix keeps properties apart from events in the shared count: a refused language
        // shows up as "user_property:language".
        ++dropped_["user_property:" + name];
        return;
    }
    uploader_->setUserProperty(name, value);
}

// Names are passed whole in these wrappers; toJson cuts long text when the event is serialised.
void AnalyticsManager::LogTeamLogoEdited(const std::string& name) { logEvent("team_logo_edited", {{"team_name", name}}); }
void AnalyticsManager::LogTeamCreated(const std::string&) { logEvent("team_created", {}); }
void AnalyticsManager::LogTeamEdited(const std::string& name) { logEvent("team_edited", {{"team_name", name}}); }
void AnalyticsManager::LogLeagueCreated(const std::string& name) { logEvent("league_created", {{"league_name", name}}); }
void AnalyticsManager::LogLeagueEdited(const std::string& name) { logEvent("league_edited", {{"league_name", name}}); }
void AnalyticsManager::LogLeagueLogoEdited(const std::string& name) {
    logEvent("league_logo_edited", {{"league_name", name}});
}
void AnalyticsManager::LogStadiumPurchase(const std::string& name) {
    logEvent("stadium_purchased", {{"stadium_name", name}});
}

// Every value is a string or a 64-bit integer, the only two types ParamValue holds. The keys are
// what the receiving side sees, so renaming one splits the data from what was sent before.
void AnalyticsManager::LogLeagueOver(const std::string& leagueName, std::int64_t leagueId,
                                     const std::string& championTeam, std::int64_t championTeamId,
                                     const std::string& playerTeam, std::int64_t playerTeamId, std::int64_t position,
                                     std::int64_t pts) {
    logEvent("league_over", {{"league_name", leagueName},
                             {"league_id", leagueId},
                             {"champion_team", championTeam},
                             {"champion_team_id", championTeamId},
                             {"player_team", playerTeam},
                             {"player_team_id", playerTeamId},
                             {"position", position},
                             {"pts", pts}});
}

void AnalyticsManager::LogCupOver(const std::string& cupName, std::int64_t cupId, const std::string& championTeam,
                                  std::int64_t championTeamId, const std::string& playerTeam,
                                  std::int64_t playerTeamId, std::int64_t playerMatchCount,
                                  std::int64_t remainingMatchCount) {
    // Sends two match counts, the player's and the remaining one, where league_over has position
    // and points.
    logEvent("cup_over", {{"cup_name", cupName},
                          {"cup_id", cupId},
                          {"champion_team", championTeam},
                          {"champion_team_id", championTeamId},
                          {"player_team", playerTeam},
                          {"player_team_id", playerTeamId},
                          {"player_match_count", playerMatchCount},
                          {"remaining_match_count", remainingMatchCount}});
}

void AnalyticsManager::LogGameStarted(const std::string& teamName, const std::string& teamBName,
                                      const std::string& gameMode, std::int64_t formationA, std::int64_t formationB,
                                      std::int64_t field, std::int64_t duration, const std::string& mode) {
    // Shares its event name with LogCompetitionGameStarted, so a key changed here must be changed
    // there too.
    logEvent("game_started", {{"team_name", teamName},
                              {"teamB_name", teamBName},
                              {"game_mode", gameMode},
                              {"formationA", formationA},
                              {"formationB", formationB},
                              {"field", field},
                              {"duration", duration},
                              {"mode", mode}});
}

void AnalyticsManager::LogCompetitionGameStarted(const std::string& teamName, const std::string& teamBName,
                                                 const std::string& gameMode, std::int64_t formationA,
                                                 std::int64_t field, std::int64_t duration, const std::string& mode) {
    // The same event without formationB, since the caller supplies only one formation. Whoever
    // reads "game_started" must accept that key being absent.
    logEvent("game_started", {{"team_name", teamName},
                              {"teamB_name", teamBName},
                              {"game_mode", gameMode},
                              {"formationA", formationA},
                              {"field", field},
                              {"duration", duration},
                              {"mode", mode}});
}

void AnalyticsManager::LogGameFinished(const std::string& teamName, const std::string& teamBName,
                                       std::int64_t gameDuration, std::int64_t goalA, std::int64_t goalB,
                                       const std::string& gameMode, bool goldenGoal) {
    // The final whistle and a lost connection share this event name and are told apart by
    // "disconnected", 0 here and 1 in LogGameFinishedDisconnect. ParamValue has no boolean, so a
    // golden goal travels as GG 1 and any other ending as GG 0.
    logEvent("game_finished", {{"team_name", teamName},
                               {"teamB_name", teamBName},
                               {"game_duration", gameDuration},
                               {"goal_A", goalA},
                               {"goal_B", goalB},
                               {"game_mode", gameMode},
                               {"disconnected", std::int64_t{0}},
                               {"GG", std::int64_t{goldenGoal ? 1 : 0}}});
}

void AnalyticsManager::LogGameFinishedDisconnect(const std::string& teamName, const std::string& teamBName,
                                                 std::int64_t gameDuration, std::int64_t goalA, std::int64_t goalB) {
    // The mode is fixed to ONLINE, so callers pass none, and GG is left out altogether instead of
    // being sent as 0.
    logEvent("game_finished", {{"team_name", teamName},
                               {"teamB_name", teamBName},
                               {"game_duration", gameDuration},
                               {"goal_A", goalA},
                               {"goal_B", goalB},
                               {"game_mode", std::string("ONLINE")},
                               {"disconnected", std::int64_t{1}}});
}

void AnalyticsManager::LogLeagueSelected(const std::string& leagueName, std::int64_t leagueId,
                                         const std::string& teamName, std::int64_t teamId) {
    logEvent("league_selected",
             {{"league_name", leagueName}, {"league_id", leagueId}, {"team_name", teamName}, {"team_id", teamId}});
}

void AnalyticsManager::LogTeamSelected(const std::string& teamName, std::int64_t teamId, const std::string& gameMode,
                                       std::int64_t playerNumber) {
    logEvent("team_selected", {{"team_name", teamName},
                               {"team_id", teamId},
                               {"game_mode", gameMode},
                               {"player_number", playerNumber}});
}

void AnalyticsManager::LogCupSelected(const std::string& cupName, std::int64_t cupId, std::int64_t teamId,
                                      const std::string& teamName) {
    logEvent("cup_selected", {{"cup_name", cupName}, {"cup_id", cupId}, {"team_id", teamId}, {"team_name", teamName}});
}

void AnalyticsManager::logRating(std::int64_t rating) { logEvent("rate_app_", {{"rate", rating}}); }
void AnalyticsManager::logMailSent() { logEvent("mail_sent", {}); }
// A user property, not an event: it goes through SetUserProperty and leaves the event counts
// untouched.
void AnalyticsManager::LogLanguageSelected(const std::string& language) { SetUserProperty("language", language); }

// Used both for the opening "Menu" view and by AnalyticsPageTracker after each scene load, so
// every screen view has the same shape.
void AnalyticsManager::LogScreenView(const std::string& screenName, const std::string& screenClass) {
    logEvent(kScreenViewEvent, {{kScreenNameParam, screenName}, {kScreenClassParam, screenClass}});
}

void AnalyticsManager::LogLogin() { logEvent(kLoginEvent, {}); }

nlohmann::json AnalyticsManager::state() const {
    nlohmann::json dropped(dropped_);
    // Adds the uploader's own drops to those refused here. With 2 "login" events refused by
    // logEvent and 1 dropped by the uploader, the report says 3; a name known only to the uploader
    // starts from 0.
    if (uploader_)
        for (const auto& [name, n] : uploader_->droppedByName()) dropped[name] = dropped.value(name, 0) + n;
    nlohmann::json s = {{"initialized", UserManager::AnalyticsInitialized},
                        {"consent", gamecloud::usageStatsConsent()},
                        {"dropped", dropped.empty() ? nlohmann::json::object() : dropped}};
    // Without an uploader these keys are absent, not zero, so a reader must not rely on them.
    if (uploader_) {
        s["sent"] = uploader_->sentByName().empty() ? nlohmann::json::object() : nlohmann::json(uploader_->sentByName());
        s["queued"] = uploader_->queued();
        s["inFlight"] = uploader_->inFlight();
        s["failedBatches"] = uploader_->failedBatches();
        s["userProperties"] = uploader_->userProperties();
    }
    return s;
}

}  // namespace pitchflick::analytics
