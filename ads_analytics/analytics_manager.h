#pragma once
// The one place that names and shapes the game's analytics events. Other parts call one method
// per event, through hooks the program wires. Nothing is sent, and nothing queued, while the
// account service has not reported analytics ready or while the player has chosen not to share
// usage statistics: such events are counted as dropped and forgotten.
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "ads_analytics/analytics_event.h"
#include "ads_analytics/analytics_uploader.h"
#include "platform/core/single_instance.h"

namespace pitchflick::analytics {

// The screen-view event and its two parameters, as the analytics service names them.
inline constexpr const char* kScreenViewEvent = "screen_view";
inline constexpr const char* kScreenNameParam = "screen_name";
inline constexpr const char* kScreenClassParam = "screen_class";
inline constexpr const char* kLoginEvent = "login";
// The screen class every scene reports.
inline constexpr const char* kScreenClass = "GameScene";

class AnalyticsManager : public pf::SingleInstance<AnalyticsManager> {
public:
    static AnalyticsManager* instance() { return SingleInstance::instance(); }

    void LogTeamLogoEdited(const std::string& name);
    void LogTeamCreated(const std::string& name);
    void LogTeamEdited(const std::string& name);
    void LogLeagueCreated(const std::string& name);
    void LogLeagueEdited(const std::string& name);
    void LogLeagueLogoEdited(const std::string& name);
    void LogStadiumPurchase(const std::string& name);
    void LogLeagueOver(const std::string& leagueName, std::int64_t leagueId, const std::string& championTeam,
                       std::int64_t championTeamId, const std::string& playerTeam, std::int64_t playerTeamId,
                       std::int64_t position, std::int64_t pts);
    void LogCupOver(const std::string& cupName, std::int64_t cupId, const std::string& championTeam,
                    std::int64_t championTeamId, const std::string& playerTeam, std::int64_t playerTeamId,
                    std::int64_t playerMatchCount, std::int64_t remainingMatchCount);
    void LogGameStarted(const std::string& teamName, const std::string& teamBName, const std::string& gameMode,
                        std::int64_t formationA, std::int64_t formationB, std::int64_t field, std::int64_t duration,
                        const std::string& mode);
    void LogCompetitionGameStarted(const std::string& teamName, const std::string& teamBName,
                                   const std::string& gameMode, std::int64_t formationA, std::int64_t field,
                                   std::int64_t duration, const std::string& mode);
    void LogGameFinished(const std::string& teamName, const std::string& teamBName, std::int64_t gameDuration,
                         std::int64_t goalA, std::int64_t goalB, const std::string& gameMode, bool goldenGoal);
    void LogGameFinishedDisconnect(const std::string& teamName, const std::string& teamBName,
                                   std::int64_t gameDuration, std::int64_t goalA, std::int64_t goalB);
    void LogLeagueSelected(const std::string& leagueName, std::int64_t leagueId, const std::string& teamName,
                           std::int64_t teamId);
    void LogTeamSelected(const std::string& teamName, std::int64_t teamId, const std::string& gameMode,
                         std::int64_t playerNumber);
    void LogCupSelected(const std::string& cupName, std::int64_t cupId, std::int64_t teamId,
                        const std::string& teamName);
    void logRating(std::int64_t rating);
    void logMailSent();
    // The "language" user property: the selected language's display name.
    void LogLanguageSelected(const std::string& language);

    // The analytics service's own events.
    void LogScreenView(const std::string& screenName, const std::string& screenClass);
    void LogLogin();
    void SetUserProperty(const std::string& name, const std::string& value);

    // Whether an event logged now would be kept: analytics ready and the player agreeing.
    static bool accepting();

    // {"initialized", "consent", "sent": {name: n}, "dropped": {name: n}, "queued", "inFlight",
    //  "failedBatches", "userProperties"}
    nlohmann::json state() const;
    AnalyticsUploader& uploader() { return *uploader_; }
    // Sends what is queued now; the game is about to end.
    void flush();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void logEvent(std::string name, Params params);
    void analyticsBecameReady();

    std::unique_ptr<AnalyticsUploader> uploader_;
    std::map<std::string, int> dropped_;
    bool sawReady_ = false;
};

}  // namespace pitchflick::analytics
