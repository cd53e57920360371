#pragma once
// Logs a screen view for every scene that is loaded, while enabled.
#include "platform/core/component.h"
#include "platform/core/engine.h"

namespace pitchflick::analytics {

class AnalyticsPageTracker : public pf::Component, private pf::EngineSystem {
protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void sceneUnloading() override { loadUnderway_ = true; }
    // Runs after the frame's scene load, when the new scene's name is the active one.
    void endOfFrame() override;
    bool loadUnderway_ = false;
};

}  // namespace pitchflick::analytics
