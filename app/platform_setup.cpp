#include "app/platform_setup.h"

#include "platform/audio/audio.h"
#include "platform/automation/object_lookup.h"
#include "platform/automation/script_runner.h"
#include "platform/core/time.h"
#include "platform/render/screenshot.h"
#include "platform/ui/ui_system.h"
#include "platform/window/window.h"

namespace pitchflick {

bool openWindow(std::string* error) { return pf::Window::open("Pitchflick", 1280, 720, error); }

void setUpPlatform(bool windowed) {
    pf::Audio::init(windowed);
    pf::Time::setTargetFrameRate(60);
    pf::automation::setInterfaceLocator([](const pf::GameObject& go) { return pf::uiScreenPointOf(go); });
    pf::ScriptRunner::SetScreenshotHandler(
        [](const std::string& path, std::string* error) { return pf::renderScreenshot(path, 1280, 720, error); });
}

void runWindowLoop() { pf::Window::runLoop(); }

void tearDownPlatform() {
    pf::Audio::shutdown();
    pf::Window::close();
}

}  // namespace pitchflick
