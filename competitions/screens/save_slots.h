#pragma once
// The save-slot popup over the main menu: six league or cup slots, each reopening its
// competition or starting a new one, with a confirmed delete.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

class SavePopupController;

class CompetitionDeleteController : public pf::Component {
public:
    pf::Text* title = nullptr;
    pf::GameObject* leagueQuestion = nullptr;
    pf::GameObject* cupQuestion = nullptr;
    pf::Button* deleteButton = nullptr;  // the "delete" object
    pf::Button* closeButton = nullptr;
    pf::Button* closeBtn = nullptr;
    SavePopupController* savePopupController = nullptr;
    bool isLeague = true;
    int index = -1;

    void initDeleteLeague(int i, const std::string& titleText);
    void initDeleteCup(int i, const std::string& titleText);
    void close();

private:
    void open(bool league, int i, const std::string& titleText);
    void confirm();
};

class SaveGameController : public pf::Component {
public:
    pf::Image* teamIcon = nullptr;
    pf::Image* competitionIcon = nullptr;
    pf::Text* name = nullptr;
    pf::Button* add = nullptr;
    pf::Button* deleteButton = nullptr;  // the "delete" object
    pf::Button* row = nullptr;
    CompetitionDeleteController* competitionDeleteController = nullptr;
    SavePopupController* popup = nullptr;

    // What the row shows, for the automation.
    bool filled = false;
    std::int32_t competitionId = 0;
    std::int32_t teamId = 0;

    void initEmptyLeague(int i);
    void initEmptyCup(int i);
    void initLeague(std::int32_t leagueId, std::int32_t team, int i);
    void initCup(std::int32_t cupId, std::int32_t team, int i);

private:
    void reset(int i, bool empty);
};

class SavePopupController : public pf::Component {
public:
    std::vector<SaveGameController*> saveGameControllers;
    pf::Button* closeBtn = nullptr;
    pf::Text* heading = nullptr;
    pf::GameObject* panel = nullptr;
    bool showingLeagues = true;

    // The popup on screen now, or null.
    static SavePopupController* current();

    void Awake() override;
    void OnDestroy() override;
    void initLeagues();
    void initCups();
    void close();
    void newLeague(int i);
    void newCup(int i);
    void loadLeague(int i);
    void loadCup(int i);

private:
    pf::Routine after(float seconds, std::string scene, bool keepOpen);
    void open();
};

// Builds the popup into the menu scene the first time it is asked for, then opens it.
void openLeagueSlots();
void openCupSlots();
