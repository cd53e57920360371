#pragma once
// Everything the main menu does on a tap, in one table: the object's name, the mode flags it
// writes (in order), where it leads (a hook when one is installed, else a scene), the wait, and
// for mode tiles the art. Adding a tile or giving one a popup is an edit of this table only.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/math.h"

namespace menus {

// The picture a mode tile carries above its title.
enum class TileIcon { None, TwoDiscs, CpuAndDisc, FourDiscs, DuelDiscs, Badge, Trophy, Network, Pencil, Goal, Ladder };

struct ModeFlag {
    const char* key;
    std::int32_t value;
};

struct TileArt {
    const char* titleKey = nullptr;     // "Menus" table
    const char* subtitleKey = nullptr;  // "Menus" table
    pf::Color color;
    TileIcon icon = TileIcon::None;
};

struct MenuTarget {
    enum class Action { None, LoadScene, Quit, LanguagePanel };
    // Full: tap sound, press animation and a second of blocked taps; Sound: the sound only.
    enum class Feedback { Full, Sound, None };

    std::string name;
    std::vector<ModeFlag> flags;
    // Flags that depend on the player's choices, written when tapped after the fixed ones.
    std::function<void()> moreFlags;
    Action action = Action::None;
    // The scene loaded after the wait (Action::LoadScene), unless the hook is installed.
    std::string scene;
    // A hook of MenuServices that, when installed, replaces loading the scene (a popup over the
    // menu, say).
    std::function<void()>* hook = nullptr;
    // Scenes the mode goes on to after `scene`; a tile is ready only when they all exist.
    std::vector<std::string> needs;
    float wait = 1;
    Feedback feedback = Feedback::Full;
    // Set for the mode tiles, laid out in table order.
    bool tile = false;
    TileArt art;
};

// The menu's tap targets. Built on first use, because hooks live in MenuServices.
const std::vector<MenuTarget>& menuTargets();
const MenuTarget* findMenuTarget(const std::string& name);

// A target whose screen does not exist yet shows a "coming soon" ribbon and a notice on tap.
bool isReady(const MenuTarget& target);

}  // namespace menus
