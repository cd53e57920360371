#pragma once
// What the competition screens call that lives elsewhere in the game. Each hook is installed
// by its owner; an unset hook is skipped, so the screens run without it.
#include <functional>
#include <string>

namespace pf {
class Transform;
}
class StadiumChooser;
class RingChooser;

struct CompetitionServices {
    // (league name, league id, champion name, champion id, player team name, player team id,
    // player's position, player's points)
    static inline std::function<void(const std::string&, int, const std::string&, int, const std::string&, int, int,
                                     int)>
        logLeagueOver;
    // (cup name, cup id, champion name, champion id, player team name, player team id,
    // player's matches, group rounds minus the current round)
    static inline std::function<void(const std::string&, int, const std::string&, int, const std::string&, int, int,
                                     int)>
        logCupOver;
    // (league name, league id, team name, team id)
    static inline std::function<void(const std::string&, int, const std::string&, int)> logLeagueSelected;
    // (cup name, cup id, team id, team name)
    static inline std::function<void(const std::string&, int, int, const std::string&)> logCupSelected;
    // (team A, team B, "LEAGUE" or "CUP", formation, pitch, duration, "NORMAL" or "CRAZY")
    static inline std::function<void(const std::string&, const std::string&, const std::string&, int, int, int,
                                     const std::string&)>
        logCompetitionGameStarted;
    // The store's stadium and ring choosers, built into the next-match screen; the screen owns
    // the objects they create, the choosers live as long as the scene.
    static inline std::function<StadiumChooser*(pf::Transform& parent)> buildStadiumChooser;
    static inline std::function<RingChooser*(pf::Transform& parent)> buildRingChooser;
    // Shows the cup screen's simulate control (`--dev`).
    static inline bool devControls = false;

    static void reset() {
        logLeagueOver = logCupOver = nullptr;
        logLeagueSelected = nullptr;
        logCupSelected = nullptr;
        logCompetitionGameStarted = nullptr;
        buildStadiumChooser = nullptr;
        buildRingChooser = nullptr;
        devControls = false;
    }
};
