// "await ...": run frames until something that finishes in wall-clock time (a server's reply, a
// download) holds, failing after a wall-clock bound. Headless frames run faster than the clock,
// so a frame count would be either too short on a slow machine or wasteful on a fast one.
#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/automation/script_commands.h"
#include "platform/automation/script_values.h"
#include "platform/automation/state_registry.h"
#include "platform/core/engine.h"
#include "platform/core/scene_manager.h"

namespace pf::automation {

namespace {

constexpr double kDefaultSeconds = 10.0;

// Runs frames until `holds` returns true; false when the bound passed or the game quit first.
// A short sleep between frames leaves the cores to the threads being waited for.
template <class Check>
bool runUntil(const ScriptCall& call, double seconds, Check holds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (true) {
        if (holds()) return true;
        if (std::chrono::steady_clock::now() >= deadline || Engine::get().quitRequested()) return false;
        call.advanceFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The optional last word: seconds of wall-clock time.
std::optional<double> boundFrom(const std::vector<std::string>& words, size_t index) {
    if (index >= words.size()) return kDefaultSeconds;
    auto s = parseNumber(words[index]);
    if (!s || *s < 0) return std::nullopt;
    return *s;
}

// await scene NAME [SECONDS]
int awaitScene(const ScriptCall& call) {
    const auto& w = call.words;
    auto seconds = w.size() <= 4 ? boundFrom(w, 3) : std::nullopt;
    if (w.size() < 3 || !seconds) return call.malformed("await scene NAME [SECONDS]");
    if (runUntil(call, *seconds, [&] { return SceneManager::ActiveSceneName() == w[2]; })) return 0;
    return call.fail("awaited scene " + w[2] + " for " + (w.size() == 4 ? w[3] : std::string("10")) +
                     " s, found " + SceneManager::ActiveSceneName());
}

// await state TOPIC POINTER VALUE [SECONDS]: VALUE is one word here, so the bound can follow it.
int awaitState(const ScriptCall& call) {
    const auto& w = call.words;
    if (w.size() < 5 || w.size() > 6 || w[3].empty() || w[3][0] != '/')
        return call.malformed("await state TOPIC POINTER VALUE [SECONDS]");
    auto seconds = boundFrom(w, 5);
    if (!seconds) return call.malformed("await state TOPIC POINTER VALUE [SECONDS]");
    nlohmann::json::json_pointer ptr;
    try {
        ptr = nlohmann::json::json_pointer(w[3]);
    } catch (const std::exception& e) {
        return call.malformed(std::string("bad JSON pointer: ") + e.what());
    }
    std::string lastSeen = "nothing (no state published under " + w[2] + ")";
    bool held = runUntil(call, *seconds, [&] {
        auto snap = StateRegistry::Take(w[2]);
        if (!snap) return false;
        if (!snap->contains(ptr)) {
            lastSeen = "nothing at " + w[3];
            return false;
        }
        const auto& v = (*snap)[ptr];
        lastSeen = shown(v);
        return matches(v, w[4]);
    });
    if (held) return 0;
    return call.fail("awaited state " + w[2] + " " + w[3] + " = " + w[4] + " for " +
                     (w.size() == 6 ? w[5] : std::string("10")) + " s, last seen " + lastSeen);
}

}  // namespace

int awaitCommand(const ScriptCall& call) {
    const auto& w = call.words;
    if (w.size() >= 2 && w[1] == "scene") return awaitScene(call);
    if (w.size() >= 2 && w[1] == "state") return awaitState(call);
    return call.malformed("await scene NAME [SECONDS] | await state TOPIC POINTER VALUE [SECONDS]");
}

}  // namespace pf::automation
