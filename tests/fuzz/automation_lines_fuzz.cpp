// Automation lines against a small scene with objects, texts and published state: every line runs,
// fails or is refused with its exit code; none throws or crashes. Lines asking for more than a
// second of frames are left out so an input cannot stall the fuzzer.
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/automation/script_runner.h"
#include "platform/automation/state_registry.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/world_renderers.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Gives the lines something to act on: a tagged camera for world positions, a disc with a collider
// and a text to read.
void buildScene() {
    pf::GameObject& cam = pf::GameObject::Create("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 0, -10});
    cam.AddComponent<pf::Camera>().orthographicSize = 5;
    pf::GameObject& disc = pf::GameObject::Create("disc");
    disc.AddComponent<pf::CircleCollider>();
    pf::GameObject::Create("label").AddComponent<pf::WorldText>().text = "00 : 59";
}

// The length is the second word for "frames" and "wait" but the last word for the drags. "frames
// 60" is one second at 60 frames per second and passes, "frames 61" is left out, and so is a drag
// ending in 1.5.
bool tooLong(const std::string& line) {
    std::istringstream in(line);
    std::string command, value;
    in >> command >> value;
    if (command != "frames" && command != "wait" && command != "drag" && command != "drag-world") return false;
    if (command == "drag" || command == "drag-world") {
        std::string last, word;
        while (in >> word) last = word;
        // With a single argument the loop finds no further word, so value becomes empty and counts
        // as 0.
        value = last;
    }
    char* end = nullptr;
    // Text that is not a number gives 0 here, so the line still reaches the runner, which has to
    // refuse it itself.
    double v = std::strtod(value.c_str(), &end);
    return command == "frames" ? v > 60 : v > 1;
}

bool setUp() {
    pf::SceneManager::Register("Fuzz-sc", buildScene);
    pf::SceneManager::Register("Other-sc", [] { pf::GameObject::Create("other"); });
    // The state is built when it is asked for, so it shows the preference as the lines have left
    // it.
    pf::StateRegistry::Register("fuzz", [] {
        return nlohmann::json{{"list", {1, 2, 3}}, {"name", pf::PlayerPrefs::GetString("name")}};
    });
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Runs once per process, on the first input. The registrations have to outlast the engine
    // resets below.
    static const bool ready = setUp();
    (void)ready;
    fuzz::emptyScratchFolder();
    // Objects, pending input and preferences of the previous input are cleared, so a failure can
    // be repeated from its own bytes.
    pf::Engine::get().reset();
    pf::InputEvents::clear();
    pf::PlayerPrefs::ResetForTests(fuzz::scratchFolder().string());

    std::istringstream lines{std::string(fuzz::asText(data, size))};
    std::ostringstream out, err;
    pf::ScriptRunner runner({1.0f / 60, &out, &err});
    int number = 0;
    // Lines that are left out do not count towards the 64, because number grows only when a line
    // is run.
    for (std::string line; std::getline(lines, line) && number < 64;) {
        if (tooLong(line)) continue;
        int rc = runner.runLine(line, ++number);
        FUZZ_CHECK(rc >= 0 && rc <= 2);
        // A line may ask to quit; the rest of the input is then dropped.
        if (pf::Engine::get().quitRequested()) break;
    }
    pf::Engine::get().reset();
    return 0;
}
