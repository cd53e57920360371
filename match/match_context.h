#pragma once
// One match: its launch settings, its state, the scene objects it drives and the program's
// services. One per match scene, on the controller object; the match's components find it when
// they wake and keep a pointer (the context lives as long as the scene that holds them).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "match/match_services.h"
#include "match/match_settings.h"
#include "match/match_state.h"
#include "match/match_types.h"
#include "platform/core/component.h"

namespace pf {
class AudioClip;
class GameObject;
class Texture;
class WorldText;
}  // namespace pf

// The penalty series, as the turn cycle records kicks into it.
class MatchPenalties {
public:
    virtual ~MatchPenalties() = default;
    virtual void updateResultArray(Side side, bool scored) = 0;
    virtual void setDestinationForPenaltyMode() = 0;
};

// Objects of the match scene that the rules drive. Set by the scene builder; every pointer is
// an object of the same scene, so it lives exactly as long as the context. Null: not in the scene.
struct MatchScene {
    pf::WorldText* timeText = nullptr;
    pf::WorldText* playerScoreText = nullptr;
    pf::WorldText* opponentScoreText = nullptr;
    pf::WorldText* playerNameText = nullptr;
    pf::WorldText* opponentNameText = nullptr;
    pf::GameObject* p1TimeBar = nullptr;
    pf::GameObject* p2TimeBar = nullptr;
    pf::GameObject* p1FormationButton = nullptr;
    pf::GameObject* p2FormationButton = nullptr;
    std::function<pf::GameObject&()> goalPlane;  // builds the goal banner
    pf::GameObject* gameStatusPlane = nullptr;
    pf::GameObject* statusPicture = nullptr;
    std::vector<std::shared_ptr<pf::Texture>> statusModes;
    pf::GameObject* disconnectedPlane = nullptr;
    pf::GameObject* coinPanel = nullptr;
    pf::WorldText* coinText = nullptr;
    pf::GameObject* continueTournamentBtn = nullptr;
    pf::GameObject* summaryBtn = nullptr;
    pf::GameObject* menuBtn = nullptr;
    pf::GameObject* restartButton = nullptr;
    pf::GameObject* defaultStadium = nullptr;
    std::shared_ptr<pf::AudioClip> startWistle, finishWistle;
    std::vector<std::shared_ptr<pf::AudioClip>> goalSfx, goalHappenedSfx, crowdChants;
    pf::GameObject* endButton = nullptr;
    pf::GameObject* addGoalPlayerButton = nullptr;
    pf::GameObject* addGoalOpponentButton = nullptr;
    // The side controllers and the ball, found when the match starts.
    pf::GameObject* playerAI = nullptr;
    pf::GameObject* opponentAI = nullptr;
    pf::GameObject* ball = nullptr;
};

// What the online link keeps for one match: the other device's end-of-shot positions waiting
// to be applied, and how far this pitch had drifted from them.
struct MatchOnlineLink {
    std::shared_ptr<const nlohmann::json> pendingSnapshot;
    int snapshotsSent = 0, snapshotsApplied = 0, snapshotsMissed = 0;
    float lastSnapshotBallError = 0, maxSnapshotBallError = 0;  // world units
    int goalsSent = 0, goalsReceived = 0;
    // The final whistle on the room service's clock (seconds), once the host's clock is known.
    std::optional<double> whistleAt;
    // A device is reconnecting: both clocks wait and nobody kicks until the match resumes.
    bool held = false;
    int resumesSent = 0, resumesApplied = 0;
};

// The units of each side in line-up order, filled by the side controllers when they start.
struct MatchTeams {
    std::vector<pf::GameObject*> playerTeam;   // side A ("Player")
    std::vector<pf::GameObject*> player2Team;  // side B's human units ("Player_2")
    std::vector<pf::GameObject*> myTeam;       // side B's CPU units ("Opponent")
};

class MatchContext : public pf::Component {
public:
    MatchSettings settings;
    MatchState state;
    MatchScene scene;
    MatchTeams teams;
    MatchOnlineLink online;
    // The penalty series of a penalty scene; it is a component of the same scene.
    MatchPenalties* penalties = nullptr;

    const MatchServices& services() const { return *services_; }
    // The program's services; they must outlive the scene.
    void useServices(const MatchServices& services) { services_ = &services; }
    // Settings given by the scene builder; without them the context reads its own when it wakes.
    void useSettings(MatchSettings s);

    // The context of the running scene, none outside a match.
    static MatchContext* find();
    // The same, made on an object of its own when the scene has none: a scene assembled piece
    // by piece (as tests do) still gets one match, with settings from the preference store.
    static MatchContext& require();

    void Awake() override;

private:
    const MatchServices* services_ = &MatchServices::none();
    bool settingsGiven_ = false;
};
