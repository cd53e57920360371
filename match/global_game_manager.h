#pragma once
// The one controller of a match, found through the tag "GameController". It owns the four parts
// of a match's rules and runs them every frame; the state they share is the scene's MatchContext.
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>

#include "match/goal_sequence.h"
#include "match/match_clock.h"
#include "match/match_context.h"
#include "match/turn_cycle.h"
#include "platform/core/component.h"

namespace pf {
class AudioClip;
class AudioSource;
}  // namespace pf

class GlobalGameManager : public pf::Component {
public:
    MatchContext& match() const { return *match_; }
    MatchState& state() const { return match_->state; }

    // ---- Match controller and rules (launch and the clock).
    void manageGameModes();
    // This kick's spots of both sides, in a penalty match.
    void setDestinationForPenaltyMode();
    void manageGameStatus() { clock_->manageGameStatus(); }
    int getPlayerAGoal() const { return state().playerGoals; }
    int getPlayerBGoal() const { return state().opponentGoals; }
    const std::string& getTime() const { return state().remainingTime; }
    void PauseGame() { clock_->PauseGame(); }
    void UnPauseGame() { clock_->UnPauseGame(); }
    void onEndButton() { state().gameTimer = 0.5f; }
    void onAddGoalPlayer() { ++state().playerGoals; }
    void onAddGoalOpponent() { ++state().opponentGoals; }
    void playSfx(const std::shared_ptr<pf::AudioClip>& clip);
    void playCrowdClip(const std::shared_ptr<pf::AudioClip>& clip);

    // ---- Turn cycle and shot clock.
    pf::Routine startGame();
    void roundTurnManager() { turns_->roundTurnManager(); }
    void setNewRound(int n) { turns_->setNewRound(n); }
    pf::Routine managePostShoot(Side shootBy) { return turns_->managePostShoot(shootBy); }
    pf::Routine EnableCrazyMoveForAI(float delay) { return turns_->EnableCrazyMoveForAI(delay); }
    void sendPostShootEvent(Side shootBy) { turns_->sendPostShootEvent(shootBy); }

    // ---- Goal sequence.
    pf::Routine managePostGoal(Side goalBy) { return goals_->managePostGoal(goalBy); }
    pf::Routine playCrowdChants() { return goals_->playCrowdChants(); }

    // ---- The other device's messages in an online match.
    void onOnlineClockStart(float hostGameTimer, double storeTime, double networkTimeNow);
    void onTurnChangeMessage(bool senderHasTurn) { turns_->onTurnChangeMessage(senderHasTurn); }
    void onPostShootMessage();
    // The scorer as the sender named it, from its own side: "Player" is its side A.
    void onGoalMessage(const std::string& scorerAsSent);
    void onOtherPlayerLeft();
    void onConnectionLost();

    // ---- End of the match.
    void preGameFinish() { clock_->preGameFinish(); }
    void addMinute() { clock_->addMinute(); }
    void manageGameFinishState() { clock_->manageGameFinishState(); }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void describe(nlohmann::json& out) const override;

    // The snapshot published as "match" for the automation.
    nlohmann::json stateSnapshot() const;

private:
    void launch();
    void registerAutomationCommands();

    MatchContext* match_ = nullptr;  // the scene's; outlives this component
    std::unique_ptr<MatchClock> clock_;
    std::unique_ptr<TurnCycle> turns_;
    std::unique_ptr<GoalSequence> goals_;
    pf::AudioSource* audio_ = nullptr;
    pf::AudioSource* crowdAudio_ = nullptr;
    bool gameStarted_ = false;
};
