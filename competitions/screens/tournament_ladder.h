#pragma once
// The eight-team knockout ladder, kept whole in the preference store: level A's eight flags,
// each level's pair results and winners, the level reached and the last match's result. Flags
// are indexes into the authored team list. The player always holds the first slot of each
// level's first pair; the other pairs are settled by a coin toss, stored once tossed.
#include <functional>
#include <string>
#include <vector>

namespace ladder {

// Preference keys (spelled so).
inline constexpr const char* kLevel = "TorunamentLevel";
inline constexpr const char* kMatchResult = "TorunamentMatchResult";
inline constexpr const char* kTeams = "TournamentTeams";         // + slot 0..7
inline constexpr const char* kResultsA = "MatchResultsLevelA";   // + pair 0..3
inline constexpr const char* kWinnersA = "WinnersLevelA";        // + pair 0..3
inline constexpr const char* kResultsB = "MatchResultsLevelB";   // + pair 0..1
inline constexpr const char* kWinnersB = "WinnersLevelB";        // + pair 0..1
inline constexpr const char* kPlayerFlag = "PlayerFlag";
inline constexpr const char* kOpponentFlag = "OpponentFlag";
// What a ladder match is launched with besides the two flags.
inline constexpr const char* kIsTournament = "IsTournament";
inline constexpr const char* kDrawAllowed = "draw-allowed";
inline constexpr const char* kGameMode = "GameMode";

inline constexpr int kSlots = 8;
inline constexpr int kLastLevel = 3;  // D: the champion
inline constexpr int kPrize = 5000;   // money, for winning the final

// The random draws of the ladder; the defaults are the game's generator.
struct Dice {
    // Uniform integer in 0 .. below - 1.
    std::function<int(int below)> index;
    // A coin: true when the first slot of a pair wins.
    std::function<bool()> toss;
    static Dice game();
};

// The flags 0 .. 7 without `playerFlag` (0 .. 6 when it is not among them), shuffled so that
// every flag leaves the position it held: position k, from the last down to 1, is swapped with
// one of 0 .. k - 1.
std::vector<int> shuffledRivals(int playerFlag, const Dice& dice);

// What one opening of the screen shows.
struct LadderView {
    int level = 0;
    // Flags per level, -1 for a slot not reached yet: A 8, B 4, C 2, D 1.
    std::vector<int> levelA, levelB, levelC, levelD;
    // Pair results stored so far (1: the first slot won), -1 where none.
    std::vector<int> resultsA, resultsB;
    // "Start", "Continue", "Exit", "Finish" or "Oh No!!".
    std::string label;
    bool exitVisible = true;
};

// Builds the level stored in "TorunamentLevel": level A starts a new ladder (and clears the old
// one), later levels store the results that are not stored yet and the winners that follow.
LadderView openLevel(const Dice& dice);

// Deletes every key of the ladder.
void clear();

// What continuing from `level` leads to: the scene to load, and whether the prize was paid.
struct Continuation {
    std::string scene;
    bool paid = false;
};
// Writes the next match's launch keys, or pays the prize and clears the ladder, or clears it
// after a loss. `pay` adds money; `matchScene` and `menuScene` are the scene names.
Continuation continueFrom(int level, const std::function<void(int)>& pay, const std::string& matchScene,
                          const std::string& menuScene);

// The developer shortcut: records a won or lost match and goes up one level (levels 0 to 2).
bool recordWithoutPlaying(bool won);

}  // namespace ladder
