// End of the match: the extra-minute offer, the result, coins and the reports.
#include "match/global_game_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/world_renderers.h"

using namespace pf;

namespace {
// Indices into statusModes.
constexpr int kSideAWon = 0, kSideBWon = 1, kPlayer1Won = 2, kPlayer2Won = 3, kDraw = 4;
constexpr int kCoinsWinOffline = 10, kCoinsWinOnline = 15, kCoinsDraw = 3;
constexpr int kExtraMinute = 60;
}  // namespace

// Both ways out end in manageGameFinishState or addMinute. The offer needs an offline game in mode
// 0, both reward hooks set, a loaded reward, no earlier extra minute and side A not ahead: 1-1 or
// 0-2 qualifies, 2-1 does not.
void GlobalGameManager::preGameFinish() {
    PauseGame();
    gameIsFinished = true;
    bool offerExtraMinute = !isOnline && gameMode == 0 && !adSeen && playerGoals <= opponentGoals &&
                            MatchServices::isRewardLoaded && MatchServices::isRewardLoaded() &&
                            MatchServices::offerReward;
    if (offerExtraMinute) {
        // The match stays paused until one of these callbacks runs. Both capture this, so the
        // manager must still exist then.
        MatchServices::offerReward([this] { addMinute(); }, [this] { manageGameFinishState(); });
        return;
    }
    manageGameFinishState();
}

// The clock is set to 60, not raised by 60. Setting adSeen makes the next preGameFinish go
// straight to the result, so the offer is accepted at most once per match.
void GlobalGameManager::addMinute() {
    gameTimer = kExtraMinute;
    gameIsFinished = false;
    adSeen = true;
    goldenGoal = false;
    UnPauseGame();
}

// A loss also comes through here with 0, so the panel still opens and shows "+0".
void GlobalGameManager::AddCoin(int n) {
    if (coinPanel) coinPanel->SetActive(true);
    if (MatchServices::addCoins) MatchServices::addCoins(n);
    if (coinText) coinText->text = "+" + std::to_string(n);
}

Routine GlobalGameManager::showAds(float sec) {
    co_await wait(sec);
    if (MatchServices::showInterstitial) MatchServices::showInterstitial();
}

// Call it once per match, because each call counts another game and pays coins again. The order
// matters: the tie-break comes before the goals are copied, and the relay exit comes before any
// result is shown.
void GlobalGameManager::manageGameFinishState() {
    UnPauseGame();
    gameIsFinished = true;
    PlayerPrefs::SetInt("gamesPlayed", PlayerPrefs::GetInt("gamesPlayed", 0) + 1);

    MatchResultReport report;
    report.teamA = MatchServices::teamAName ? MatchServices::teamAName() : "";
    report.teamB = MatchServices::teamBName ? MatchServices::teamBName() : "";
    report.duration = duration;

    // Started ahead of the relay exit, so that ending gets the interstitial too; the routine waits
    // on its own while the code below carries on.
    StartRoutine(showAds(0.5f));

    // A level end that can't be a draw goes to side A (a penalty series, say).
    if (!drawAllowed && playerGoals == opponentGoals) ++playerGoals;
    // Copied after the tie-break, so a 2-2 that may not be a draw is reported as 3-2.
    report.goalsA = playerGoals;
    report.goalsB = opponentGoals;

    // A dropped relay ends here with its own report: no coins, no profile entry and no result
    // picture.
    if (isOnline && disconnectedRelay) {
        if (MatchServices::logGameFinishedDisconnect) MatchServices::logGameFinishedDisconnect(report);
        if (disconnectedPlane) disconnectedPlane->SetActive(true);
        return;
    }

    // The first match wins, so a league game played in mode 0 is reported as LEAGUE, not 1P.
    if (isOnline) report.mode = "ONLINE";
    else if (isLeague) report.mode = "LEAGUE";
    else if (isCup) report.mode = "CUP";
    else if (gameMode == 0) report.mode = "1P";
    else if (gameMode == 1) report.mode = "2P";
    report.goldenGoal = goldenGoal;
    if (MatchServices::logGameFinished) MatchServices::logGameFinished(report);

    playSfx(finishWistle);
    if (gameStatusPlane) gameStatusPlane->SetActive(true);

    // Only the upper bound is tested, so callers must pass a non-negative index. With too few
    // statusModes the old picture stays.
    auto showPicture = [this](int index) {
        if (!statusPicture || index >= static_cast<int>(statusModes.size())) return;
        if (auto* sprite = statusPicture->GetComponent<SpriteRenderer>())
            sprite->texture = statusModes[static_cast<size_t>(index)];
    };

    // Modes 0 and 3 are judged from the local player's view and pay coins; mode 1 has two local
    // players and only gets a picture.
    if (gameMode == 0 || gameMode == 3) {
        bool competition = isLeague || isCup;
        if (MatchServices::saveMatchToProfile)
            MatchServices::saveMatchToProfile(isOnline, competition, playerGoals, opponentGoals);
        if (MatchServices::onMatchOver)
            MatchServices::onMatchOver(isOnline, competition, !isOnline && !competition, playerGoals > opponentGoals,
                                       playerGoals == opponentGoals, playerGoals < opponentGoals, playerGoals,
                                       opponentGoals);
        if (isOnline) {
            if (GameObject* restart = GameObject::Find("RestartBtn")) restart->SetActive(false);
            if (summaryBtn) summaryBtn->SetActive(true);
            if (menuBtn) menuBtn->SetActive(false);
            if (MatchServices::room) MatchServices::room->disconnect();
        }
        // Tested before the loss, so online a departed opponent gives side A the win at any score:
        // 0-2 still pays 15.
        if (playerGoals > goalLimit || playerGoals > opponentGoals || (isOnline && opponentDisconnected)) {
            AddCoin(isOnline ? kCoinsWinOnline : kCoinsWinOffline);
            if (MatchServices::countWin) MatchServices::countWin();
            showPicture(kSideAWon);
        } else if (opponentGoals > goalLimit || opponentGoals > playerGoals) {
            AddCoin(0);
            showPicture(kSideBWon);
        } else {
            AddCoin(kCoinsDraw);
            showPicture(kDraw);
        }
        // These get the goals after the tie-break, so a 1-1 that may not be a draw arrives as 2-1.
        if (isLeague && MatchServices::leagueMatchOver) MatchServices::leagueMatchOver(playerGoals, opponentGoals);
        if (isCup && MatchServices::cupMatchOver) MatchServices::cupMatchOver(playerGoals, opponentGoals);
        if (isLeague || isCup) {
            if (continueTournamentBtn) continueTournamentBtn->SetActive(true);
            if (restartButton) restartButton->SetActive(false);
        }
    } else if (gameMode == 1) {
        if (playerGoals > opponentGoals) showPicture(kPlayer1Won);
        else if (playerGoals == opponentGoals) showPicture(kDraw);
        else showPicture(kPlayer2Won);
    }
}
