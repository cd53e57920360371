// "print ..." and "screenshot": what a script shows of the running game.
#include <nlohmann/json.hpp>

#include "platform/automation/object_lookup.h"
#include "platform/automation/script_commands.h"
#include "platform/automation/script_runner.h"
#include "platform/automation/script_values.h"
#include "platform/automation/state_registry.h"
#include "platform/core/engine.h"
#include "platform/core/scene_manager.h"

namespace pf::automation {

// Each branch tests the word count along with the name, so a known subject with the wrong number
// of words falls through to the usage message and returns 2. A well-formed request for an object
// or topic that does not exist returns 1.
int printCommand(const ScriptCall& call) {
    const auto& w = call.words;
    if (w.size() < 2) return call.malformed("print pref|object|objects|scene|state ...");
    const std::string& what = w[1];
    if (what == "pref" && w.size() == 3) {
        // A missing key is an answer, not a failure: the line prints "absent": true and returns 0,
        // so the script goes on.
        nlohmann::json j{{"pref", w[2]}};
        if (auto v = prefValue(w[2])) j["value"] = *v;
        else j["absent"] = true;
        call.out << jsonText(j) << "\n";
        return 0;
    }
    if (what == "object" && w.size() == 3) {
        // Inactive objects are searched too; the report's "active" field tells them apart.
        GameObject* go = findObject(w[2], true);
        if (!go) return call.fail("no object named " + w[2]);
        call.out << jsonText(describeObject(*go)) << "\n";
        return 0;
    }
    if (what == "objects" && w.size() <= 3) {
        nlohmann::json list = nlohmann::json::array();
        for (auto& go : Engine::get().objects()) {
            // An object marked destroyed can still be in the engine's list, so it is skipped here.
            // Inactive ones are listed with "active" false, which also covers an object switched
            // off through a parent.
            if (go->isDestroyed()) continue;
            if (w.size() == 3 && go->tag() != w[2]) continue;
            list.push_back({{"name", go->name()}, {"tag", go->tag()}, {"active", go->activeInHierarchy()}});
        }
        call.out << jsonText(nlohmann::json{{"objects", list}}) << "\n";
        return 0;
    }
    if (what == "scene" && w.size() == 2) {
        call.out << jsonText(nlohmann::json{{"scene", SceneManager::ActiveSceneName()}}) << "\n";
        return 0;
    }
    if (what == "state" && w.size() >= 3) {
        // The provider gets the text after the topic: `print state teams 7` passes "7", and a bare
        // topic passes an empty string.
        auto snap = StateRegistry::Take(w[2], call.rest(3));
        if (!snap) return call.fail("no state published under " + w[2]);
        call.out << jsonText(*snap) << "\n";
        return 0;
    }
    return call.malformed("print pref KEY | object NAME | objects [TAG] | scene | state TOPIC");
}

int screenshotCommand(const ScriptCall& call) {
    if (call.words.size() != 2) return call.malformed("screenshot FILE");
    const auto& handler = ScriptRunner::CurrentScreenshotHandler();
    // An empty std::function means that no handler was installed, and calling it would throw.
    if (!handler) return call.fail("no renderer to take a screenshot with");
    std::string error;
    if (!handler(call.words[1], &error)) return call.fail("screenshot failed: " + error);
    return 0;
}

}  // namespace pf::automation
