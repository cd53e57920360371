#pragma once
// Records authored with the game rather than loaded from tables, and the service that holds them.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/single_instance.h"

namespace pf {
class Texture;
class Material;
}  // namespace pf

class TeamObject;
class LeagueObject;

struct FormationObject {
    std::string formationName;
    std::shared_ptr<pf::Texture> formationImage;
    int formationPrice = 0;
    int isUnlocked = 1;
};

// A pitch look: the surface picture, its preview material, and whether the pitch has bumpers.
struct FieldObject {
    std::string name;
    std::shared_ptr<pf::Texture> fieldIcon;
    std::shared_ptr<pf::Texture> fieldRealImage;
    std::shared_ptr<pf::Material> fieldMaterial;
    bool hasBumpers = false;
};

struct TimeObject {
    std::string timeName;
    int timeValue = 0;  // seconds
};

struct StadiumTheme {
    std::string themeName;
    uint32_t fieldColor = 0, goalColor = 0, ad1Color = 0, ad2Color = 0, crowd1Color = 0, crowd2Color = 0;
};

struct CompetitionTheme {
    static inline std::shared_ptr<CompetitionTheme> currentTheme;
    std::string name;
    std::shared_ptr<pf::Texture> bgImage, bannerImage;
    uint32_t bannerColor = 0, bannerTextColor = 0, buttonsColor = 0, rankHeaderColor = 0, rankHeaderTextColor = 0,
             RoundGroupsHeaderColor = 0, RoundGroupsHeaderTextColor = 0, fixtureCenterColor = 0,
             fixtureCenterTextColor = 0, fixtureBgColor = 0, fixtureTextColor = 0, rowMainColor = 0,
             rowMainTextColor = 0, rowSecondaryColor = 0, rowSecondaryTextColor = 0, backgroundColor = 0xFFFFFFFFu;
    std::shared_ptr<pf::Texture> scoreMainBg, scoreSecondaryBg, rowMainBg, rowSecondaryBg, rowUserBg,
        rowUserSecondaryBg, roundGroupsBg, rankHeaderBg;
};

class GlobalGameSettings : public pf::SingleInstance<GlobalGameSettings> {
public:
    // Set when the service wakes; every reader goes through it (or Instance() to create it).
    static GlobalGameSettings* instance() { return SingleInstance::instance(); }

    std::vector<std::shared_ptr<TeamObject>> availableTeams;
    std::vector<FormationObject> availableFormations;
    std::vector<TimeObject> availableTimes;
    std::vector<FieldObject> availableFields;
    std::vector<std::shared_ptr<LeagueObject>> availableLeagues;
    std::vector<std::string> availableDifficultyLevels;
    std::vector<StadiumTheme> availableStadiumThemes;
    std::vector<std::shared_ptr<CompetitionTheme>> availableCompetitionThemes;
    int onlineModeTimer = 180;
    bool useFakeOpponent = true;
    int fakeOpponentSearchTime = 5;

    void Awake() override;
    // `--setting NAME=VALUE`: replaces an authored value for this run ("useFakeOpponent",
    // "fakeOpponentSearchTime", "onlineModeTimer"). Returns why it cannot, or "" when kept.
    static std::string overrideSetting(const std::string& name, const std::string& value);
    // The ladder's and the team showcase's list: the World Nations Cup's 32 built-in entrants in
    // table order. Filled once the catalogue is imported, whichever of the two wakes first.
    void fillAvailableTeams();

private:
    void authorContent();
};
