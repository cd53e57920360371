/*
 * Turns a scene load into one screen view: sceneUnloading sets a flag, and the next endOfFrame
 * clears it and logs the active scene's name.
 */
#include "ads_analytics/analytics_page_tracker.h"

#include "ads_analytics/analytics_manager.h"
#include "platform/core/scene_manager.h"

namespace pitchflick::analytics {

namespace {
constexpr int kSystemOrder = 1000;  // after the engine's own end-of-frame work
}

void AnalyticsPageTracker::OnEnable() { pf::Engine::get().addSystem(this, kSystemOrder); }

void AnalyticsPageTracker::OnDisable() {
    pf::Engine::get().removeSystem(this);
    // Forgets a load begun before disabling, so enabling again logs no stale view.
    loadUnderway_ = false;
}

void AnalyticsPageTracker::endOfFrame() {
    if (!loadUnderway_) return;
    loadUnderway_ = false;
    if (AnalyticsManager* m = AnalyticsManager::instance())
        m->LogScreenView(pf::SceneManager::ActiveSceneName(), kScreenClass);
}

}  // namespace pitchflick::analytics
