#include "match/match_context.h"

#include <utility>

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
    for (auto& go : Engine::get().objects()) {
        if (go->isDestroyed()) continue;
        if (auto* c = go->GetComponent<MatchContext>()) return c;
    }
    return nullptr;
}

MatchContext& MatchContext::require() {
    if (MatchContext* c = find()) return *c;
    GameObject& go = GameObject::Create("_MatchContext");
    auto& c = go.AddComponent<MatchContext>();
    // Woken at once, so its settings are there for whoever asked, even mid-build.
    Engine::get().awakenNow(c);
    return c;
}
