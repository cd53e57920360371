#pragma once
// The penalty series: ten kicks, five a side, alternating at one goal. It counts the kicks,
// lights the result of each, opens only the trigger of the side kicking, and ends the match
// after the tenth kick (no sudden death).
#include <nlohmann/json_fwd.hpp>

#include <array>
#include <string>
#include <vector>

#include "match/match_context.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace pf {
class GameObject;
class ShapeRenderer;
class WorldText;
}  // namespace pf

class GlobalGameManager;

// This kick's spots of both sides: side A kicks on odd rounds and keeps goal on even ones.
void setPenaltySpots(MatchState& state);

class PenaltyController : public pf::Component, public MatchPenalties {
public:
    static constexpr int kKicksPerSide = 5;
    static constexpr int kKicks = 2 * kKicksPerSide;
    static constexpr float kEndDelay = 0.2f;  // seconds after the last kick's record

    // Kick number, 1 at scene start; odd: side A kicks.
    int penaltyRound = 1;
    // Each side's kicks in order: 1 scored, 0 missed.
    std::vector<int> p1ResultArray, p2ResultArray;
    // One light per kick and side; set by the scene.
    std::vector<pf::ShapeRenderer*> player1Lights, player2Lights;
    // Not yet kicked, scored, missed.
    std::array<pf::Color, 3> resultMat{pf::Color::FromBytes(70, 78, 96), pf::Color::FromBytes(60, 200, 110),
                                       pf::Color::FromBytes(220, 60, 60)};
    // The trigger counting side A's goals ("opponentGoalTrigger") and side B's ("playerGoalTrigger").
    pf::GameObject* playerGoalTrigger = nullptr;
    pf::GameObject* opponentGoalTrigger = nullptr;
    // The board's round and turn lines; may be null.
    pf::WorldText* roundText = nullptr;
    pf::WorldText* turnText = nullptr;
    // The board's plate, whose bounds the state publishes; may be null.
    pf::ShapeRenderer* boardPlate = nullptr;
    // The two rows' captions: each side's team.
    pf::WorldText* sideAName = nullptr;
    pf::WorldText* sideBName = nullptr;
    float nameWidth = 0;  // room for a row's name, world units; 0 leaves names at their size

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Records a kick of `side`; after the tenth the match ends kEndDelay later.
    void updateResultArray(Side side, bool scored) override;
    void setDestinationForPenaltyMode() override;

    bool sideAKicks() const { return penaltyRound % 2 == 1; }
    bool seriesOver() const { return penaltyRound > kKicks; }
    // "KICK 3 OF 10" in the player's language, or that the series is over.
    std::string kickCaption() const;
    nlohmann::json stateSnapshot() const;

private:
    pf::Routine finishSeries();
    void showLights();
    void showTurn();
    void showTeamNames();
    void enableAttackedTrigger();

    MatchContext* match_ = nullptr;  // the scene's; outlives this component
};
