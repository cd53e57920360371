#pragma once
// The ring chooser of a match set-up screen: previews each ring on the player's own logo, shows
// a padlock on rings not owned, and hands out the last owned one seen.
#include <cstdint>
#include <memory>
#include <vector>

#include "store/ring_controller.h"
#include "store/store_chooser.h"

class TeamObject;

class RingSelector : public StoreChooser {
public:
    // The team that previews the rings when none was handed over.
    static constexpr std::int32_t kPreviewTeam = 10;

    std::vector<std::shared_ptr<Ring>> rings;
    int selectedRingIndex = 0;  // last owned entry shown
    int currentRingIndex = 0;   // entry on display
    std::shared_ptr<TeamObject> playerTeam;

    static RingSelector* active() { return active_; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ShowRing(int index);
    void NextRing() { ShowRing(currentRingIndex + 1); }
    void PreviousRing() { ShowRing(currentRingIndex - 1); }
    void updateTeam(std::shared_ptr<TeamObject> team);
    std::shared_ptr<Ring> GetSelectedRing() const;
    // Remembers the ring on display, owned or not.
    void SetFavRing();

private:
    static inline RingSelector* active_ = nullptr;
};
