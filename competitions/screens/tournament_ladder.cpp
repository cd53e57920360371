/*
 * Steps a knockout bracket forward through the preference store, so a later opening can rebuild it
 * from the stored keys. openLevel turns the stored level and the last match result into a
 * LadderView, filling in missing results on the way; continueFrom then launches the next match or
 * ends the ladder. It reads the team and winner keys that openLevel writes, so openLevel must have
 * run at the same level first. Neither of the two raises the level; recordWithoutPlaying does.
 */
#include "competitions/screens/tournament_ladder.h"

#include <string>
#include <utility>

#include "platform/core/random.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"

using pf::PlayerPrefs;

namespace ladder {

namespace {

std::string key(const char* base, int n) { return base + std::to_string(n); }

int read(const char* base, int n, int absent = -1) { return PlayerPrefs::GetInt(key(base, n), absent); }

// Stores the pair results of a level unless already there: the player's pair from the last
// match, the others by the coin. Then the winners of each pair, from the slots below.
void settleLevel(const char* results, const char* winners, int pairs, const std::function<int(int)>& slot,
                 const Dice& dice) {
    // The first winner key marks the level as settled: once it is there the tosses are skipped, so
    // reopening the screen cannot change a result. Without this test, level A's first pair would
    // be overwritten with the result of a later match.
    if (!PlayerPrefs::HasKey(key(winners, 0))) {
        for (int q = 0; q < pairs; ++q) {
            const int won = q == 0 ? PlayerPrefs::GetInt(kMatchResult, 0) : dice.toss() ? 1 : 0;
            PlayerPrefs::SetInt(key(results, q), won);
        }
    }
    for (int q = 0; q < pairs; ++q) {
        const int first = read(results, q, 0) == 1;
        // Pair q is fed by slots 2q and 2q + 1 of the row below: pair 2 with result 0 takes slot
        // 5.
        PlayerPrefs::SetInt(key(winners, q), slot(first ? 2 * q : 2 * q + 1));
    }
}

std::vector<int> readRow(const char* base, int count) {
    std::vector<int> row;
    for (int i = 0; i < count; ++i) row.push_back(read(base, i));
    return row;
}

bool lastWon() { return PlayerPrefs::GetInt(kMatchResult, 0) == 1; }

}  // namespace

Dice Dice::game() {
    return {[](int below) { return pf::Random::Range(0, below); }, [] { return pf::Random::value() >= 0.5f; }};
}

std::vector<int> shuffledRivals(int playerFlag, const Dice& dice) {
    std::vector<int> flags;
    for (int f = 0; f < kSlots; ++f)
        if (f != playerFlag) flags.push_back(f);
    // A player flag outside 0 to 7 filters nothing out, so the last flag is dropped to leave the
    // seven rivals that openLevel reads as 0 to 6.
    if (static_cast<int>(flags.size()) == kSlots) flags.pop_back();
    for (int k = static_cast<int>(flags.size()) - 1; k >= 1; --k) std::swap(flags[size_t(k)], flags[size_t(dice.index(k))]);
    return flags;
}

void clear() {
    PlayerPrefs::DeleteKey(kLevel);
    PlayerPrefs::DeleteKey(kMatchResult);
    for (int i = 0; i < kSlots; ++i) PlayerPrefs::DeleteKey(key(kTeams, i));
    for (int q = 0; q < 4; ++q) {
        PlayerPrefs::DeleteKey(key(kResultsA, q));
        PlayerPrefs::DeleteKey(key(kWinnersA, q));
    }
    for (int q = 0; q < 2; ++q) {
        PlayerPrefs::DeleteKey(key(kResultsB, q));
        PlayerPrefs::DeleteKey(key(kWinnersB, q));
    }
}

LadderView openLevel(const Dice& dice) {
    LadderView v;
    v.level = PlayerPrefs::GetInt(kLevel, 0);
    if (v.level < 0 || v.level > kLastLevel) {
        pf::log::error("Ladder level out of range, starting again: " + std::to_string(v.level));
        v.level = 0;
    }
    v.levelB.assign(4, -1);
    v.levelC.assign(2, -1);
    v.levelD.assign(1, -1);
    if (v.level == 0) {
        // A new ladder: the player's flag first, the seven others shuffled behind it.
        const int a = PlayerPrefs::GetInt(kPlayerFlag, 0);
        // The level key goes too and then reads as 0, so every opening before the first match is
        // recorded shuffles the rivals anew.
        clear();
        const std::vector<int> rivals = shuffledRivals(a, dice);
        PlayerPrefs::SetInt(key(kTeams, 0), a);
        for (int i = 1; i < kSlots; ++i) PlayerPrefs::SetInt(key(kTeams, i), rivals[size_t(i - 1)]);
        v.levelA = readRow(kTeams, kSlots);
        v.resultsA.assign(4, -1);
        v.resultsB.assign(2, -1);
        v.label = "Start";
        return v;
    }
    v.levelA = readRow(kTeams, kSlots);
    settleLevel(kResultsA, kWinnersA, 4, [](int s) { return read(kTeams, s); }, dice);
    v.levelB = readRow(kWinnersA, 4);
    if (v.level >= 2) {
        settleLevel(kResultsB, kWinnersB, 2, [](int s) { return read(kWinnersA, s); }, dice);
        v.levelC = readRow(kWinnersB, 2);
    }
    // The final has no result key of its own: the last match result picks the champion from the
    // two level B winners, slot 0 after a win and slot 1 after a loss.
    if (v.level == kLastLevel) v.levelD[0] = read(kWinnersB, lastWon() ? 0 : 1);
    v.resultsA = readRow(kResultsA, 4);
    v.resultsB = readRow(kResultsB, 2);
    if (v.level == kLastLevel) {
        v.label = lastWon() ? "Finish" : "Oh No!!";
        v.exitVisible = false;
    } else {
        v.label = lastWon() ? "Continue" : "Exit";
        v.exitVisible = lastWon();
    }
    return v;
}

Continuation continueFrom(int level, const std::function<void(int)>& pay, const std::string& matchScene,
                          const std::string& menuScene) {
    auto launch = [&](const char* base) {
        // The first pair of the given row is the next match: in kWinnersA, slot 0 holds the
        // player's flag and slot 1 the winner of pair 1.
        PlayerPrefs::SetInt(kPlayerFlag, read(base, 0, 0));
        PlayerPrefs::SetInt(kOpponentFlag, read(base, 1, 0));
        PlayerPrefs::SetInt(kGameMode, 0);
        PlayerPrefs::SetInt(kIsTournament, 1);
        // A level score is settled by golden goal.
        PlayerPrefs::SetInt(kDrawAllowed, 0);
        return Continuation{matchScene, false};
    };
    if (level == 0) return launch(kTeams);
    if (!lastWon()) {
        clear();
        return {menuScene, false};
    }
    if (level == 1) return launch(kWinnersA);
    if (level == 2) return launch(kWinnersB);
    // Paying comes before clearing, so an exception from pay leaves the ladder stored.
    if (pay) pay(kPrize);
    clear();
    return {menuScene, true};
}

bool recordWithoutPlaying(bool won) {
    const int level = PlayerPrefs::GetInt(kLevel, 0);
    if (level < 0 || level >= kLastLevel) return false;
    PlayerPrefs::SetInt(kMatchResult, won ? 1 : 0);
    PlayerPrefs::SetInt(kLevel, level + 1);
    return true;
}

}  // namespace ladder
