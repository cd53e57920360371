/*
 * Passes events from the menus, the content store, the stadium shop, the competitions, the match
 * and the cloud panels to one analytics manager, and sets up the catching and sending of crash
 * reports. wireEventHooks fills the hooks those subsystems expose, and every forwarded event goes
 * through withManager, so one raised while there is no manager is dropped. Crash handling begins
 * earlier and separately: installCrashReports makes the sender, which wireAnalytics then uses from
 * a listener that runs when the account connects. Without that first call no report is sent.
 */
#include "app/analytics_wiring.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "ads_analytics/analytics_manager.h"
#include "ads_analytics/analytics_page_tracker.h"
#include "ads_analytics/crash_report_sender.h"
#include "ads_analytics/crash_reporter.h"
#include "app/service_wiring.h"
#include "catalogue/team_changes_tracker.h"
#include "cloud/cloud_startup.h"
#include "cloud/panel_hooks.h"
#include "cloud/usage_consent.h"
#include "cloud/user_manager.h"
#include "competitions/screens/competition_services.h"
#include "match/match_services.h"
#include "menus/menu_services.h"
#include "platform/automation/state_registry.h"
#include "platform/files/data_folder.h"
#include "store/store_analytics.h"

namespace pitchflick {

using analytics::AnalyticsManager;

namespace {

// Null until installCrashReports has run, so the connected listener and the state snapshot below
// both test it before use.
std::unique_ptr<crash::CrashReportSender> crashSender;

// Every hook reaches the manager only while it exists, as the callers expect.
template <class Fn>
void withManager(Fn&& fn) {
    // Looks the manager up on each event rather than keeping a pointer, so a hook that outlives
    // the manager does nothing. The callable runs before this returns, which is why the callers
    // can capture their arguments by reference.
    if (AnalyticsManager* m = AnalyticsManager::instance()) fn(*m);
}

// Adapter between the menu's analytics interface and the manager. It holds no data, so one shared
// object serves all menu screens.
class MenuEvents : public MenuAnalytics {
public:
    void LogGameStarted(const std::string& teamA, const std::string& teamB, const std::string& gameMode,
                        int formationA, int formationB, int field, int time, const std::string& playStyle) override {
        withManager([&](AnalyticsManager& m) {
            m.LogGameStarted(teamA, teamB, gameMode, formationA, formationB, field, time, playStyle);
        });
    }
    void LogTeamSelected(const std::string& teamName, int teamId, const std::string& gameMode,
                         int playerNumber) override {
        withManager([&](AnalyticsManager& m) { m.LogTeamSelected(teamName, teamId, gameMode, playerNumber); });
    }
    void SetUserProperty(const std::string& name, const std::string& value) override {
        withManager([&](AnalyticsManager& m) {
            // The language has its own event in the manager. Any other name is stored as a plain
            // user property, so setting "language" here never reaches SetUserProperty.
            if (name == "language") m.LogLanguageSelected(value);
            else m.SetUserProperty(name, value);
        });
    }
};

// The custom content store names its events; each maps to the manager's method for it.
void contentStoreEvent(std::string_view event, std::string_view, std::string_view value) {
    withManager([&](AnalyticsManager& m) {
        // The view is copied into a string that lives through the call. The second argument is not
        // used, and an event name outside this list is dropped silently, so a new store event
        // needs its own branch here.
        const std::string v(value);
        if (event == "team_logo_edited") m.LogTeamLogoEdited(v);
        else if (event == "team_created") m.LogTeamCreated(v);
        else if (event == "team_edited") m.LogTeamEdited(v);
        else if (event == "league_created") m.LogLeagueCreated(v);
        else if (event == "league_edited") m.LogLeagueEdited(v);
        else if (event == "league_logo_edited") m.LogLeagueLogoEdited(v);
    });
}

void wireEventHooks() {
    // Static because MenuServices keeps only the pointer, which has to stay valid after this
    // function returns.
    static MenuEvents menuEvents;
    MenuServices::analytics = &menuEvents;
    TeamChangesTracker::analytics = &contentStoreEvent;
    StoreAnalytics::logStadiumPurchase = [](const std::string& name) {
        withManager([&](AnalyticsManager& m) { m.LogStadiumPurchase(name); });
    };

    CompetitionServices::logLeagueOver = [](const std::string& league, int leagueId, const std::string& champion,
                                            int championId, const std::string& player, int playerId, int position,
                                            int points) {
        withManager([&](AnalyticsManager& m) {
            m.LogLeagueOver(league, leagueId, champion, championId, player, playerId, position, points);
        });
    };
    // The argument order differs from hook to hook and many neighbours share a type, so a swap
    // would still compile. The cup selection below, for example, takes the team id before the team
    // name, while the league selection takes the name first.
    CompetitionServices::logCupOver = [](const std::string& cup, int cupId, const std::string& champion,
                                         int championId, const std::string& player, int playerId, int matches,
                                         int remaining) {
        withManager([&](AnalyticsManager& m) {
            m.LogCupOver(cup, cupId, champion, championId, player, playerId, matches, remaining);
        });
    };
    CompetitionServices::logLeagueSelected = [](const std::string& league, int leagueId, const std::string& team,
                                                int teamId) {
        withManager([&](AnalyticsManager& m) { m.LogLeagueSelected(league, leagueId, team, teamId); });
    };
    CompetitionServices::logCupSelected = [](const std::string& cup, int cupId, int teamId, const std::string& team) {
        withManager([&](AnalyticsManager& m) { m.LogCupSelected(cup, cupId, teamId, team); });
    };
    CompetitionServices::logCompetitionGameStarted = [](const std::string& a, const std::string& b,
                                                        const std::string& gameMode, int formation, int field,
                                                        int duration, const std::string& mode) {
        withManager([&](AnalyticsManager& m) { m.LogCompetitionGameStarted(a, b, gameMode, formation, field, duration, mode); });
    };

    gamecloud::PanelHooks::logRating = [](int rating) { withManager([&](AnalyticsManager& m) { m.logRating(rating); }); };
    gamecloud::PanelHooks::logMailSent = [] { withManager([](AnalyticsManager& m) { m.logMailSent(); }); };

    MatchServices& match = matchServices();
    match.logGameFinished = [](const MatchResultReport& r) {
        withManager([&](AnalyticsManager& m) {
            m.LogGameFinished(r.teamA, r.teamB, r.duration, r.goalsA, r.goalsB, r.mode, r.goldenGoal);
        });
    };
    // A match ended by a disconnection is a separate event, and it leaves out the mode and the
    // golden goal flag that a normal finish reports.
    match.logGameFinishedDisconnect = [](const MatchResultReport& r) {
        withManager([&](AnalyticsManager& m) {
            m.LogGameFinishedDisconnect(r.teamA, r.teamB, r.duration, r.goalsA, r.goalsB);
        });
    };
}

}  // namespace

void installCrashReports(const std::string& crashTestKind) {
    // The reporter and the sender share this folder: what the handlers write in one run is what
    // the sender looks for in a later one.
    const std::string folder = crash::reportsFolder(pf::files::dataFolder());
    crash::installCrashReporter(folder, PITCHFLICK_VERSION);
    crash::setReportsAllowed(gamecloud::usageStatsConsent());
    crashSender = std::make_unique<crash::CrashReportSender>(folder);
    // Comes last so that a deliberate crash meets installed handlers and a consent setting that
    // has already been applied. An empty kind means no crash was asked for.
    if (!crashTestKind.empty()) crash::crashOnPurpose(crashTestKind);
}

void wireAnalytics() {
    AnalyticsManager& manager = AnalyticsManager::Instance();
    manager.gameObject().AddComponent<analytics::AnalyticsPageTracker>();
    wireEventHooks();
    // Reports of earlier runs go once the player is signed in (the intake takes them only then).
    gamecloud::UserManager::Instance().addConnectedListener([] {
        // Consent is read again at the moment of connecting, so the choice that counts is the one
        // in force then, not the one read at startup.
        if (crashSender) crashSender->sendPending(gamecloud::cloudClient(), gamecloud::usageStatsConsent());
    });
    pf::StateRegistry::Register("analytics", [] {
        // With no manager the snapshot starts as an empty object, so the key below can still be
        // added. "crashReports" is present either way, as null when there is no sender.
        nlohmann::json s = AnalyticsManager::instance() ? AnalyticsManager::instance()->state() : nlohmann::json::object();
        s["crashReports"] = crashSender ? crashSender->state() : nlohmann::json(nullptr);
        return s;
    });
}

void flushAnalytics() {
    // Does nothing when the manager is already gone, so shutdown can call it unconditionally.
    withManager([](AnalyticsManager& m) { m.flush(); });
}

}  // namespace pitchflick
