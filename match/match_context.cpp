#include "match/match_context.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"

using namespace pf;

void MatchContext::useSettings(MatchSettings s) {
    settings = std::move(s);
    settingsGiven_ = true;
}

void MatchContext::Awake() {
    if (!settingsGiven_) useSettings(MatchSettings::read(SceneManager::ActiveSceneName()));
}

MatchContext* MatchContext::find() {
    // Asked for every frame: the answer stands while the scene's objects and components do.
    static uint64_t knownGeneration = 0;
    static MatchContext* known = nullptr;
    const uint64_t generation = Engine::get().lookupGeneration();
    if (generation == knownGeneration) return known;
    known = nullptr;
    for (auto& go : Engine::get().objects()) {
        if (go->isDestroyed()) continue;
        if (auto* c = go->GetComponent<MatchContext>()) {
            known = c;
            break;
        }
    }
    knownGeneration = generation;
    return known;
}

MatchContext& MatchContext::require() {
    if (MatchContext* c = find()) return *c;
    GameObject& go = GameObject::Create("_MatchContext");
    auto& c = go.AddComponent<MatchContext>();
    // Woken at once, so its settings are there for whoever asked, even mid-build.
    Engine::get().awakenNow(c);
    return c;
}

std::optional<nlohmann::json> MatchRoom::localPlayerProperty(const std::string&) const { return std::nullopt; }
