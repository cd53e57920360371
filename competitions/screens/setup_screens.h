#pragma once
// The setup screens of a new league (league and team) and a new cup (cup tiles, then the
// club panel), and the older cup browser.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/cup32_teams.h"
#include "competitions/screens/team_setup.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

class ConfigLeagueController : public TeamSetupController {
public:
    void Start() override;
    void Update() override;
    bool handleTap(const std::string& name, pf::GameObject* object) override;
    void startLeague();
};

class ConfigLeagueCup : public TeamSetupController {
public:
    std::int32_t cupId = 0;
    pf::Toggle* wcToggle = nullptr;
    pf::GameObject* cupPanel = nullptr;  // the tiles, shown again by "Btn-Back-Cup"
    pf::WorldText* cupTitle = nullptr;  // the screen's title, the cup's name while the panel shows

    void Update() override;
    void init(std::int32_t cup);
    bool handleTap(const std::string& name, pf::GameObject* object) override;
    void startCup();
};

class CupSelectionController : public pf::Component {
public:
    pf::Text* name = nullptr;
    pf::Image* logo = nullptr;
    std::int32_t cupId = 0;
};

class CupConfigSelectorController : public pf::Component {
public:
    enum class Grid { ClubContinental, National, ClubNational, Custom };
    pf::Transform* clubContinentalCupGrid = nullptr;
    pf::Transform* nationalCupGrid = nullptr;
    pf::Transform* clubNationalCupGrid = nullptr;
    pf::Transform* customCupGrid = nullptr;
    std::function<CupSelectionController&(pf::Transform& grid)> tileTemplate;
    ConfigLeagueCup* configLeagueController = nullptr;
    pf::Button* backButton = nullptr;
    pf::Button* newCupButton = nullptr;
    pf::GameObject* tilesPanel = nullptr;
    pf::GameObject* clubPanel = nullptr;

    static Grid gridFor(std::int32_t cupId);
    pf::Transform* grid(Grid g) const;
    void Start() override;
    void Update() override;
    void choose(std::int32_t cupId);
    std::vector<CupSelectionController*> tiles(Grid g) const;
};

// The older cup browser: one cup at a time between two arrows, then the club panel.
class ConfigCupController : public pf::Component {
public:
    std::vector<std::shared_ptr<Cup32Teams>> cups;
    int selector = 0;
    pf::SpriteRenderer* cupLogo = nullptr;
    pf::WorldText* cupName = nullptr;
    ConfigLeagueCup* configLeagueCup = nullptr;
    pf::GameObject* browser = nullptr;
    pf::GameObject* clubPanel = nullptr;
    bool canTap = true;
    float buttonAnimationSpeed = 11;
    pf::AudioSource* tapSound = nullptr;

    void Start() override;
    void Update() override;
    bool handleTap(const std::string& name, pf::GameObject* object);
    void show();

private:
    pf::Routine animate(pf::GameObject::Ref object);
};

void buildLeagueConfigScene();
void buildCupConfigScene();
