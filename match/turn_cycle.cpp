// Turn cycle and shot clock: whose turn it is, the five-second bars, the step after a flick
// and the goal sequence.
#include <cmath>

#include "catalogue/global_game_settings.h"
#include "match/global_game_manager.h"
#include "match/opponent_ai.h"
#include "match/player_ai.h"
#include "match/player_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"

using namespace pf;

namespace {
constexpr float kBannerStartX = 30;
constexpr float kBannerZ = -2;
constexpr float kBannerSlideSpeed = 2;  // the slide takes half a second
constexpr float kGoalBannerHold = 0.75f;
constexpr float kGoalBannerLinger = 1.5f;
constexpr float kGoalFormationSpeed = 0.6f;

template <class T>
const std::shared_ptr<T>* pickRandom(const std::vector<std::shared_ptr<T>>& items) {
    if (items.empty()) return nullptr;
    return &items[static_cast<size_t>(Random::Range(0, static_cast<int>(items.size())))];
}
}  // namespace

Routine GlobalGameManager::startGame() {
    isGameReady = true;
    roundTurnManager();
    co_await wait(1.5f);
    playSfx(startWistle);
}

void GlobalGameManager::roundTurnManager() {
    if (gameIsFinished || goalHappened) return;
    shootHappened = false;
    if (!isPenaltyKick) {
        fillTimeBar(1);
        fillTimeBar(2);
    }
    playersTurn = round % 2 == 1;
    opponentsTurn = !playersTurn;
    myShootTurn = playersTurn;
    playerController::canShoot = playersTurn;
    OpponentAI::opponentCanShoot = opponentsTurn;
    if (gameMode == 1) playerController::canShoot = true;  // both players use the same control
    if (isOnline) setRoundChanged();
    if (crazyMode()) {
        playersTurn = opponentsTurn = true;
        playerController::canShoot = OpponentAI::opponentCanShoot = true;
    }
}

void GlobalGameManager::setNewRound(int n) {
    if (n == 2) round = 1;
    else if (n == 1) round = 2;
    roundTurnManager();
}

void GlobalGameManager::updateTimeBars() {
    if (goalHappened || shootHappened) return;
    bool guest = isOnline && !isServer;
    if (!guest) {
        if (p1TimeBarCurrentScale <= 0) {
            p1TimeBarCurrentScale = 0;
            setNewRound(1);
        } else if (p2TimeBarCurrentScale <= 0) {
            p2TimeBarCurrentScale = 0;
            setNewRound(2);
        } else {
            drainTimeBar(playersTurn);
        }
    } else {
        if (p1TimeBarCurrentScale <= 0) {
            p1TimeBarCurrentScale = 0;
            setNewRound(2);
        } else if (p2TimeBarCurrentScale <= 0) {
            p2TimeBarCurrentScale = 0;
            setNewRound(1);
        } else {
            drainTimeBar(!playersTurn);
        }
    }
}

void GlobalGameManager::drainTimeBar(bool isPlayer1) {
    float& amount = isPlayer1 ? p1TimeBarCurrentScale : p2TimeBarCurrentScale;
    float shootTime = isPlayer1 ? p1ShootTime : p2ShootTime;
    amount -= Time::deltaTime() / shootTime;
    if (GameObject* bar = isPlayer1 ? p1TimeBar : p2TimeBar) {
        Vector3 s = bar->transform().localScale();
        bar->transform().setLocalScale({std::max(0.0f, amount), s.y, s.z});
    }
    fillTimeBar(isPlayer1 ? 2 : 1);
}

void GlobalGameManager::fillTimeBar(int n) {
    if (n == 1) {
        p1TimeBarCurrentScale = p1TimeBarInitScale;
        if (p1TimeBar) p1TimeBar->transform().setLocalScale({1, 1, 1});
        if (isOnline) p1ShootTime = p1ShootInitTime;
    } else {
        p2TimeBarCurrentScale = p2TimeBarInitScale;
        if (p2TimeBar) p2TimeBar->transform().setLocalScale({1, 1, 1});
        if (isOnline) p2ShootTime = p2ShootInitTime;
    }
}

Routine GlobalGameManager::managePostShoot(std::string shootBy) {
    log::infof("Shoot by {}", shootBy);
    shootHappened = true;
    float t = 0;
    while (t < timeStepToAdvanceRound) {
        t += Time::deltaTime();
        if (goalHappened) co_return;  // the goal decides the next turn
        co_await nextFrame();
    }
    round = shootBy == "Player" ? 2 : 1;
    if (isPenaltyKick) {
        if (MatchServices::penalties) {
            MatchServices::penalties->updateResultArray(shootBy, false);
            MatchServices::penalties->setDestinationForPenaltyMode();
        }
        resetPenaltyKickers();
        setBallTrailVisible(false);
        stopBallAt(penaltyKickBallPosition);
    }
    co_await wait(0.5f);
    roundTurnManager();
}

void GlobalGameManager::resetPenaltyKickers() {
    auto* playerAI = playerAI_ ? playerAI_->GetComponent<PlayerAI>() : nullptr;
    if (playerAI) playerAI->StartRoutine(playerAI->goToPosition(PlayerAI::playerTeam, playerDestination, 1));
    auto* opponentAI = opponentAI_ ? opponentAI_->GetComponent<OpponentAI>() : nullptr;
    if (gameMode != 1 && opponentAI && opponentAI->isActiveAndEnabled())
        opponentAI->StartRoutine(opponentAI->goToPosition(OpponentAI::myTeam, AIDestination, 1));
}

void GlobalGameManager::moveTeamsBackAfterGoal() {
    auto* playerAI = playerAI_ ? playerAI_->GetComponent<PlayerAI>() : nullptr;
    auto* opponentAI = opponentAI_ ? opponentAI_->GetComponent<OpponentAI>() : nullptr;
    if (isPenaltyKick) {
        if (MatchServices::penalties) MatchServices::penalties->setDestinationForPenaltyMode();
        if (playerAI) playerAI->StartRoutine(playerAI->goToPosition(PlayerAI::playerTeam, playerDestination, 1));
        if (gameMode == 0 && opponentAI && opponentAI->isActiveAndEnabled())
            opponentAI->StartRoutine(opponentAI->goToPosition(OpponentAI::myTeam, AIDestination, 1));
        return;
    }
    auto formationFromRoom = [](const char* key) {
        if (!MatchServices::room) return 0;
        auto v = MatchServices::room->roomProperty(key);
        return v && v->is_number_integer() ? v->get<int>() : 0;
    };
    if (playerAI) {
        if (isOnline) {
            int f = isServer ? formationFromRoom("serverFormation") : formationFromRoom("clientFormation");
            playerAI->StartRoutine(playerAI->changeFormation(PlayerAI::playerTeam, f, kGoalFormationSpeed,
                                                             isServer ? 1.0f : -1.0f));
        } else {
            playerAI->StartRoutine(playerAI->changeFormation(
                PlayerAI::playerTeam, PlayerPrefs::GetInt("PlayerFormation", 0), kGoalFormationSpeed, 1));
        }
    }
    if (gameMode == 1 && playerAI) {
        playerAI->StartRoutine(playerAI->changeFormation(
            PlayerAI::player2Team, PlayerPrefs::GetInt("Player2Formation", 0), kGoalFormationSpeed, -1));
    } else if (isOnline && playerAI) {
        int f = isServer ? formationFromRoom("clientFormation") : formationFromRoom("serverFormation");
        playerAI->StartRoutine(
            playerAI->changeFormation(PlayerAI::player2Team, f, kGoalFormationSpeed, isServer ? -1.0f : 1.0f));
    } else if (opponentAI && opponentAI->isActiveAndEnabled()) {
        // The CPU lines up in a new random formation after every goal.
        int count = static_cast<int>(GlobalGameSettings::Instance().availableFormations.size());
        opponentAI->StartRoutine(opponentAI->changeFormation(Random::Range(0, std::max(1, count)), kGoalFormationSpeed));
    }
}

Routine GlobalGameManager::managePostGoal(std::string goalBy) {
    if (goalHappened) co_return;  // a second entry of the same goal
    goalHappened = true;
    shootHappened = false;
    if (goalBy == "Player") {
        ++playerGoals;
        round = 2;
    } else {
        ++opponentGoals;
        round = 1;
    }
    if (crowdAudio_) {
        if (auto* c = pickRandom(goalSfx)) crowdAudio_->PlayOneShot(*c, 1);
        if (auto* c = pickRandom(goalHappenedSfx)) crowdAudio_->PlayOneShot(*c, 1);
    }

    GameObject* banner = nullptr;
    if (goalPlane) {
        banner = &goalPlane();
        banner->transform().setPosition({kBannerStartX, 0, kBannerZ});
        banner->transform().setEulerAngles({0, 180, 0});
    }
    auto slide = [](GameObject::Ref bannerRef, float fromX, float toX) -> Routine {
        float t = 0;
        while (t < 1) {
            t = std::min(1.0f, t + Time::deltaTime() * kBannerSlideSpeed);
            if (GameObject* b = bannerRef.get())
                b->transform().setPosition({fromX + (toX - fromX) * SmoothStep01(t), 0, kBannerZ});
            if (t < 1) co_await nextFrame();
        }
    };
    GameObject::Ref bannerRef = banner ? banner->ref() : GameObject::Ref{};
    co_await slide(bannerRef, kBannerStartX, 0);
    co_await wait(kGoalBannerHold);
    co_await slide(bannerRef, 0, -kBannerStartX);
    if (banner) {
        StartRoutine([](GameObject::Ref b) -> Routine {
            co_await wait(kGoalBannerLinger);
            if (GameObject* go = b.get()) GameObject::Destroy(go);
        }(bannerRef));
    }

    if (isPenaltyKick && MatchServices::penalties) MatchServices::penalties->updateResultArray(goalBy, true);
    moveTeamsBackAfterGoal();

    setBallTrailVisible(false);
    stopBallAt(isPenaltyKick ? penaltyKickBallPosition : ballStartingPosition);
    co_await wait(1);
    setBallTrailVisible(true);
    co_await wait(2);

    if (playerGoals > goalLimit || opponentGoals > goalLimit || goldenGoal) preGameFinish();
    goalHappened = false;
    roundTurnManager();
    playSfx(startWistle);
}

Routine GlobalGameManager::playCrowdChants() {
    if (!canPlayCrowdChants) co_return;
    canPlayCrowdChants = false;
    if (crowdAudio_)
        if (auto* c = pickRandom(crowdChants)) crowdAudio_->PlayOneShot(*c, 1);
    co_await wait(static_cast<float>(Random::Range(15, 35)));
    canPlayCrowdChants = true;
}

Routine GlobalGameManager::EnableCrazyMoveForAI(float delay) {
    co_await wait(delay);
    OpponentAI::canPerformCrazyMove = true;
}

void GlobalGameManager::setRoundChanged() {
    if (!MatchServices::room || !MatchServices::room->isConnected()) return;
    MatchServices::room->raiseEvent(turnChange_evCode, nlohmann::json{{"round", round}});
}

void GlobalGameManager::sendPostShootEvent(const std::string& shootBy) {
    if (!MatchServices::room || !MatchServices::room->isConnected()) return;
    MatchServices::room->raiseEvent(postShoot_evCode, nlohmann::json{{"shootBy", shootBy}});
}
