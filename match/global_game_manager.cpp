// Match controller and rules: launch settings, static state, modes and the clock.
#include "match/global_game_manager.h"

#include <fmt/format.h>

#include <cmath>

#include "catalogue/global_game_settings.h"
#include "match/ball_trail.h"
#include "match/match_scene_names.h"
#include "match/opponent_ai.h"
#include "match/player_controller.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/automation/script_runner.h"
#include "platform/automation/state_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/log/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/world_renderers.h"
#include "platform/ui/selectable.h"

using namespace pf;

void GlobalGameManager::checkIfIsLeague() {
    if (PlayerPrefs::HasKey("is-league")) {
        isLeague = PlayerPrefs::GetInt("is-league", 0) == 1;
        log::infof("is league match: {}", isLeague);
        PlayerPrefs::DeleteKey("is-league");
    }
}

void GlobalGameManager::checkIfIsCup() {
    if (PlayerPrefs::HasKey("is-cup")) {
        isCup = PlayerPrefs::GetInt("is-cup", 0) == 1;
        log::infof("is cup match: {}", isCup);
        PlayerPrefs::DeleteKey("is-cup");
    }
}

void GlobalGameManager::checkIfDrawAllowed() {
    drawAllowed = PlayerPrefs::GetInt("draw-allowed", 1) == 1;
    PlayerPrefs::DeleteKey("draw-allowed");
}

bool GlobalGameManager::crazyMode() const { return PlayerPrefs::GetInt("IsCrazyMode", 0) == 1; }

void GlobalGameManager::Awake() {
    audio_ = gameObject().GetComponent<AudioSource>();
    if (!audio_) audio_ = &gameObject().AddComponent<AudioSource>();

    // 1. Competition flags, read once and deleted so the next friendly is a friendly.
    opponentDisconnected = false;
    checkIfIsLeague();
    checkIfIsCup();
    checkIfDrawAllowed();

    // 2. Static state.
    goalHappened = shootHappened = gameIsFinished = false;
    round = 1;
    playerGoals = opponentGoals = 0;
    seconds = minutes = 0;
    canPlayCrowdChants = true;
    player1Name = "Player_1";
    player2Name = "Player_2";
    cpuName = "CPU";
    playerPasses = playerShoots = playerShootToGate = 0;
    opponentPasses = opponentShoots = opponentShootToGate = 0;
    timeStepToAdvanceRound = 4.5f;
    goldenGoal = false;

    // 3. Stadium and ring come from the store once it exists; "default" keeps the scene's own.
    std::string stadium = PlayerPrefs::GetString("selected_stadium", "default");
    if (stadium != "default" && MatchServices::placeStadium) {
        if (MatchServices::placeStadium(stadium) && defaultStadium) defaultStadium->SetActive(false);
    }
    ring = nullptr;
    std::string ringId = PlayerPrefs::GetString("selected_ring", "default");
    if (ringId != "default" && MatchServices::findRing) ring = MatchServices::findRing(ringId);

    // 4. Penalty mode.
    isPenaltyKick = PlayerPrefs::GetInt("IsPenalty", 0) == 1 || SceneManager::ActiveSceneName() == kPenaltyScene;
    if (MatchServices::penalties) MatchServices::penalties->setDestinationForPenaltyMode();

    // 5. End-of-match panels start hidden.
    if (gameStatusPlane) gameStatusPlane->SetActive(false);
    if (continueTournamentBtn) continueTournamentBtn->SetActive(false);
    if (summaryBtn) summaryBtn->SetActive(false);

    // 6. Clock. A "GameTime" outside 0..5 leaves the timer unset.
    int gameTime = PlayerPrefs::GetInt("GameTime", 0);
    auto& settings = GlobalGameSettings::Instance();
    if (gameTime >= 0 && gameTime <= 5 && gameTime < static_cast<int>(settings.availableTimes.size()))
        gameTimer = static_cast<float>(settings.availableTimes[static_cast<size_t>(gameTime)].timeValue);
    p1ShootTime = p2ShootTime = 5;
    duration = gameTime;

    // 7. Shot clock bars start full.
    if (!isPenaltyKick) {
        if (p1TimeBar) p1TimeBarInitScale = p1TimeBarCurrentScale = p1TimeBar->transform().localScale().x;
        if (p2TimeBar) p2TimeBarInitScale = p2TimeBarCurrentScale = p2TimeBar->transform().localScale().x;
        if (p1TimeBar) p1TimeBar->transform().setLocalScale({1, 1, 1});
        if (p2TimeBar) p2TimeBar->transform().setLocalScale({1, 1, 1});
    }

    // 8. Mode.
    gameMode = PlayerPrefs::GetInt("GameMode", 0);
    playerAI_ = GameObject::FindWithTag("playerAI");
    opponentAI_ = GameObject::FindWithTag("opponentAI");
    ball_ = GameObject::FindWithTag("ball");
    ballStartingPosition = {0, -0.81f, -0.7f};
    manageGameModes();

    // 9. Online and fake online play on the online timer.
    isFakeOnlineMode = PlayerPrefs::GetInt("IsFakeOnlineWithBot", 0) == 1;
    if (isOnline || isFakeOnlineMode) gameTimer = static_cast<float>(settings.onlineModeTimer);

    // 10. No pause button online.
    if (GameObject* pause = GameObject::Find("PauseBtn"); pause && isOnline)
        if (auto* b = pause->GetComponent<Button>()) b->interactable = false;
    if (isOnline) p1ShootTime = p2ShootTime = 5;
    p1ShootInitTime = p1ShootTime;
    p2ShootInitTime = p2ShootTime;

    // 11-12. Online: the host keeps the timer in the room and names follow the seats.
    if (isOnline && MatchServices::room) {
        if (isServer) MatchServices::room->setRoomProperty("gameTimer", gameTimer);
        if (MatchServices::room->isMasterClient()) {
            myShootTurn = true;
            player1Name = MatchServices::room->localNickname();
            player2Name = MatchServices::room->otherNickname();
        } else {
            myShootTurn = false;
            player2Name = MatchServices::room->localNickname();
            player1Name = MatchServices::room->otherNickname();
        }
    }

    // 13. Fake online names.
    if (isFakeOnlineMode) {
        player1Name = PlayerPrefs::GetString("FakeP1_Name", "Player_XXX");
        player2Name = cpuName = PlayerPrefs::GetString("FakeBot_Name", "FAKE_BOT");
    }

    // 14. Crazy mode: flicks play out for half a second.
    if (crazyMode()) timeStepToAdvanceRound = 0.5f;

    // 15. Test buttons.
    auto bind = [](GameObject* go, std::function<void()> fn) {
        if (!go) return;
        if (auto* b = go->GetComponent<Button>()) b->onClick.AddListener(std::move(fn));
    };
    bind(endButton, [this] { onEndButton(); });
    bind(addGoalPlayerButton, [this] { onAddGoalPlayer(); });
    bind(addGoalOpponentButton, [this] { onAddGoalOpponent(); });

    StateRegistry::Register("match", [this] { return stateSnapshot(); });
    registerAutomationCommands();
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
            gm->StartRoutine(gm->managePostGoal(args[1] == "A" ? "Player" : "Opponent"));
            return "";
        }
        return "usage: match end | match goal A|B";
    });
}

void GlobalGameManager::Start() {
    crowdAudio_ = &gameObject().AddComponent<AudioSource>();
}

void GlobalGameManager::OnDestroy() { StateRegistry::Unregister("match"); }

void GlobalGameManager::manageGameModes() {
    if (gameMode == 0) {
        for (GameObject* u : GameObject::FindGameObjectsWithTag("Player_2")) u->SetActive(false);
        if (!isPenaltyKick && p2FormationButton) p2FormationButton->SetActive(false);
    } else if (gameMode == 1 || gameMode == 3) {
        for (GameObject* u : GameObject::FindGameObjectsWithTag("Opponent")) u->SetActive(false);
        if (opponentAI_) opponentAI_->SetActive(false);
    }
    if (gameMode == 3) {
        isGameReady = false;
        isOnline = true;
        if (MatchServices::room && MatchServices::room->isMasterClient()) {
            isServer = true;
            round = 1;
        } else {
            round = 2;
        }
    }
}

void GlobalGameManager::Update() {
    // The first turn opens once every component of the scene has started.
    if (!gameStarted_) {
        gameStarted_ = true;
        StartRoutine(startGame());
    }
    if (!gameIsFinished) {
        manageGameStatus();
        if (isGameReady && !isPenaltyKick) updateTimeBars();
    }
    if (canPlayCrowdChants) StartRoutine(playCrowdChants());
}

void GlobalGameManager::manageGameStatus() {
    if (isGameReady) {
        gameTimer -= Time::deltaTime();
        int c = static_cast<int>(std::ceil(gameTimer));
        seconds = c % 60;
        minutes = c / 60;
    }
    if (isPenaltyKick) {
        seconds = 0;
        minutes = 90;
    }
    if (seconds == 0 && minutes == 0 && isGameReady && !goldenGoal) {
        log::infof("Draw Allowed {}", drawAllowed);
        if (drawAllowed) {
            preGameFinish();
        } else if (playerGoals == opponentGoals) {
            goldenGoal = true;
        } else {
            preGameFinish();
        }
    }
    remainingTime = goldenGoal ? "G G" : fmt::format("{:02} : {:02}", minutes, seconds);
    if (timeText) timeText->text = remainingTime;

    bool guest = isOnline && !isServer;
    if (playerScoreText) playerScoreText->text = std::to_string(guest ? opponentGoals : playerGoals);
    if (opponentScoreText) opponentScoreText->text = std::to_string(guest ? playerGoals : opponentGoals);

    if (playerNameText && opponentNameText) {
        if (gameMode == 0) {
            playerNameText->text = player1Name;
            opponentNameText->text = cpuName;
        } else if (gameMode == 1 || gameMode == 3) {
            playerNameText->text = player1Name;
            opponentNameText->text = player2Name;
        }
    }
}

void GlobalGameManager::PauseGame() {
    savedTimeScale = Time::timeScale();
    Time::setTimeScale(0);
    AudioListener::setVolume(0);
    isPaused = true;
}

void GlobalGameManager::UnPauseGame() {
    Time::setTimeScale(savedTimeScale);
    isPaused = false;
    if (MatchServices::reapplySoundSetting) MatchServices::reapplySoundSetting();
    else AudioListener::setVolume(PlayerPrefs::GetInt("Mute", 0) == 1 ? 0.0f : 1.0f);
}

void GlobalGameManager::onEndButton() { gameTimer = 0.5f; }
void GlobalGameManager::onAddGoalPlayer() { ++playerGoals; }
void GlobalGameManager::onAddGoalOpponent() { ++opponentGoals; }

void GlobalGameManager::playSfx(const std::shared_ptr<AudioClip>& clip) {
    if (!audio_ || !clip) return;
    audio_->clip = clip;
    if (!audio_->isPlaying()) audio_->Play();
}

void GlobalGameManager::setBallTrailVisible(bool visible) {
    if (!ball_) return;
    if (auto* trail = ball_->GetComponent<BallTrail>()) trail->setEmitting(visible);
}

void GlobalGameManager::stopBallAt(const Vector3& position) {
    if (!ball_) return;
    if (auto* body = ball_->GetComponent<Rigidbody>()) {
        body->setVelocity({});
        body->setAngularVelocity({});
    }
    ball_->transform().setPosition(position);
}

nlohmann::json GlobalGameManager::stateSnapshot() const {
    nlohmann::json j;
    j["player1Name"] = player1Name;
    j["player2Name"] = player2Name;
    j["cpuName"] = cpuName;
    j["gameMode"] = gameMode;
    j["isPenaltyKick"] = isPenaltyKick;
    j["round"] = round;
    j["maxDistance"] = maxDistance;
    j["playersTurn"] = playersTurn;
    j["opponentsTurn"] = opponentsTurn;
    j["timeStepToAdvanceRound"] = timeStepToAdvanceRound;
    j["goalHappened"] = goalHappened;
    j["shootHappened"] = shootHappened;
    j["gameIsFinished"] = gameIsFinished;
    j["goalLimit"] = goalLimit;
    j["gameTimer"] = gameTimer;
    j["remainingTime"] = remainingTime;
    j["playerGoals"] = playerGoals;
    j["opponentGoals"] = opponentGoals;
    j["playerPasses"] = playerPasses;
    j["playerShoots"] = playerShoots;
    j["playerShootToGate"] = playerShootToGate;
    j["opponentPasses"] = opponentPasses;
    j["opponentShoots"] = opponentShoots;
    j["opponentShootToGate"] = opponentShootToGate;
    j["goldenGoal"] = goldenGoal;
    j["drawAllowed"] = drawAllowed;
    j["isLeague"] = isLeague;
    j["isCup"] = isCup;
    j["isGameReady"] = isGameReady;
    j["isOnline"] = isOnline;
    j["myShootTurn"] = myShootTurn;
    j["adSeen"] = adSeen;
    j["p1TimeBarCurrentScale"] = p1TimeBarCurrentScale;
    j["p2TimeBarCurrentScale"] = p2TimeBarCurrentScale;
    j["seconds"] = seconds;
    j["minutes"] = minutes;
    j["playerController::canShoot"] = playerController::canShoot;
    j["OpponentAI::opponentCanShoot"] = OpponentAI::opponentCanShoot;
    if (ball_) {
        Vector3 p = ball_->transform().position();
        j["ballPosition"] = {p.x, p.y, p.z};
        Vector3 v = ball_->GetComponent<Rigidbody>() ? ball_->GetComponent<Rigidbody>()->velocity() : Vector3{};
        j["ballVelocity"] = {v.x, v.y, v.z};
    }
    return j;
}

void GlobalGameManager::describe(nlohmann::json& out) const { out["remainingTime"] = remainingTime; }
