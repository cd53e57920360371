#pragma once
// A cup drawn from a catalogue definition for 8, 16 or 32 teams with the player's team in
// it: an optional group stage (groups of four, first two go through), then single-match
// knockout rounds to a final. One cup per save slot, at most one current in memory.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/cup32_teams.h"
#include "competitions/round.h"
#include "competitions/team.h"
#include "platform/json/records.h"

struct Cup {
    // This cup keeps its default draw unless a random one is asked for, and always plays
    // its groups once.
    static constexpr std::int32_t kFixedDrawCupId = 10;

    std::shared_ptr<Cup32Teams> cup;
    std::vector<Round> rounds;  // group rounds, then one knockout round per stage once known
    std::vector<std::shared_ptr<Team>> teams;  // draw order
    std::int32_t currentRound = 0;
    std::int32_t cupId = 0;
    std::int32_t playerId = 0;
    bool cupFinished = false;
    std::int32_t totalRounds = 9;  // index of the final in `rounds`
    std::int32_t nbOfRoundGroup = 6;
    std::int32_t playerMatchCount = 0;
    std::vector<std::vector<std::shared_ptr<Team>>> groups;  // the entries of `teams`
    bool hasGroups = true;
    std::int32_t cupSize = 0;
    std::int32_t index = -1;  // save slot

    // A new cup: drawn, made the current cup and saved at once. None, with an error line,
    // when not enough teams can be drafted or the size is not 8, 16 or 32; the menu then
    // opens when the game has one.
    static std::shared_ptr<Cup> Create(std::shared_ptr<Cup32Teams> cup, std::int32_t playerId, std::int32_t index,
                                       bool randomShuffleWC);
    // The same cup without touching the current cup, the slot file or the scenes.
    static std::shared_ptr<Cup> Build(std::shared_ptr<Cup32Teams> cup, std::int32_t playerId, std::int32_t index,
                                      bool randomShuffleWC);

    static std::shared_ptr<Cup> getInstance();
    static void setInstance(std::shared_ptr<Cup> cup);
    // Reads a slot and makes it the current cup; none (current cup unchanged) when the slot
    // is empty or its file is damaged.
    static std::shared_ptr<Cup> LoadData(int index);
    static std::shared_ptr<Cup> getSavedCup(int index);
    static std::vector<std::shared_ptr<Cup>> loadAllCups();
    // -1 means the current cup's slot (and does nothing without one).
    static void deleteInstance(int index);

    bool SaveData() const;

    // Records the player's match of the current round (their goals first), simulates the
    // rest of it, advances, runs the rest of the cup when the player is out, and saves.
    // A level knockout result is refused with std::invalid_argument before anything changes.
    void onPlayerMatchOver(int scoreA, int scoreB);
    // The same without saving; false, with an error line, when the cup is over.
    bool recordPlayerMatch(int scoreA, int scoreB);
    // Simulates the current round's other fixtures and adds the next knockout round once
    // its teams are known. The argument is kept for callers and changes nothing.
    void simulateRound(bool drawAllowed = true);
    void nextRound();

    bool isKnockoutRound(int round) const { return round >= nbOfRoundGroup; }
    bool isPlayerQualified() const;
    std::shared_ptr<MatchModel> getPlayerNextMatch() const;
    std::shared_ptr<Team> getPlayerTeam() const;
    int getPlayerWins() const;
    // The final's winner once the cup stands at its final; none before.
    std::shared_ptr<Team> getCupWinner() const;
    bool InKnockoutPhase() const;
    bool HasQuarterFinal() const;
    bool HasRoundOf16() const;
    // Sorts every group into table order, in place.
    std::vector<std::vector<std::shared_ptr<Team>>>& getSortedGroups();
    // Group 1 first, group 1 second, group 2 first, ...
    std::vector<std::shared_ptr<Team>> getGroupsWinner();
    std::shared_ptr<Cup32Teams> getCup() const;
    void fixSize();

    PF_RECORD(Cup, cup, rounds, teams, currentRound, cupId, playerId, cupFinished, totalRounds, nbOfRoundGroup,
              playerMatchCount, groups, hasGroups, cupSize, index)

private:
    bool setRoundCounts();
    bool draft();
    void shuffle();
    void makeGroups();
    bool generateFaceToFace(const std::vector<std::shared_ptr<Team>>& ordered);
};

// Group order: points, then goals scored, both descending.
bool groupTableBefore(const Team& a, const Team& b);
// A copy of `group` in table order, for displays that must not reorder the cup's own lists.
std::vector<std::shared_ptr<Team>> sortedGroup(std::vector<std::shared_ptr<Team>> group);
