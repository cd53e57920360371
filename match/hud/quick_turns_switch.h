#pragma once
// The pause page's "Quick turns" switch: whether a turn passes as soon as the pitch rests. A
// change holds from the next turn and is kept for later matches; online the host's holds for
// both devices, so only the host may change it, and it is not offered where it means nothing
// (crazy mode, a penalty series).
#include <nlohmann/json_fwd.hpp>

#include "platform/core/component.h"

class MatchContext;
namespace pf {
class WorldText;
}

class QuickTurnsSwitch : public pf::Component {
public:
    pf::WorldText* stateText = nullptr;  // "On" / "Off"; the switch's child

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    // Whether this device may set the rhythm of this match.
    bool offered() const;
    void toggle();
    nlohmann::json stateSnapshot() const;

private:
    void show();
    MatchContext* match_ = nullptr;  // the scene's; outlives the pause page
};
