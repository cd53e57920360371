#include "match/penalty/penalty_controller.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "catalogue/data_import_manager.h"
#include "catalogue/team_object.h"
#include "match/content/match_content.h"
#include "match/global_game_manager.h"
#include "match/opponent_ai.h"
#include "match/player_ai.h"
#include "match/penalty/goal_keeper_controller.h"
#include "platform/automation/state_registry.h"
#include "platform/core/game_object.h"
#include "platform/l10n/localization.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/render/world_renderers.h"

using namespace pf;

namespace {
nlohmann::json vec(const Vector3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }
std::string tr(const char* key, const char* english) { return Localization::GetDisplayString("Penalty", key, english); }

// Only the collider is switched, and the trigger object itself stays active. The comparison avoids
// setting it again on each frame's call.
void setTriggerOpen(GameObject* trigger, bool open) {
    if (!trigger) return;
    if (auto* c = trigger->GetComponent<Collider>(); c && c->enabled() != open) c->setEnabled(open);
}
}  // namespace

// Writes the destinations into the match state but moves nothing itself. In round 1 side A gets
// the kicker's spot and the other side the keeper's; in round 2 they swap. It must run again after
// the round changes.
void setPenaltySpots(MatchState& s) {
    if (s.round % 2 == 1) {
        s.playerDestination = s.penaltyKickStartPosition;
        s.AIDestination = s.penaltyKickGKPosition;
    } else {
        s.playerDestination = s.penaltyKickGKPosition;
        s.AIDestination = s.penaltyKickStartPosition;
    }
    log::infof("playerDestination: ({}, {}, {}) - & AIDestination: ({}, {}, {})", s.playerDestination.x,
               s.playerDestination.y, s.playerDestination.z, s.AIDestination.x, s.AIDestination.y, s.AIDestination.z);
}

void PenaltyController::Awake() {
    match_ = &MatchContext::require();
    match_->penalties = this;
    setPenaltySpots(match_->state);
    penaltyRound = 1;
    p1ResultArray.clear();
    p2ResultArray.clear();
    // The callback holds `this`, so OnDestroy has to unregister it before the component is gone.
    StateRegistry::Register("penalty", [this] { return stateSnapshot(); });
}

void PenaltyController::OnDestroy() {
    StateRegistry::Unregister("penalty");
    // Cleared only while it still points here, so a series that has taken over since is left in
    // place.
    if (match_ && match_->penalties == this) match_->penalties = nullptr;
}

void PenaltyController::Start() {
    // Triggers handed over by the scene builder are kept; the tag search fills in only missing
    // ones.
    if (!playerGoalTrigger) playerGoalTrigger = GameObject::FindWithTag("playerGoalTrigger");
    if (!opponentGoalTrigger) opponentGoalTrigger = GameObject::FindWithTag("opponentGoalTrigger");
    showLights();
    enableAttackedTrigger();
    showTurn();
    showTeamNames();
}

// The rows carry the teams' names as the score board shows them, in the player's language.
void PenaltyController::showTeamNames() {
    const MatchState& s = match_->state;
    auto* playerAI = match_->scene.playerAI ? match_->scene.playerAI->GetComponent<PlayerAI>() : nullptr;
    auto* cpu = match_->scene.opponentAI ? match_->scene.opponentAI->GetComponent<OpponentAI>() : nullptr;
    const int a = playerAI ? playerAI->getPlayerATeamId() : 0;
    int b = 0;
    if (s.gameMode == GameMode::AgainstCpu) b = cpu ? cpu->getPlayerBTeamId() : 0;
    else b = playerAI ? playerAI->getPlayerBTeamId(-1) : 0;
    auto name = [](int id, const char* key, const char* english) {
        return id > 0 ? DataImportManager::Instance().getTeamById(id)->getName(true) : tr(key, english);
    };
    if (sideAName) sideAName->text = name(a, "SIDE_A", "YOU");
    if (sideBName) sideBName->text = name(b, "SIDE_B", "CPU");
    for (WorldText* t : {sideAName, sideBName})
        if (t && nameWidth > 0) match_content::fitText(*t, nameWidth);
}

// Asked by the match's launch, which may wake before this component.
void PenaltyController::setDestinationForPenaltyMode() {
    if (!match_) match_ = &MatchContext::require();
    setPenaltySpots(match_->state);
}

void PenaltyController::Update() {
    enableAttackedTrigger();
    showTurn();
}

// Only the goal being attacked counts: both triggers sit in the one goal.
void PenaltyController::enableAttackedTrigger() {
    setTriggerOpen(opponentGoalTrigger, sideAKicks());
    setTriggerOpen(playerGoalTrigger, !sideAKicks());
}

// The result goes to the side the caller names, which is not compared with sideAKicks(). The tenth
// record moves penaltyRound from 10 to 11, which makes seriesOver() true and starts the ending.
// Further calls return at the top, so the ending starts only once.
void PenaltyController::updateResultArray(Side side, bool scored) {
    if (seriesOver()) return;  // a late record after the last kick changes nothing
    ++penaltyRound;
    log::infof("Penalty Round: {}", penaltyRound);
    (side == Side::A ? p1ResultArray : p2ResultArray).push_back(scored ? 1 : 0);
    showLights();
    if (seriesOver()) StartRoutine(finishSeries());
}

Routine PenaltyController::finishSeries() {
    co_await wait(kEndDelay);
    MatchState& s = match_->state;
    // Set before the manager is called, and also when there is no manager. From here on the
    // keepers no longer act and the turn line is blank.
    s.gameIsFinished = true;
    GameObject* gc = GameObject::FindWithTag("GameController");
    if (auto* gm = gc ? gc->GetComponent<GlobalGameManager>() : nullptr) gm->manageGameFinishState();
}

void PenaltyController::showLights() {
    auto paint = [this](const std::vector<ShapeRenderer*>& lights, const std::vector<int>& results) {
        for (size_t k = 0; k < lights.size(); ++k) {
            if (!lights[k]) continue;
            // With results {1, 0}, light 0 takes the scored colour, light 1 the missed one and the
            // rest stay in the colour for not yet kicked.
            lights[k]->color = k >= results.size() ? resultMat[0] : results[k] == 1 ? resultMat[1] : resultMat[2];
        }
    };
    paint(player1Lights, p1ResultArray);
    paint(player2Lights, p2ResultArray);
}

std::string PenaltyController::kickCaption() const {
    if (seriesOver()) return tr("SERIES_OVER", "SHOOT-OUT OVER");
    try {
        return fmt::format(fmt::runtime(tr("KICK_OF", "KICK {0} OF {1}")), penaltyRound, kKicks);
    } catch (const fmt::format_error&) {
        // A translation with a broken pattern still numbers the kick.
        return fmt::format("{} / {}", penaltyRound, kKicks);
    }
}

void PenaltyController::showTurn() {
    const MatchState& s = match_->state;
    if (roundText) roundText->text = kickCaption();
    if (turnText) {
        const bool humanA = s.gameMode == GameMode::AgainstCpu;
        if (seriesOver() || s.gameIsFinished) turnText->text = "";
        else if (sideAKicks()) turnText->text = humanA ? tr("YOUR_KICK", "YOUR KICK: FLICK THE BALL") : tr("P1_KICKS", "PLAYER 1 KICKS");
        else turnText->text = humanA ? tr("YOU_KEEP", "CPU KICKS: DRAG YOUR KEEPER") : tr("P2_KICKS", "PLAYER 2 KICKS");
    }
}

nlohmann::json PenaltyController::stateSnapshot() const {
    const MatchState& s = match_->state;
    nlohmann::json j;
    j["round"] = penaltyRound;
    j["kicks"] = kKicks;
    j["p1ResultArray"] = p1ResultArray;
    j["p2ResultArray"] = p2ResultArray;
    j["goalsA"] = s.playerGoals;
    j["goalsB"] = s.opponentGoals;
    j["kicker"] = seriesOver() ? "none" : sideAKicks() ? "A" : "B";
    j["seriesOver"] = seriesOver();
    j["gameIsFinished"] = s.gameIsFinished;
    j["playerDestination"] = vec(s.playerDestination);
    j["AIDestination"] = vec(s.AIDestination);
    auto open = [](GameObject* t) {
        auto* c = t ? t->GetComponent<Collider>() : nullptr;
        return c && c->enabled();
    };
    j["opponentGoalTriggerOpen"] = open(opponentGoalTrigger);
    j["playerGoalTriggerOpen"] = open(playerGoalTrigger);
    nlohmann::json keepers = nlohmann::json::array();
    for (GameObject* unit : GoalKeeperController::keeperUnits()) {
        auto* gk = unit->GetComponent<GoalKeeperController>();
        keepers.push_back({{"name", unit->name()},
                           {"tag", unit->tag()},
                           {"position", vec(unit->transform().position())},
                           {"mode", gk->GkType == GoalKeeperModes::Automatic ? "Automatic" : "Manual"},
                           {"isGoalkeeper", gk->isGoalkeeper},
                           {"dragging", gk->dragging()}});
    }
    j["keepers"] = keepers;
    // Where the result board lies on the pitch (world units), so it can be kept off the play.
    if (boardPlate) {
        const Vector3 c = boardPlate->transform().position();
        const Vector2 half = boardPlate->size * 0.5f;
        j["board"] = {{"xMin", c.x - half.x}, {"xMax", c.x + half.x}, {"yMin", c.y - half.y}, {"yMax", c.y + half.y}};
    }
    return j;
}
