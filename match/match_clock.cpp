// The match clock, the match's own pause and the end of the match.
#include "match/match_clock.h"

#include <fmt/format.h>

#include <cmath>

#include "match/global_game_manager.h"
#include "match/content/match_content.h"
#include "match/hud/score_controller.h"
#include "match/online_result.h"
#include "match/opponent_ai.h"
#include "match/player_ai.h"
#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/l10n/localization.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/world_renderers.h"

using namespace pf;

namespace {
// Indices of the result pictures.
constexpr int kSideAWon = 0, kSideBWon = 1, kPlayer1Won = 2, kPlayer2Won = 3, kDraw = 4;
constexpr int kCoinsWinOffline = 10, kCoinsWinOnline = 15, kCoinsDraw = 3;
constexpr int kExtraMinute = 60;
// What a ladder match hands back to the ladder (spelled so).
constexpr const char* kLadderMatchResult = "TorunamentMatchResult";
constexpr const char* kLadderLevel = "TorunamentLevel";
}  // namespace

const std::string& MatchClock::shownName(const std::string& name) {
    auto it = shownNames_.find(name);
    if (it != shownNames_.end()) return it->second;
    std::string shown = name;  // chosen names stay as they are
    if (name == "Player_1") shown = Localization::GetDisplayString("Match", "PLAYER_1", "PLAYER 1");
    else if (name == "Player_2") shown = Localization::GetDisplayString("Match", "PLAYER_2", "PLAYER 2");
    else if (name == "CPU") shown = Localization::GetDisplayString("Match", "CPU", "CPU");
    if (shownNames_.size() >= 8) shownNames_.clear();  // names come and go only online
    return shownNames_.emplace(name, std::move(shown)).first->second;
}

void MatchClock::manageGameStatus() {
    MatchState& s = m_.state;
    MatchScene& scene = m_.scene;
    if (s.isGameReady && !m_.online.held) {
        s.gameTimer -= Time::deltaTime();
        if (MatchRoom* room = m_.services().room; room && s.isOnline)
            online_result::followSharedClock(m_, room->networkTime());
        int c = static_cast<int>(std::ceil(s.gameTimer));
        s.seconds = c % 60;
        s.minutes = c / 60;
    }
    if (s.isPenaltyKick) {
        s.seconds = 0;
        s.minutes = 90;
    }
    if (s.seconds == 0 && s.minutes == 0 && s.isGameReady && !s.goldenGoal) {
        log::infof("Draw Allowed {}", s.drawAllowed);
        if (s.drawAllowed) {
            preGameFinish();
        } else if (s.playerGoals == s.opponentGoals) {
            s.goldenGoal = true;
        } else {
            preGameFinish();
        }
    }
    s.remainingTime = s.goldenGoal ? "G G" : fmt::format("{:02} : {:02}", s.minutes, s.seconds);
    if (scene.timeText) scene.timeText->text = s.remainingTime;

    if (scene.playerScoreText) scene.playerScoreText->text = std::to_string(s.guest() ? s.opponentGoals : s.playerGoals);
    if (scene.opponentScoreText)
        scene.opponentScoreText->text = std::to_string(s.guest() ? s.playerGoals : s.opponentGoals);

    if (scene.playerNameText && scene.opponentNameText) {
        if (s.gameMode == GameMode::AgainstCpu) {
            scene.playerNameText->text = shownName(s.player1Name);
            scene.opponentNameText->text = shownName(s.cpuName);
        } else if (s.gameMode == GameMode::TwoPlayers || s.gameMode == GameMode::Online) {
            scene.playerNameText->text = shownName(s.player1Name);
            scene.opponentNameText->text = shownName(s.player2Name);
        }
        // Online the players' tags show who plays.
        for (WorldText* t : {scene.playerNameText, scene.opponentNameText})
            if (t->gameObject().activeSelf() == s.isOnline) t->gameObject().SetActive(!s.isOnline);
    }
}

// Pair each call with UnPauseGame. The current scale is saved here, so pausing an already paused
// match would save 0 and resuming would leave time stopped.
void MatchClock::PauseGame() {
    MatchState& s = m_.state;
    s.savedTimeScale = Time::timeScale();
    Time::setTimeScale(0);
    AudioListener::setVolume(0);
    s.isPaused = true;
}

void MatchClock::UnPauseGame() {
    MatchState& s = m_.state;
    Time::setTimeScale(s.savedTimeScale);
    s.isPaused = false;
    // The volume comes from the player's sound setting, not from what it was before the pause.
    // Without the service the stored "Mute" decides: 1 is silent, and a missing entry means full
    // volume.
    if (m_.services().reapplySoundSetting) m_.services().reapplySoundSetting();
    else AudioListener::setVolume(PlayerPrefs::GetInt("Mute", 0) == 1 ? 0.0f : 1.0f);
}

void MatchClock::preGameFinish() {
    MatchState& s = m_.state;
    const MatchServices& services = m_.services();
    if (s.resultRecorded) return;
    PauseGame();
    s.gameIsFinished = true;
    bool offerExtraMinute = !s.isOnline && s.gameMode == GameMode::AgainstCpu && !s.adSeen &&
                            s.playerGoals <= s.opponentGoals && services.isRewardLoaded &&
                            services.isRewardLoaded() && services.offerReward;
    if (offerExtraMinute) {
        services.offerReward([this] { addMinute(); }, [this] { manageGameFinishState(); });
        return;
    }
    // Online, a goal the other device decided just before its whistle is still on the wire: the
    // result waits for it, so both devices record the same score.
    if (s.isOnline && !s.opponentForfeited && !s.disconnectedRelay) {
        gm_.StartRoutine(recordWhenSettled());
        return;
    }
    manageGameFinishState();
}

Routine MatchClock::recordWhenSettled() {
    co_await waitRealtime(online_result::kResultSettleSeconds);
    manageGameFinishState();
}

// Takes back what preGameFinish did and puts 60 seconds on the clock. goldenGoal has to be cleared
// as well, or the display would stay at G G and the full-time test would not end the added minute.
void MatchClock::addMinute() {
    MatchState& s = m_.state;
    s.gameTimer = kExtraMinute;
    s.gameIsFinished = false;
    s.adSeen = true;
    s.goldenGoal = false;
    UnPauseGame();
}

// A loss calls this with 0, so the panel still opens and reads +0.
void MatchClock::AddCoin(int n) {
    MatchScene& scene = m_.scene;
    if (scene.coinPanel) scene.coinPanel->SetActive(true);
    if (m_.services().addCoins) m_.services().addCoins(n);
    if (scene.coinText) scene.coinText->text = "+" + std::to_string(n);
}

Routine MatchClock::showAds(float sec) {
    co_await wait(sec);
    if (m_.services().showInterstitial) m_.services().showInterstitial();
}

void MatchClock::showResultPicture(int index) {
    MatchScene& scene = m_.scene;
    if (!scene.statusPicture || index < 0 || index >= match_content::kStatusPictureCount) return;
    // Painted now, when the result is shown, rather than with the scene.
    if (auto* sprite = scene.statusPicture->GetComponent<SpriteRenderer>())
        sprite->texture = match_content::statusPicture(index);
}

namespace {

// Side A's team, then side B's: the human side B in two-player and online matches, else the CPU's.
std::pair<int, int> reportedTeamIds(const MatchContext& m) {
    auto* playerAI = m.scene.playerAI ? m.scene.playerAI->GetComponent<PlayerAI>() : nullptr;
    auto* cpu = m.scene.opponentAI ? m.scene.opponentAI->GetComponent<OpponentAI>() : nullptr;
    const int a = playerAI ? playerAI->getPlayerATeamId() : 0;
    int b = 0;
    // When the mode has a human side B but there is no PlayerAI, the CPU's team is taken if there
    // is one. With neither controller the id stays 0.
    if (m.state.gameMode != GameMode::AgainstCpu && playerAI) b = playerAI->getPlayerBTeamId(-1);
    else if (cpu) b = cpu->getPlayerBTeamId();
    return {a, b};
}

}  // namespace

void MatchClock::manageGameFinishState() {
    MatchState& s = m_.state;
    MatchScene& scene = m_.scene;
    const MatchServices& services = m_.services();
    // Recorded once: a late goal or a second end must not pay or count the match again.
    if (s.resultRecorded) return;
    s.resultRecorded = true;
    UnPauseGame();
    s.gameIsFinished = true;
    PlayerPrefs::SetInt("gamesPlayed", PlayerPrefs::GetInt("gamesPlayed", 0) + 1);

    MatchResultReport report;
    if (services.teamName) {
        auto [a, b] = reportedTeamIds(m_);
        report.teamA = services.teamName(a);
        report.teamB = services.teamName(b);
    }
    report.duration = s.duration;
    report.online = s.isOnline;
    report.competition = s.isLeague || s.isCup;
    // Read now, not at kick-off: the sign-in may finish while the match is played.
    report.userId = PlayerPrefs::GetString(launch_keys::kUserId, "");

    gm_.StartRoutine(showAds(0.5f));

    // A level end that can't be a draw goes to side A (a penalty series, say).
    if (!s.drawAllowed && s.playerGoals == s.opponentGoals) ++s.playerGoals;
    report.goalsA = s.playerGoals;
    report.goalsB = s.opponentGoals;
    report.forfeitWin = s.opponentForfeited;

    if (s.isOnline && s.disconnectedRelay) {
        // The other device, which stayed, records the win: this one records the loss, so both
        // statistics tell one story (and no coins, as for any loss).
        report.forfeitLoss = true;
        report.mode = "ONLINE";
        if (services.logGameFinishedDisconnect) services.logGameFinishedDisconnect(report);
        if (services.saveMatchToProfile) services.saveMatchToProfile(report);
        if (ScoreController* uploader = ScoreController::instance()) uploader->onMatchOver(report);
        if (scene.disconnectedPlane) scene.disconnectedPlane->SetActive(true);
        return;
    }

    if (s.isOnline) report.mode = "ONLINE";
    else if (s.isLeague) report.mode = "LEAGUE";
    else if (s.isCup) report.mode = "CUP";
    else if (s.gameMode == GameMode::AgainstCpu) report.mode = "1P";
    else if (s.gameMode == GameMode::TwoPlayers) report.mode = "2P";
    report.goldenGoal = s.goldenGoal;
    if (services.logGameFinished) services.logGameFinished(report);

    gm_.playSfx(scene.finishWistle);
    if (scene.gameStatusPlane) scene.gameStatusPlane->SetActive(true);

    if (s.gameMode == GameMode::AgainstCpu || s.gameMode == GameMode::Online) {
        if (services.saveMatchToProfile) services.saveMatchToProfile(report);
        if (ScoreController* uploader = ScoreController::instance()) uploader->onMatchOver(report);
        if (s.isOnline) {
            if (GameObject* restart = GameObject::Find("RestartBtn")) restart->SetActive(false);
            if (scene.summaryBtn) scene.summaryBtn->SetActive(true);
            if (scene.menuBtn) scene.menuBtn->SetActive(false);
            if (services.room) services.room->disconnectAfterMatch();
        }
        if (s.playerGoals > s.goalLimit || s.playerGoals > s.opponentGoals || s.opponentForfeited) {
            AddCoin(s.isOnline ? kCoinsWinOnline : kCoinsWinOffline);
            if (services.countWin) services.countWin();
            showResultPicture(kSideAWon);
        } else if (s.opponentGoals > s.goalLimit || s.opponentGoals > s.playerGoals) {
            AddCoin(0);
            showResultPicture(kSideBWon);
        } else {
            AddCoin(kCoinsDraw);
            showResultPicture(kDraw);
        }
        if (s.isLeague && services.leagueMatchOver) services.leagueMatchOver(s.playerGoals, s.opponentGoals);
        if (s.isCup && services.cupMatchOver) services.cupMatchOver(s.playerGoals, s.opponentGoals);
        if (m_.settings.isTournament) {
            PlayerPrefs::SetInt(kLadderMatchResult, s.playerGoals > s.opponentGoals ? 1 : 0);
            PlayerPrefs::SetInt(kLadderLevel, PlayerPrefs::GetInt(kLadderLevel, 0) + 1);
        }
        if (s.isLeague || s.isCup || m_.settings.isTournament) {
            if (scene.continueTournamentBtn) scene.continueTournamentBtn->SetActive(true);
            if (scene.restartButton) scene.restartButton->SetActive(false);
        }
    } else if (s.gameMode == GameMode::TwoPlayers) {
        if (s.playerGoals > s.opponentGoals) showResultPicture(kPlayer1Won);
        else if (s.playerGoals == s.opponentGoals) showResultPicture(kDraw);
        else showResultPicture(kPlayer2Won);
    }
}
