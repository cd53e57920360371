// Every logo slot of the league and cup screens shows a picture: a team gone from the
// catalogue shows the "default" logo, as does a bracket slot whose teams are not known yet.
#include <string>
#include <vector>

#include "competitions/screens/cup_table.h"
#include "platform/ui/graphic.h"
#include "screens_fixture.h"

namespace {

// The logo images on screen (logos keep their picture's shape) that have no picture.
std::vector<std::string> blankLogos() {
    std::vector<std::string> blank;
    for (const auto& object : pf::Engine::get().objects()) {
        if (!object->activeInHierarchy()) continue;
        for (pf::Image* image : object->GetComponents<pf::Image>())
            if (image->preserveAspect && image->color.a > 0 && !image->texture) {
                std::string path = object->name();
                for (pf::Transform* t = object->transform().parent(); t; t = t->parent())
                    path = t->gameObject().name() + "/" + path;
                blank.push_back(path);
            }
    }
    return blank;
}

// Takes a team out of the catalogue, as deleting it in the editor does; gives it back after.
struct Forgotten {
    DataImportManager& c;
    std::vector<std::shared_ptr<TeamObject>> kept = c.teams;
    Forgotten(DataImportManager& catalogue, int teamId) : c(catalogue) {
        std::erase_if(c.teams, [&](const auto& t) { return t->teamId == teamId; });
    }
    ~Forgotten() { c.teams = kept; }
};

}  // namespace

TEST_F(ScreenTest, EveryLogoSlotShowsAPicture) {
    struct Case {
        const char* what;
        const char* scene;
        // Sets up the competition; returns the team to forget (0 for none).
        int (*prepare)(DataImportManager&);
    };
    const Case cases[] = {
        {"league table and fixtures with a deleted team", "LeagueTable-sc",
         [](DataImportManager& c) {
             auto teams = c.getTeamsForLeague(6);
             League::Create(c.getLeagueById(6), teams[0], 6, teams[0]->teamId, 0);
             return teams[1]->teamId;
         }},
        {"cup groups and fixtures with a deleted team", "CupTable-sc",
         [](DataImportManager& c) {
             const int player = c.getTeamsForLeague(6)[0]->teamId;
             auto cup = Cup::Create(c.getCupById(2), player, 0, false);
             EXPECT_NE(cup, nullptr);
             if (!cup) return 0;
             for (const auto& group : cup->groups)
                 for (const auto& team : group)
                     if (team->playerTeam)
                         for (const auto& other : group)
                             if (!other->playerTeam) return other->teamId;
             return 0;
         }},
        {"bracket before the later rounds are drawn", "CupTable-sc",
         [](DataImportManager& c) {
             const int player = c.getTeamsForLeague(6)[0]->teamId;
             auto cup = Cup::Create(c.getCupById(2), player, 0, false);
             EXPECT_NE(cup, nullptr);
             while (cup && cup->currentRound < cup->nbOfRoundGroup && cup->isPlayerQualified()) cup->onPlayerMatchOver(3, 0);
             return 0;
         }},
    };
    auto& c = shipped();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const int gone = k.prepare(c);
        Forgotten forgotten(c, gone);
        ASSERT_EQ(run(std::string("scene Empty\nscene ") + k.scene + "\nframes 2\n"), "");
        EXPECT_EQ(blankLogos(), std::vector<std::string>{});
    }
}
