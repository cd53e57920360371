// The goal sequence and the crowd's chants.
#include "match/goal_sequence.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "catalogue/global_game_settings.h"
#include "match/global_game_manager.h"
#include "match/opponent_ai.h"
#include "match/player_ai.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/time.h"

using namespace pf;

namespace {
constexpr float kBannerStartX = 30;
constexpr float kBannerZ = -2;
constexpr float kBannerSlideSpeed = 2;  // the slide takes half a second
constexpr float kGoalBannerHold = 0.75f;
constexpr float kGoalBannerLinger = 1.5f;
constexpr float kGoalFormationSpeed = 0.6f;

// Null for an empty list. The upper bound passed to Range is left out of the draw, so three items
// give an index from 0 to 2.
template <class T>
std::shared_ptr<T> pickRandom(const std::vector<std::shared_ptr<T>>& items) {
    if (items.empty()) return nullptr;
    return items[static_cast<size_t>(Random::Range(0, static_cast<int>(items.size())))];
}
}  // namespace

// Only starts the moves, each as a coroutine on the AI component concerned, and returns at once;
// managePostGoal's own waits give them time to play out.
void GoalSequence::moveTeamsBackAfterGoal() {
    MatchState& s = m_.state;
    MatchTeams& teams = m_.teams;
    auto* playerAI = m_.scene.playerAI ? m_.scene.playerAI->GetComponent<PlayerAI>() : nullptr;
    auto* opponentAI = m_.scene.opponentAI ? m_.scene.opponentAI->GetComponent<OpponentAI>() : nullptr;
    if (s.isPenaltyKick) {
        // Must come before the two moves, which take this kick's spots from the state.
        if (m_.penalties) m_.penalties->setDestinationForPenaltyMode();
        if (playerAI) playerAI->StartRoutine(playerAI->goToPosition(teams.playerTeam, s.playerDestination, 1));
        if (s.gameMode == GameMode::AgainstCpu && opponentAI && opponentAI->isActiveAndEnabled())
            opponentAI->StartRoutine(opponentAI->goToPosition(teams.myTeam, s.AIDestination, 1));
        return;
    }
    MatchRoom* room = m_.services().room;
    // No room, a missing key or a value that is not an integer all give formation 0.
    auto formationFromRoom = [room](const char* key) {
        if (!room) return 0;
        auto v = room->roomProperty(key);
        return v && v->is_number_integer() ? v->get<int>() : 0;
    };
    if (playerAI) {
        if (s.isOnline) {
            // The host's own team reads serverFormation and faces with 1, the client's own team
            // reads clientFormation with -1. The other side's team further down takes the opposite
            // pair, so both devices show the same formations.
            int f = s.isServer ? formationFromRoom("serverFormation") : formationFromRoom("clientFormation");
            playerAI->StartRoutine(
                playerAI->changeFormation(teams.playerTeam, f, kGoalFormationSpeed, s.isServer ? 1.0f : -1.0f));
        } else {
            playerAI->StartRoutine(playerAI->changeFormation(teams.playerTeam, s.playerFormation, kGoalFormationSpeed, 1));
        }
    }
    if (s.gameMode == GameMode::TwoPlayers && playerAI) {
        playerAI->StartRoutine(playerAI->changeFormation(teams.player2Team, s.player2Formation, kGoalFormationSpeed, -1));
    } else if (s.isOnline && playerAI) {
        int f = s.isServer ? formationFromRoom("clientFormation") : formationFromRoom("serverFormation");
        playerAI->StartRoutine(
            playerAI->changeFormation(teams.player2Team, f, kGoalFormationSpeed, s.isServer ? -1.0f : 1.0f));
    } else if (opponentAI && opponentAI->isActiveAndEnabled()) {
        // The CPU lines up in a new random formation after every goal.
        int count = static_cast<int>(GlobalGameSettings::Instance().availableFormations.size());
        // The max keeps the range from being empty: with no formations listed the draw is still 0.
        opponentAI->StartRoutine(opponentAI->changeFormation(Random::Range(0, std::max(1, count)), kGoalFormationSpeed));
    }
}

// Runs as one long coroutine with goalHappened held true from the first step to the last. The two
// slides of 0.5 s, the hold of 0.75 s and the waits of 1 s and 2 s make about 4.75 s, during which
// another call for a goal returns at once.
Routine GoalSequence::managePostGoal(Side goalBy) {
    MatchState& s = m_.state;
    MatchScene& scene = m_.scene;
    // A second entry of the same goal, or a ball that rolls in after the whistle.
    if (s.goalHappened || s.gameIsFinished) co_return;
    s.goalHappened = true;
    s.shootHappened = false;
    if (goalBy == Side::A) {
        ++s.playerGoals;
        // The round is chosen here but only acted on by roundTurnManager at the end: 2 after a
        // goal by side A, 1 after a goal by side B, so the side that conceded plays next.
        s.round = 2;
    } else {
        ++s.opponentGoals;
        s.round = 1;
    }
    gm_.playCrowdClip(pickRandom(scene.goalSfx));
    gm_.playCrowdClip(pickRandom(scene.goalHappenedSfx));

    GameObject* banner = nullptr;
    if (scene.goalPlane) {
        banner = &scene.goalPlane();
        banner->transform().setPosition({kBannerStartX, 0, kBannerZ});
        banner->transform().setEulerAngles({0, 180, 0});
    }
    // Captures nothing and takes the reference by value, so everything it needs lives in its own
    // coroutine frame across the suspensions. Without a banner it still runs its full time, which
    // keeps the length of the sequence the same.
    auto slide = [](GameObject::Ref bannerRef, float fromX, float toX) -> Routine {
        float t = 0;
        while (t < 1) {
            // Capped at 1 so the last step lands exactly on toX. At 0.1 s a frame t grows by 0.2,
            // which gives five steps.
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
        // A separate coroutine on the controller, so the banner's last 1.5 s do not hold up the
        // formations and the next turn.
        gm_.StartRoutine([](GameObject::Ref b) -> Routine {
            co_await wait(kGoalBannerLinger);
            if (GameObject* go = b.get()) GameObject::Destroy(go);
        }(bannerRef));
    }

    if (s.isPenaltyKick && m_.penalties) m_.penalties->updateResultArray(goalBy, true);
    moveTeamsBackAfterGoal();

    // Hidden before the ball is put on its spot, or the jump would draw a streak across the pitch;
    // it returns a second later, when the ball has settled.
    turns_.setBallTrailVisible(false);
    turns_.stopBallAt(s.isPenaltyKick ? s.penaltyKickBallPosition : s.ballStartingPosition);
    co_await wait(1);
    turns_.setBallTrailVisible(true);
    co_await wait(2);

    // The limit itself does not end the match, only passing it: with goalLimit 4 the fifth goal
    // does. With goldenGoal set, any goal ends it.
    if (s.playerGoals > s.goalLimit || s.opponentGoals > s.goalLimit || s.goldenGoal) clock_.preGameFinish();
    s.goalHappened = false;
    turns_.roundTurnManager();
    // The goal that ended the match is followed by the final whistle, not a kick-off.
    if (!s.gameIsFinished) gm_.playSfx(scene.startWistle);
}

// The flag in the state acts as a gate. One call closes it for 15 to 34 whole seconds, and calls
// made meanwhile return without a sound, so this can be called as often as the caller likes.
Routine GoalSequence::playCrowdChants() {
    MatchState& s = m_.state;
    if (!s.canPlayCrowdChants) co_return;
    s.canPlayCrowdChants = false;
    gm_.playCrowdClip(pickRandom(m_.scene.crowdChants));
    co_await wait(static_cast<float>(Random::Range(15, 35)));
    s.canPlayCrowdChants = true;
}
