#pragma once
// The main menu: counters, the game-mode tiles and the buttons round them. Taps are blocked
// for a second after the menu opens, a second after each tile, and while a panel covers it.
#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace pf {
class AudioSource;
class WorldText;
}  // namespace pf

class LanguageSelector;

class MenuController : public pf::Component {
public:
    static inline bool canTap = false;
    static inline bool langPanelOpen = false;
    static inline bool infoPanelOpen = false;
    static inline bool savePanelOpen = false;
    static inline bool storePanelOpen = false;

    float buttonAnimationSpeed = 9;
    pf::AudioSource* tapSound = nullptr;
    pf::WorldText* winsText = nullptr;
    pf::WorldText* moneyText = nullptr;
    pf::WorldText* coinText = nullptr;
    LanguageSelector* languageSelector = nullptr;
    // Shown for a while when a tile whose screen is not built yet is tapped.
    pf::GameObject* comingSoonNotice = nullptr;
    static constexpr float kNoticeSeconds = 2.5f;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // What a tap on the named object does; false for names the menu does not know.
    bool handleTap(const std::string& objectName, pf::GameObject* object);
    static bool panelOpen() { return langPanelOpen || infoPanelOpen || savePanelOpen || storePanelOpen; }

private:
    void pressFeedback(pf::GameObject* object, bool withSound);
    pf::Routine afterWait(float seconds, std::string target);
    pf::Routine unblockAfter(float seconds);
    pf::Routine hideNoticeAfter(float seconds, int shown);
    void act(const std::string& target);
    void showComingSoon();
    int noticesShown_ = 0;
};

// Loads the main menu when a touch is released on its object.
class BackToMenuButton : public pf::Component {
public:
    void OnPointerUp() override;
};

// The first scene: one second after it starts, the main menu.
class InitManager : public pf::Component {
public:
    void Start() override;

private:
    pf::Routine openMenu();
};
