#pragma once
// Line-up of the human-controlled units: naming, dressing, team lookup and formation moves.
// Also shows the remote player's aim in an online match.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace pf {
class GameObject;
}

class MatchContext;

// The units, formations and side B's flag are the match's (MatchTeams, MatchState).
class PlayerAI : public pf::Component {
public:
    bool canChangeFormation = true;
    pf::GameObject* aimArrow = nullptr;
    pf::GameObject* aimArrowBody = nullptr;
    pf::GameObject* shootCircle = nullptr;
    pf::GameObject* helperArrow = nullptr;
    pf::GameObject* aimPivot = nullptr;
    uint8_t showArrowCode = 1, hideArrowCode = 2, shootCode = 3;
    // Cached team ids; 0 means none found yet.
    int playerATeamId = 0, playerBTeamId = 0;

    void Awake() override;
    void Start() override;
    void init();

    // Team ids from the launch settings.
    int findPlayerATeamId();
    int findPlayerBTeamId(int flag);
    int getPlayerATeamId();
    int getPlayerBTeamId(int flag);
    int getOnlineOppTeamId();
    // `teamId`, or a random built-in team when it names none (0, or not in the catalogue), so
    // the discs, the board and the summary show the same team.
    static int existingTeam(const MatchContext& match, int teamId);

    // Moves `team` into formation over 1 / speed seconds; dir +1 as the table, -1 mirrored to +x.
    pf::Routine changeFormation(std::vector<pf::GameObject*> team, int formationIndex, float speed, float dir);
    // Moves the first unit of `units` to `pos`.
    pf::Routine goToPosition(std::vector<pf::GameObject*> units, pf::Vector3 pos, float speed);

    // Dresses one side's units for a team id through the program's catalogue; plain side
    // colours without it.
    static void dressUnits(const MatchContext& match, const std::vector<pf::GameObject*>& units, int teamId, bool sideA);

    // Online aim display of the other player.
    void onShowArrowMessage(const nlohmann::json& payload);
    void onHideArrowMessage();

private:
    bool onlineHost() const;

    MatchContext* match_ = nullptr;  // the scene's; outlives this component
};
