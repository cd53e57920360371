#pragma once
// The state of one match: clock, turn, score, counters, phase flags and shooting permissions.
// One value per match scene, owned by its MatchContext; reset() is the one way back to a new match.
#include <memory>
#include <string>

#include "match/match_types.h"
#include "platform/core/math.h"

struct Ring;

struct MatchState {
    // Names shown beside the score.
    std::string player1Name = "Player_1", player2Name = "Player_2", cpuName = "CPU";
    // Penalty spots: the kicker, the keeper, the ball; and this kick's spots of side A and B.
    pf::Vector3 penaltyKickStartPosition{0, -1, -0.5f};
    pf::Vector3 penaltyKickGKPosition{13, -1, -0.5f};
    pf::Vector3 penaltyKickBallPosition{5, -1, -0.5f};
    pf::Vector3 playerDestination, AIDestination;
    GameMode gameMode = GameMode::AgainstCpu;
    bool isPenaltyKick = false;
    int round = 1;           // odd: side A to play
    static constexpr float kMaxDistance = 3;
    float maxDistance = kMaxDistance;  // world units of drag that count for power
    bool playersTurn = true, opponentsTurn = false;
    float timeStepToAdvanceRound = 4.5f;  // seconds a flick plays out; 0.5 in crazy mode
    bool goalHappened = false, shootHappened = false, gameIsFinished = false;
    bool resultRecorded = false;  // the end of the match has been recorded; it is final
    int goalLimit = 100;
    float gameTimer = 0;  // seconds of match time left
    int playerGoals = 0, opponentGoals = 0;
    int playerPasses = 0, playerShoots = 0, playerShootToGate = 0;
    int opponentPasses = 0, opponentShoots = 0, opponentShootToGate = 0;
    // The side's last flick was a shot that may still count once as a shot on goal; cleared
    // when it does, by the side's next flick, and when its turn ends.
    bool shotOnGoalPendingA = false, shotOnGoalPendingB = false;
    std::shared_ptr<Ring> ring;  // side A's unit ring; none for "default"

    // Rules of this match.
    bool goldenGoal = false;
    bool drawAllowed = true;
    bool isLeague = false, isCup = false;
    int duration = 0;  // the "GameTime" index
    bool isOnline = false, isServer = false;
    bool myShootTurn = false;
    bool isGameReady = true;
    bool adSeen = false;
    bool isFakeOnlineMode = false;
    bool opponentDisconnected = false, disconnectedRelay = false;
    // Online: the other player went before the final whistle by the shared clock, a win here.
    bool opponentForfeited = false;
    // Shot clock: seconds per turn and the bars' amounts (authored x scale when full).
    float p1ShootTime = 5, p2ShootTime = 5, p1ShootInitTime = 5, p2ShootInitTime = 5;
    float p1TimeBarInitScale = 1, p2TimeBarInitScale = 1;
    float p1TimeBarCurrentScale = 1, p2TimeBarCurrentScale = 1;
    std::string remainingTime = "00 : 00";
    int seconds = 0, minutes = 0;
    pf::Vector3 ballStartingPosition{0, -0.81f, -0.7f};
    bool canPlayCrowdChants = true;
    bool isPaused = false;
    float savedTimeScale = 1;

    // Shooting permissions: a human unit may kick (one kick per turn across the side's units);
    // the CPU may start its shot; the CPU's crazy-mode pacing gate.
    bool canShoot = true;
    bool opponentCanShoot = true;
    bool canPerformCrazyMove = true;

    // Line-up: the formations in use, the CPU's formation move, the online guest's note of the
    // host's team, and the side whose formation the in-match panel changes (1 = A, 2 = B).
    int playerFormation = 0, player2Formation = 0, opponentFormation = 3;
    bool opponentCanChangeFormation = true;
    int player2Flag = -1;
    int formationChangeRequestID = 1;

    bool guest() const { return isOnline && !isServer; }
    void reset() { *this = MatchState{}; }
};
