// Match controller: launch and reset, the parts of the rules, the automation's view of a match.
#include "match/global_game_manager.h"

#include <nlohmann/json.hpp>

#include "catalogue/global_game_settings.h"
#include "match/online_messages.h"
#include "match/online_result.h"
#include "platform/log/log.h"
#include "match/opponent_ai.h"
#include "match/player_ai.h"
#include "platform/audio/audio_source.h"
#include "platform/automation/script_runner.h"
#include "platform/automation/state_registry.h"
#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/selectable.h"

using namespace pf;

void GlobalGameManager::Awake() {
    audio_ = gameObject().GetComponent<AudioSource>();
    if (!audio_) audio_ = &gameObject().AddComponent<AudioSource>();
    match_ = &MatchContext::require();
    clock_ = std::make_unique<MatchClock>(*match_, *this);
    turns_ = std::make_unique<TurnCycle>(*match_, *this);
    goals_ = std::make_unique<GoalSequence>(*match_, *this, *turns_, *clock_);
    launch();
    StateRegistry::Register("match", [this] { return stateSnapshot(); });
    registerAutomationCommands();
}

// When the match scene starts, before any other match component runs its first frame.
void GlobalGameManager::launch() {
    MatchContext& m = *match_;
    const MatchSettings& settings = m.settings;
    const MatchServices& services = m.services();
    MatchScene& scene = m.scene;

    // 1-2. A new match: every piece of state back to its start, the read-once flags applied.
    m.state.reset();
    MatchState& s = m.state;
    s.isLeague = settings.isLeague;
    s.isCup = settings.isCup;
    s.drawAllowed = settings.drawAllowed;
    s.playerFormation = settings.playerFormation;
    s.player2Formation = settings.player2Formation;
    s.opponentFormation = settings.opponentFormation;
    // Read once: the pitch look has been chosen from it, and a later friendly must not be a
    // ladder match.
    PlayerPrefs::DeleteKey(launch_keys::kIsTournament);

    // 3. Stadium and ring come from the store once it exists; "default" keeps the scene's own.
    if (settings.selectedStadium != "default" && services.placeStadium) {
        if (services.placeStadium(settings.selectedStadium) && scene.defaultStadium)
            scene.defaultStadium->SetActive(false);
    }
    if (settings.selectedRing != "default" && services.findRing) s.ring = services.findRing(settings.selectedRing);

    // 4. Penalty mode.
    s.isPenaltyKick = settings.isPenalty;
    setDestinationForPenaltyMode();

    // 5. End-of-match panels start hidden.
    if (scene.gameStatusPlane) scene.gameStatusPlane->SetActive(false);
    if (scene.continueTournamentBtn) scene.continueTournamentBtn->SetActive(false);
    if (scene.summaryBtn) scene.summaryBtn->SetActive(false);

    // 6. Clock. A "GameTime" outside 0..5 leaves the timer unset.
    const auto& catalogue = GlobalGameSettings::Instance();
    const int gameTime = settings.gameTime;
    if (gameTime >= 0 && gameTime <= 5 && gameTime < static_cast<int>(catalogue.availableTimes.size()))
        s.gameTimer = static_cast<float>(catalogue.availableTimes[static_cast<size_t>(gameTime)].timeValue);
    s.p1ShootTime = s.p2ShootTime = 5;
    s.duration = gameTime;

    // 7. Shot clock bars start full.
    if (!s.isPenaltyKick) {
        if (scene.p1TimeBar) s.p1TimeBarInitScale = s.p1TimeBarCurrentScale = scene.p1TimeBar->transform().localScale().x;
        if (scene.p2TimeBar) s.p2TimeBarInitScale = s.p2TimeBarCurrentScale = scene.p2TimeBar->transform().localScale().x;
        if (scene.p1TimeBar) scene.p1TimeBar->transform().setLocalScale({1, 1, 1});
        if (scene.p2TimeBar) scene.p2TimeBar->transform().setLocalScale({1, 1, 1});
    }

    // 8. Mode.
    s.gameMode = settings.gameMode;
    scene.playerAI = GameObject::FindWithTag("playerAI");
    scene.opponentAI = GameObject::FindWithTag("opponentAI");
    scene.ball = GameObject::FindWithTag("ball");
    manageGameModes();

    // 9. Online and fake online play on the online timer.
    s.isFakeOnlineMode = settings.fakeOnlineWithBot;
    if (s.isOnline || s.isFakeOnlineMode) s.gameTimer = static_cast<float>(catalogue.onlineModeTimer);

    // 10. No pause button online.
    if (GameObject* pause = GameObject::Find("PauseBtn"); pause && s.isOnline)
        if (auto* b = pause->GetComponent<Button>()) b->interactable = false;
    if (s.isOnline) s.p1ShootTime = s.p2ShootTime = 5;
    s.p1ShootInitTime = s.p1ShootTime;
    s.p2ShootInitTime = s.p2ShootTime;

    // 11-12. Online: the host keeps the timer in the room and names follow the seats.
    if (MatchRoom* room = services.room; s.isOnline && room) {
        // The time first: the guest starts its clock when it sees "gameTimer".
        if (s.isServer) {
            const double storeTime = room->networkTime();
            room->setRoomProperty("storeTime", storeTime);
            room->setRoomProperty("gameTimer", s.gameTimer);
            room->setRoomProperty("quickTurns", settings.quickTurns ? 1 : 0);
            online_result::setWhistle(m, storeTime, s.gameTimer);
        }
        if (room->isMasterClient()) {
            s.myShootTurn = true;
            s.player1Name = room->localNickname();
            s.player2Name = room->otherNickname();
        } else {
            s.myShootTurn = false;
            s.player2Name = room->localNickname();
            s.player1Name = room->otherNickname();
        }
    }

    // 13. Fake online names.
    if (s.isFakeOnlineMode) {
        s.player1Name = settings.fakeP1Name;
        s.player2Name = s.cpuName = settings.fakeBotName;
    }

    // 14. Crazy mode: flicks play out for half a second.
    if (settings.crazyMode) s.timeStepToAdvanceRound = 0.5f;

    // 15. Test buttons.
    auto bind = [](GameObject* go, std::function<void()> fn) {
        if (!go) return;
        if (auto* b = go->GetComponent<Button>()) b->onClick.AddListener(std::move(fn));
    };
    bind(scene.endButton, [this] { onEndButton(); });
    bind(scene.addGoalPlayerButton, [this] { onAddGoalPlayer(); });
    bind(scene.addGoalOpponentButton, [this] { onAddGoalOpponent(); });
}

void GlobalGameManager::setDestinationForPenaltyMode() {
    if (match_->penalties) match_->penalties->setDestinationForPenaltyMode();
}

void GlobalGameManager::manageGameModes() {
    MatchState& s = state();
    if (s.gameMode == GameMode::AgainstCpu) {
        for (GameObject* u : GameObject::FindGameObjectsWithTag(unit_tags::kPlayer2)) u->SetActive(false);
        if (!s.isPenaltyKick && match_->scene.p2FormationButton) match_->scene.p2FormationButton->SetActive(false);
    } else if (s.gameMode == GameMode::TwoPlayers || s.gameMode == GameMode::Online) {
        for (GameObject* u : GameObject::FindGameObjectsWithTag(unit_tags::kOpponent)) u->SetActive(false);
        if (match_->scene.opponentAI) match_->scene.opponentAI->SetActive(false);
    }
    if (s.gameMode == GameMode::Online) {
        s.isGameReady = false;
        s.isOnline = true;
        if (MatchRoom* room = match_->services().room; room && room->isMasterClient()) {
            s.isServer = true;
            s.round = 1;
        } else {
            s.round = 2;
        }
    }
}

// "match end" is the end button; "match goal A|B" reports a goal as the goal triggers do.
void GlobalGameManager::registerAutomationCommands() {
    ScriptRunner::AddCommand("match", [](const std::vector<std::string>& args) -> std::string {
        GameObject* go = GameObject::FindWithTag("GameController");
        auto* gm = go ? go->GetComponent<GlobalGameManager>() : nullptr;
        if (!gm) return "no match is running";
        if (args.size() == 1 && args[0] == "end") {
            gm->onEndButton();
            return "";
        }
        if (args.size() == 2 && args[0] == "goal" && (args[1] == "A" || args[1] == "B")) {
            gm->StartRoutine(gm->managePostGoal(args[1] == "A" ? Side::A : Side::B));
            return "";
        }
        return "usage: match end | match goal A|B";
    });
}

void GlobalGameManager::Start() { crowdAudio_ = &gameObject().AddComponent<AudioSource>(); }

void GlobalGameManager::OnDestroy() { StateRegistry::Unregister("match"); }

void GlobalGameManager::Update() {
    MatchState& s = state();
    // The first turn opens once every component of the scene has started.
    if (!gameStarted_) {
        gameStarted_ = true;
        StartRoutine(startGame());
    }
    if (!s.gameIsFinished) {
        clock_->manageGameStatus();
        if (s.isGameReady && !s.isPenaltyKick && !match_->online.held) turns_->updateTimeBars();
    }
    if (s.canPlayCrowdChants) StartRoutine(goals_->playCrowdChants());
}

Routine GlobalGameManager::startGame() {
    state().isGameReady = true;
    turns_->roundTurnManager();
    co_await wait(1.5f);
    playSfx(match_->scene.startWistle);
}

void GlobalGameManager::playSfx(const std::shared_ptr<AudioClip>& clip) {
    if (!audio_ || !clip) return;
    audio_->clip = clip;
    if (!audio_->isPlaying()) audio_->Play();
}

void GlobalGameManager::playCrowdClip(const std::shared_ptr<AudioClip>& clip) {
    if (crowdAudio_ && clip) crowdAudio_->PlayOneShot(clip, 1);
}

nlohmann::json GlobalGameManager::stateSnapshot() const {
    const MatchState& s = state();
    nlohmann::json j;
    j["player1Name"] = s.player1Name;
    j["player2Name"] = s.player2Name;
    j["cpuName"] = s.cpuName;
    j["gameMode"] = storedGameMode(s.gameMode);
    j["isPenaltyKick"] = s.isPenaltyKick;
    j["round"] = s.round;
    j["maxDistance"] = s.maxDistance;
    j["playersTurn"] = s.playersTurn;
    j["opponentsTurn"] = s.opponentsTurn;
    j["timeStepToAdvanceRound"] = s.timeStepToAdvanceRound;
    j["goalHappened"] = s.goalHappened;
    j["shootHappened"] = s.shootHappened;
    j["gameIsFinished"] = s.gameIsFinished;
    j["resultRecorded"] = s.resultRecorded;
    j["goalLimit"] = s.goalLimit;
    j["gameTimer"] = s.gameTimer;
    j["remainingTime"] = s.remainingTime;
    j["playerGoals"] = s.playerGoals;
    j["opponentGoals"] = s.opponentGoals;
    j["playerPasses"] = s.playerPasses;
    j["playerShoots"] = s.playerShoots;
    j["playerShootToGate"] = s.playerShootToGate;
    j["opponentPasses"] = s.opponentPasses;
    j["opponentShoots"] = s.opponentShoots;
    j["opponentShootToGate"] = s.opponentShootToGate;
    j["goldenGoal"] = s.goldenGoal;
    j["drawAllowed"] = s.drawAllowed;
    j["isLeague"] = s.isLeague;
    j["isCup"] = s.isCup;
    j["isTournament"] = match_->settings.isTournament;
    j["isGameReady"] = s.isGameReady;
    j["isOnline"] = s.isOnline;
    j["myShootTurn"] = s.myShootTurn;
    j["isServer"] = s.isServer;
    j["isFakeOnlineMode"] = s.isFakeOnlineMode;
    j["opponentDisconnected"] = s.opponentDisconnected;
    j["opponentForfeited"] = s.opponentForfeited;
    j["disconnectedRelay"] = s.disconnectedRelay;
    j["adSeen"] = s.adSeen;
    j["p1TimeBarCurrentScale"] = s.p1TimeBarCurrentScale;
    j["p2TimeBarCurrentScale"] = s.p2TimeBarCurrentScale;
    j["seconds"] = s.seconds;
    j["minutes"] = s.minutes;
    // The permissions keep the names they were published under.
    j["playerController::canShoot"] = s.canShoot;
    j["OpponentAI::opponentCanShoot"] = s.opponentCanShoot;
    // The teams as this device dresses them (0: not drawn yet).
    auto* playerAI = match_->scene.playerAI ? match_->scene.playerAI->GetComponent<PlayerAI>() : nullptr;
    auto* cpu = match_->scene.opponentAI ? match_->scene.opponentAI->GetComponent<OpponentAI>() : nullptr;
    j["playerATeamId"] = playerAI ? playerAI->playerATeamId : 0;
    j["playerBTeamId"] = s.gameMode == GameMode::AgainstCpu ? (cpu ? cpu->oppTeamId : 0)
                                                            : (playerAI ? playerAI->playerBTeamId : 0);
    if (GameObject* ball = match_->scene.ball) {
        Vector3 p = ball->transform().position();
        j["ballPosition"] = {p.x, p.y, p.z};
        auto* body = ball->GetComponent<Rigidbody>();
        Vector3 v = body ? body->velocity() : Vector3{};
        j["ballVelocity"] = {v.x, v.y, v.z};
    }
    return j;
}

void GlobalGameManager::describe(nlohmann::json& out) const { out["remainingTime"] = state().remainingTime; }

// ---- the other device ---------------------------------------------------------------------------

void GlobalGameManager::onOnlineClockStart(float hostGameTimer, double storeTime, double networkTimeNow) {
    MatchState& s = state();
    if (!s.isOnline || s.gameIsFinished) return;
    online_result::setWhistle(*match_, storeTime, hostGameTimer);
    if (!s.isServer) s.gameTimer = clockFromRoom(hostGameTimer, storeTime, networkTimeNow);
}

void GlobalGameManager::onPostShootMessage() {
    // A snapshot left from an earlier shot must not stand in for this one's.
    match_->online.pendingSnapshot.reset();
    StartRoutine(managePostShoot(Side::B));
}

void GlobalGameManager::onGoalMessage(const std::string& scorerAsSent) {
    ++match_->online.goalsReceived;
    const Side scorer = scorerAsSent == unit_tags::kPlayer ? Side::B : Side::A;
    if (online_result::countLateGoal(*match_, scorer == Side::A)) return;
    StartRoutine(managePostGoal(scorer));
}

void GlobalGameManager::onOtherPlayerLeft() {
    MatchRoom* room = match_->services().room;
    online_result::opponentGone(*match_, room ? room->networkTime() : 0);
}

void GlobalGameManager::onConnectionLost() {
    MatchState& s = state();
    // The device leaves by itself after the final whistle; that is no lost connection.
    if (s.gameIsFinished) return;
    log::info("Disconnected from relay");
    s.disconnectedRelay = true;
    s.gameTimer = 0;
}
