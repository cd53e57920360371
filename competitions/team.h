#pragma once
// One team's standing inside a league season or a cup. Names and logos come from the
// catalogue record found by `teamId`, so they follow the player's edits.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "catalogue/sprite.h"
#include "catalogue/team_object.h"
#include "platform/core/saturating.h"
#include "platform/json/records.h"

struct Team {
    bool playerTeam = false;
    std::int32_t played = 0;
    std::int32_t win = 0;
    std::int32_t lost = 0;
    std::int32_t draw = 0;
    std::int32_t goalScored = 0;
    std::int32_t goalCon = 0;
    std::int32_t teamId = 0;
    std::optional<std::string> uuid;  // never assigned; kept for the file layout

    Team() = default;
    Team(const TeamObject& teamObject, bool isPlayerTeam) : playerTeam(isPlayerTeam), teamId(teamObject.teamId) {}

    // The catalogue record, or the "Deleted Team" placeholder when the id is gone.
    std::shared_ptr<TeamObject> getTeamObject() const;
    std::string getName() const;
    std::string getLatinName() const;
    // The logo, or the "default" one for a team gone from the catalogue.
    std::shared_ptr<pf::Texture> getTeamTexture() const;
    std::optional<Sprite> getTeamSprite() const;
    std::shared_ptr<pf::Material> getTeamMaterial() const;
    // 0 for a team no longer in the catalogue, like the placeholder's.
    std::int32_t getStrength() const;
    // Counters from a slot file may sit at the limit; they stop there instead of wrapping.
    std::int32_t getPoint() const { return pf::saturatingAdd(pf::saturatingMul(win, 3), draw); }
    std::int32_t getGoalDifference() const { return pf::saturatingSub(goalScored, goalCon); }

    void addGoalScored(int goal) { goalScored = pf::saturatingAdd(goalScored, goal); }
    void addGoalConceded(int goal) { goalCon = pf::saturatingAdd(goalCon, goal); }
    void onWin() { countPlayed(win); }
    void onLoss() { countPlayed(lost); }
    void onDraw() { countPlayed(draw); }

private:
    void countPlayed(std::int32_t& result) {
        played = pf::saturatingAdd(played, 1);
        result = pf::saturatingAdd(result, 1);
    }

public:
    PF_RECORD(Team, playerTeam, played, win, lost, draw, goalScored, goalCon, teamId, uuid)
};
