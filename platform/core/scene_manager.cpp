/*
 * Maps scene names to builder functions and loads in two steps. LoadScene only records a name in
 * the Engine, where a later request replaces an earlier one; performSceneLoad then tears down the
 * old scene and runs the builder.
 */
#include "platform/core/scene_manager.h"

#include <map>

#include "platform/core/engine.h"
#include "platform/log/log.h"

namespace pf {

namespace {
// Built on first use, so Register also works during static initialisation.
std::map<std::string, SceneBuilder>& registry() {
    static std::map<std::string, SceneBuilder> r;
    return r;
}
}  // namespace

void SceneManager::Register(const std::string& name, SceneBuilder builder) { registry()[name] = std::move(builder); }

bool SceneManager::Exists(const std::string& name) { return registry().count(name) > 0; }

std::vector<std::string> SceneManager::RegisteredScenes() {
    std::vector<std::string> names;
    for (auto& [n, b] : registry()) names.push_back(n);
    return names;
}

void SceneManager::LoadScene(const std::string& name) {
    if (!Exists(name)) {
        log::errorf("Scene '{}' couldn't be loaded because it has not been added to the build", name);
        return;
    }
    Engine::get().pendingScene_ = name;
}

const std::string& SceneManager::ActiveSceneName() { return Engine::get().activeScene_; }
const std::string& SceneManager::PendingSceneName() { return Engine::get().pendingScene_; }

bool SceneManager::ActiveSceneStarted() {
    Engine& e = Engine::get();
    // A waiting load makes this false even when the current scene has started.
    return e.pendingScene_.empty() && e.sceneStartedFlag_;
}

void Engine::performSceneLoad() {
    if (pendingScene_.empty()) return;
    std::string name = std::move(pendingScene_);
    // Emptied before teardown and building, so a LoadScene made during either is kept for the next
    // load.
    pendingScene_.clear();
    auto it = registry().find(name);
    if (it == registry().end()) return;

    // Systems are told while the old scene's objects still exist.
    for (auto& [order, s] : systems_) s->sceneUnloading();
    for (auto& go : objects_)
        if (!go->persistent_ && !go->transform_.parent_) destroyObject(go.get());
    performDestroys();

    activeScene_ = name;
    sceneStartedFlag_ = false;
    log::infof("Loading scene {}", name);
    {
        ConstructionScope scope;
        try {
            it->second();
        } catch (const std::exception& ex) {
            // A builder that throws leaves the scene active with whatever it had created so far.
            log::errorf("Error building scene {}: {}", name, ex.what());
        }
    }
    performDestroys();
}

}  // namespace pf
