#pragma once
// The one controller of a match: launch settings, static match state, clock, turn cycle,
// goal sequence and the end of the match. Found through the tag "GameController".
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "match/match_collaborators.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace pf {
class AudioClip;
class AudioSource;
class GameObject;
class WorldText;
}  // namespace pf

struct Ring;
namespace pf { class Texture; }

class GlobalGameManager : public pf::Component {
public:
    // ---- Static match state: survives scene changes, reset when a match scene starts.
    static inline std::string player1Name = "Player_1", player2Name = "Player_2", cpuName = "CPU";
    static inline pf::Vector3 penaltyKickStartPosition{0, -1, -0.5f};
    static inline pf::Vector3 penaltyKickGKPosition{13, -1, -0.5f};
    static inline pf::Vector3 penaltyKickBallPosition{5, -1, -0.5f};
    static inline pf::Vector3 playerDestination, AIDestination;
    static inline int gameMode = 0;
    static inline bool isPenaltyKick = false;
    static inline int round = 1;
    static inline float maxDistance = 3;
    static inline bool playersTurn = true, opponentsTurn = false;
    static inline float timeStepToAdvanceRound = 4.5f;
    static inline bool goalHappened = false, shootHappened = false, gameIsFinished = false;
    static inline int goalLimit = 100;
    static inline float gameTimer = 0;
    static inline int playerGoals = 0, opponentGoals = 0;
    static inline int playerPasses = 0, playerShoots = 0, playerShootToGate = 0;
    static inline int opponentPasses = 0, opponentShoots = 0, opponentShootToGate = 0;
    static inline std::shared_ptr<Ring> ring;

    // ---- Instance fields that carry rules.
    bool goldenGoal = false;
    bool drawAllowed = true;
    bool isLeague = false, isCup = false;
    int duration = 0;
    bool isOnline = false, isServer = false;
    bool myShootTurn = false;
    bool isGameReady = true;
    bool adSeen = false;
    bool isFakeOnlineMode = false;
    bool opponentDisconnected = false, disconnectedRelay = false;
    uint8_t postShoot_evCode = 6, turnChange_evCode = 7;
    float p1ShootTime = 5, p2ShootTime = 5, p1ShootInitTime = 5, p2ShootInitTime = 5;
    float p1TimeBarInitScale = 1, p2TimeBarInitScale = 1;
    float p1TimeBarCurrentScale = 1, p2TimeBarCurrentScale = 1;
    std::string remainingTime = "00 : 00";
    int seconds = 0, minutes = 0;
    pf::Vector3 ballStartingPosition{0, -0.81f, -0.7f};
    bool canPlayCrowdChants = true;
    bool isPaused = false;
    float savedTimeScale = 1;

    // ---- Scene references (set by the scene builder).
    pf::WorldText* timeText = nullptr;
    pf::WorldText* playerScoreText = nullptr;
    pf::WorldText* opponentScoreText = nullptr;
    pf::WorldText* playerNameText = nullptr;
    pf::WorldText* opponentNameText = nullptr;
    pf::GameObject* p1TimeBar = nullptr;
    pf::GameObject* p2TimeBar = nullptr;
    pf::GameObject* p1FormationButton = nullptr;
    pf::GameObject* p2FormationButton = nullptr;
    std::function<pf::GameObject&()> goalPlane;  // builds the banner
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

    // ---- Match controller and rules.
    void checkIfIsLeague();
    void checkIfIsCup();
    void checkIfDrawAllowed();
    void manageGameModes();
    void manageGameStatus();
    int getPlayerAGoal() const { return playerGoals; }
    int getPlayerBGoal() const { return opponentGoals; }
    const std::string& getTime() const { return remainingTime; }
    void PauseGame();
    void UnPauseGame();
    void onEndButton();
    void onAddGoalPlayer();
    void onAddGoalOpponent();
    void playSfx(const std::shared_ptr<pf::AudioClip>& clip);

    // ---- Turn cycle and shot clock.
    pf::Routine startGame();
    void roundTurnManager();
    void setNewRound(int n);
    void updateTimeBars();
    void drainTimeBar(bool isPlayer1);
    void fillTimeBar(int n);
    pf::Routine managePostShoot(std::string shootBy);
    pf::Routine managePostGoal(std::string goalBy);
    pf::Routine playCrowdChants();
    pf::Routine EnableCrazyMoveForAI(float delay);
    void setRoundChanged();
    void sendPostShootEvent(const std::string& shootBy);

    // ---- End of the match.
    void preGameFinish();
    void addMinute();
    void manageGameFinishState();
    pf::Routine showAds(float sec);
    void AddCoin(int n);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void describe(nlohmann::json& out) const override;

    // The snapshot published as "match" for the automation.
    nlohmann::json stateSnapshot() const;
    bool crazyMode() const;

private:
    void registerAutomationCommands();
    void setBallTrailVisible(bool visible);
    void stopBallAt(const pf::Vector3& position);
    void moveTeamsBackAfterGoal();
    void resetPenaltyKickers();

    pf::AudioSource* audio_ = nullptr;
    pf::AudioSource* crowdAudio_ = nullptr;
    bool gameStarted_ = false;
    pf::GameObject* playerAI_ = nullptr;
    pf::GameObject* opponentAI_ = nullptr;
    pf::GameObject* ball_ = nullptr;
};
