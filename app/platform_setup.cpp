#include "app/platform_setup.h"

#include "platform/core/engine.h"

namespace pitchflick {

bool openWindow(std::string* error) {
    if (error) *error = "this build has no window support yet";
    return false;
}

void setUpPlatform(bool /*windowed*/) {}

void runWindowLoop() {
    while (!pf::Engine::get().quitRequested()) pf::Engine::get().runFrame(1.0f / 60.0f);
}

void tearDownPlatform() {}

}  // namespace pitchflick
