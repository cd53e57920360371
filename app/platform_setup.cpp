#include "app/platform_setup.h"

#include <SDL.h>

#include <string>

#include "menus/menu_scenes.h"
#include "platform/audio/audio.h"
#include "platform/automation/object_lookup.h"
#include "platform/automation/script_runner.h"
#include "platform/core/engine.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/log/log.h"
#include "platform/render/art_cache.h"
#include "platform/render/screenshot.h"
#include "platform/ui/ui_system.h"
#include "platform/window/compose_cache.h"
#include "platform/window/window.h"

namespace pitchflick {

namespace {

// SDL's offscreen and dummy drivers open "windows" nobody can see; without a display SDL may fall
// back to them, and the game would run invisibly at full speed. They are used only when asked for
// by name (SDL_VIDEODRIVER, a comma-separated list).
bool namedInRequest(const std::string& driver) {
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    if (!requested) return false;
    std::string list = requested;
    for (size_t start = 0; start <= list.size();) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        if (SDL_strcasecmp(list.substr(start, end - start).c_str(), driver.c_str()) == 0) return true;
        start = end + 1;
    }
    return false;
}

bool showsNothing(const std::string& driver) { return driver == "offscreen" || driver == "dummy"; }

}  // namespace

bool openWindow(std::string* error) {
    pf::keepComposeTable(pf::ArtCache::folder());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("no video driver could start: ") + SDL_GetError();
        return false;
    }
    const char* current = SDL_GetCurrentVideoDriver();
    const std::string driver = current ? current : "";
    if (showsNothing(driver) && !namedInRequest(driver)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (error) *error = "SDL found only its " + driver + " video driver, which shows no window";
        return false;
    }
    // The window takes its own hold on the video driver; letting go of this one only after it
    // spares a second connection to the display.
    const bool opened = pf::Window::open("Pitchflick", 1280, 720, error);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return opened;
}

void setUpPlatform() {
    // Silent until a window's first frame is on screen (runWindowLoop): opening the sound device
    // can take longer than everything else in a start, and the menu plays no sound by itself.
    pf::Audio::init(false);
    pf::Time::setTargetFrameRate(60);
    pf::automation::setInterfaceLocator([](const pf::GameObject& go) { return pf::uiScreenPointOf(go); });
    pf::ScriptRunner::SetScreenshotHandler(
        [](const std::string& path, std::string* error) { return pf::renderScreenshot(path, 1280, 720, error); });
}

void runWindowLoop(std::optional<long long> frames, std::chrono::steady_clock::time_point launched) {
    long long shown = 0;
    bool menuShown = false;
    if (frames && *frames <= 0) return;
    auto sinceLaunch = [launched] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - launched).count();
    };
    pf::Window::runLoop([&] {
        if (shown == 0)
            pf::log::infof("The first frame ({}) was on screen {:.0f} ms after launch", pf::SceneManager::ActiveSceneName(),
                           sinceLaunch());
        if (!menuShown && pf::SceneManager::ActiveSceneName() == menus::kMenuScene) {
            menuShown = true;
            pf::log::infof("The menu was first on screen {:.0f} ms after launch", sinceLaunch());
        }
        if (shown == 0) pf::Audio::init(true);
        ++shown;
        if (frames && shown >= *frames) pf::Engine::get().requestQuit();
    });
}

void tearDownPlatform() {
    pf::Audio::shutdown();
    pf::Window::close();
}

}  // namespace pitchflick
