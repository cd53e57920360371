/*
 * Plays a league season or a cup from the command line without the game's screens, saving as it
 * goes and printing the outcome. runCompetitionSimulation parses the arguments first and then
 * hands them to simulateLeague or simulateCup, which check the ids against the catalogue before
 * anything is built. Both save once after building and again after the rounds they play, and stop
 * at the first save that fails. The return value is the exit status: 2 for bad arguments or
 * unknown ids, 1 for a failed save or a cup that cannot be drawn, 0 otherwise.
 */
#include "competitions/simulate_command.h"

#include <charconv>
#include <iostream>
#include <optional>
#include <string_view>

#include <fmt/format.h>

#include "catalogue/data_import_manager.h"
#include "competitions/competition_files.h"
#include "competitions/competition_states.h"
#include "competitions/cup.h"
#include "competitions/league.h"

namespace {

// The parsed command line. parse() fills it as it goes, so after an error it may be half filled
// and must not be used.
struct Arguments {
    std::string kind;
    std::int32_t competitionId = 0;
    std::int32_t teamId = 0;
    int slot = 0;
};

std::optional<std::int32_t> wholeNumber(std::string_view text) {
    std::int32_t value = 0;
    // from_chars skips no spaces and takes no plus sign, and it stops at the first character that
    // is not a digit. Comparing ptr with the end therefore rejects "12x", while a number too large
    // for 32 bits is caught by ec. A minus sign is accepted, so negative ids get as far as the
    // catalogue check.
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// The reason the arguments are wrong, or nothing.
std::optional<std::string> parse(const std::vector<std::string>& args, Arguments& out) {
    if (args.empty()) return "--simulate needs league or cup";
    out.kind = args[0];
    if (out.kind != "league" && out.kind != "cup") return "--simulate needs league or cup, got " + out.kind;
    const char* idName = out.kind == "league" ? "LEAGUE_ID" : "CUP_ID";
    // Counts the kind as well, so three entries are the minimum; whatever follows them must be
    // --slot pairs.
    if (args.size() < 3) return fmt::format("--simulate {} needs {} and TEAM_ID", out.kind, idName);
    auto id = wholeNumber(args[1]);
    if (!id) return fmt::format("{} must be a whole number, got {}", idName, args[1]);
    auto team = wholeNumber(args[2]);
    if (!team) return "TEAM_ID must be a whole number, got " + args[2];
    out.competitionId = *id;
    out.teamId = *team;
    for (size_t i = 3; i < args.size(); ++i) {
        if (args[i] != "--slot") return "unexpected argument " + args[i];
        if (i + 1 >= args.size()) return std::string("--slot needs a value");
        // Moves i onto the value, so that the loop's own step goes on to the next option. If
        // --slot is given twice, the last one counts.
        auto slot = wholeNumber(args[++i]);
        if (!slot || !competition_files::isSlot(*slot))
            return fmt::format("--slot needs a slot from 0 to {}, got {}", competition_files::kSlotCount - 1, args[i]);
        out.slot = *slot;
    }
    return std::nullopt;
}

bool hasTeam(const DataImportManager& c, std::int32_t id) {
    for (const auto& t : c.teams)
        if (t->teamId == id) return true;
    return false;
}

// Searched directly, so that an unknown id ends with a message before getLeagueById is asked for
// it.
bool hasLeague(const DataImportManager& c, std::int32_t id) {
    for (const auto& l : c.leagues)
        if (l->leagueId == id) return true;
    return false;
}

std::string nameOf(const Team& t) { return t.getTeamObject()->getName(false); }

std::string result(const MatchModel& m) {
    // A match not yet played has no score to show, so only the two names are printed.
    if (!m.finished) return fmt::format("{} - {}", nameOf(*m.teamA), nameOf(*m.teamB));
    return fmt::format("{} {}-{} {}", nameOf(*m.teamA), m.scoreA, m.scoreB, nameOf(*m.teamB));
}

// Prints the rows in the order given and numbers them from 1, so the caller has to sort first. The
// widths in the heading and in the rows must stay equal for the columns to line up; 28 is a
// minimum, and a longer name pushes the rest of its row to the right.
void printTable(const std::vector<std::shared_ptr<Team>>& ordered, bool withGoalDifference) {
    std::cout << fmt::format("  {:>3}  {:<28} {:>3} {:>3} {:>3} {:>3} {:>4} {:>4}", "Pos", "Team", "P", "W", "D", "L",
                             "GF", "GA");
    if (withGoalDifference) std::cout << fmt::format(" {:>4}", "GD");
    std::cout << fmt::format(" {:>4}\n", "Pts");
    for (size_t i = 0; i < ordered.size(); ++i) {
        const Team& t = *ordered[i];
        std::cout << fmt::format("  {:>3}  {:<28} {:>3} {:>3} {:>3} {:>3} {:>4} {:>4}", i + 1, nameOf(t), t.played, t.win,
                                 t.draw, t.lost, t.goalScored, t.goalCon);
        // The plus flag prints the sign of gains too: +3, -2, and +0 for a level difference.
        if (withGoalDifference) std::cout << fmt::format(" {:>+4}", t.getGoalDifference());
        std::cout << fmt::format(" {:>4}{}\n", t.getPoint(), t.playerTeam ? "  <- player" : "");
    }
}

// The result seen from the player's side: (player's goals, opponent's goals).
std::pair<int, int> simulatePlayerResult(const MatchModel& m, bool drawAllowed) {
    // simulateScore gives team A's goals first, while playRound and recordPlayerMatch are handed
    // the player's first. With the player as team B, a score of 1-3 becomes (3, 1). The match must
    // be one of the player's, as any other is read from team B's side.
    auto [a, b] = m.simulateScore(drawAllowed);
    return m.teamA->playerTeam ? std::pair{a, b} : std::pair{b, a};
}

int simulateLeague(const Arguments& a) {
    auto& catalogue = DataImportManager::Instance();
    if (!hasLeague(catalogue, a.competitionId)) {
        std::cerr << "pitchflick: no league with id " << a.competitionId << "\n";
        return 2;
    }
    if (!hasTeam(catalogue, a.teamId)) {
        std::cerr << "pitchflick: no team with id " << a.teamId << "\n";
        return 2;
    }
    // Create and onPlayerMatchOver, with each save checked.
    auto league = League::Build(catalogue.getLeagueById(a.competitionId), catalogue.getTeamById(a.teamId),
                                a.competitionId, a.teamId, a.slot);
    League::setInstance(league);
    const std::string path = competition_files::leaguePath(a.slot);
    // Called after building and after every round; a false result makes the caller return 1 at
    // once.
    auto saved = [&] {
        if (league->SaveData()) return true;
        std::cerr << "pitchflick: the season could not be saved to " << path << "\n";
        return false;
    };
    if (!saved()) return 1;

    std::cout << fmt::format("League: {} (id {}), {} teams, {} rounds, slot {}\n", league->league->getName(false),
                             a.competitionId, league->teams.size(), league->Rounds.size(), a.slot);
    if (auto player = league->getPlayerTeamObj())
        std::cout << fmt::format("Player: {} (id {})\n\n", nameOf(*player), player->teamId);
    while (!league->isFinished()) {
        // Copied before playRound so that the line printed afterwards names the round just played;
        // the index starts at 0, so the first one is shown as round 1.
        const int round = league->currentRound;
        auto match = league->getPlayerNextMatch();
        // Without a fixture for the player in this round, playRound still has to settle the other
        // matches. It then gets 0 and 0, and no result line is printed.
        auto [mine, theirs] = match ? simulatePlayerResult(*match, true) : std::pair{0, 0};
        league->playRound(mine, theirs);
        if (match) std::cout << fmt::format("Round {:>2}: {}\n", round + 1, result(*match));
        if (!saved()) return 1;
    }

    std::cout << "\nFinal table\n";
    auto table = league->getSortedList();
    printTable(table, true);
    // The table is already sorted, so its first row is the champion; an empty table has no front()
    // to read.
    if (!table.empty()) std::cout << fmt::format("\nChampion: {}\n", nameOf(*table.front()));
    std::cout << fmt::format("Player: rank {} of {}, {} points\n", league->getPlayerRank(), table.size(),
                             league->getPlayerPoint());
    std::cout << "Saved: " << path << "\n";
    return 0;
}

int simulateCup(const Arguments& a) {
    auto& catalogue = DataImportManager::Instance();
    auto definition = catalogue.getCupById(a.competitionId);
    if (!definition) {
        std::cerr << "pitchflick: no cup with id " << a.competitionId << "\n";
        return 2;
    }
    if (!hasTeam(catalogue, a.teamId)) {
        std::cerr << "pitchflick: no team with id " << a.teamId << "\n";
        return 2;
    }
    // As the cup screen starts one: a random draw only when asked for, which it is not here.
    auto cup = Cup::Build(definition, a.teamId, a.slot, false);
    // The cup id is known by now, so this is a failed draw and not a wrong argument: the status is
    // 1 instead of 2.
    if (!cup) {
        std::cerr << "pitchflick: cup " << a.competitionId << " cannot be drawn (see the log)\n";
        return 1;
    }
    Cup::setInstance(cup);
    const std::string path = competition_files::cupPath(a.slot);
    auto saved = [&] {
        if (cup->SaveData()) return true;
        std::cerr << "pitchflick: the cup could not be saved to " << path << "\n";
        return false;
    };
    if (!saved()) return 1;

    // Six group rounds are reported as return legs: four teams need three rounds to meet once and
    // six to meet twice. Any other count is printed as plain groups.
    std::cout << fmt::format("Cup: {} (id {}), {} teams, {}, slot {}\n", definition->getName(false), a.competitionId,
                             cup->cupSize,
                             !cup->hasGroups             ? "knockout only"
                             : cup->nbOfRoundGroup == 6 ? "groups with return legs"
                                                         : "groups",
                             a.slot);
    if (auto player = cup->getPlayerTeam())
        std::cout << fmt::format("Player: {} (id {})\n", nameOf(*player), player->teamId);
    while (!cup->cupFinished) {
        auto match = cup->getPlayerNextMatch();
        if (!match) {
            // Not reached by a drawn cup: the player has a fixture in every round until out.
            cup->simulateRound(true);
            cup->nextRound();
        } else {
            // Group matches may end level, but a knockout match needs a winner, so draws are ruled
            // out in those rounds.
            auto [mine, theirs] = simulatePlayerResult(*match, !cup->isKnockoutRound(cup->currentRound));
            if (!cup->recordPlayerMatch(mine, theirs)) break;
        }
        if (!saved()) return 1;
    }

    // A cup that is knockout only has no groups, and the loop prints nothing.
    for (size_t g = 0; g < cup->groups.size(); ++g) {
        std::cout << fmt::format("\nGroup {}\n", g + 1);
        printTable(sortedGroup(cup->groups[g]), false);
    }
    int lastPlayerRound = -1;
    for (size_t r = 0; r < cup->rounds.size(); ++r) {
        for (const auto& m : cup->rounds[r].roundMatches)
            if (m->isPlayerMatch()) lastPlayerRound = static_cast<int>(r);
        if (!cup->isKnockoutRound(static_cast<int>(r))) continue;
        std::string stage = cupRoundName(*cup, static_cast<int>(r));
        // toupper is undefined for negative values other than EOF, and a plain char may be
        // negative, hence the cast to unsigned char.
        stage[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(stage[0])));
        std::cout << "\n" << stage << "\n";
        for (const auto& m : cup->rounds[r].roundMatches) std::cout << "  " << result(*m) << "\n";
    }
    auto winner = cup->getCupWinner();
    std::cout << "\nWinner: " << (winner ? nameOf(*winner) : std::string("none")) << "\n";
    // A player who won gets no "out in" line. One who did not is reported with the last round they
    // had a fixture in, and without any fixture the line is left out.
    if (winner && winner->playerTeam)
        std::cout << fmt::format("Player: won the cup, {} wins\n", cup->getPlayerWins());
    else if (lastPlayerRound >= 0)
        std::cout << fmt::format("Player: out in the {}, {} wins\n", cupRoundName(*cup, lastPlayerRound),
                                 cup->getPlayerWins());
    std::cout << "Saved: " << path << "\n";
    return 0;
}

}  // namespace

const char* competitionSimulationUsage() {
    // The slot range is written out here, whereas parse() takes it from kSlotCount; a change to
    // that constant needs this text changed too.
    return "  --simulate league LEAGUE_ID TEAM_ID\n"
           "  --simulate cup CUP_ID TEAM_ID\n"
           "                        play a whole season or cup by simulation, save it and\n"
           "                        print the final table, or the bracket and the winner\n"
           "  --slot N              save slot 0 to 5 for --simulate (default 0)\n";
}

int runCompetitionSimulation(const std::vector<std::string>& args) {
    Arguments a;
    if (auto problem = parse(args, a)) {
        std::cerr << "pitchflick: " << *problem << "\n"
                  << "Usage: pitchflick --simulate league LEAGUE_ID TEAM_ID [--slot N]\n"
                  << "       pitchflick --simulate cup CUP_ID TEAM_ID [--slot N]\n";
        return 2;
    }
    registerCompetitionStates();
    // parse() lets only "league" and "cup" through, so anything but a league is a cup here.
    return a.kind == "league" ? simulateLeague(a) : simulateCup(a);
}
