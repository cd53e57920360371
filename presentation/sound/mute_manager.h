#pragma once
// The sound on/off toggle: one long-lived instance, the choice kept under "Mute".
#include "platform/core/game_object.h"
#include "platform/core/single_instance.h"

class MuteManager : public pf::SingleInstance<MuteManager> {
public:
    static constexpr const char* kKey = "Mute";

    // The screen's two buttons: "mute" is shown while sound is on, "unmute" while it is off.
    // Their Button clicks are bound here when they have one.
    void setButtons(pf::GameObject* muteButton, pf::GameObject* unmuteButton);

    // Applies the stored choice (volume and buttons).
    void Init();
    void Mute();
    void Unmute();
    bool isMuted() const;

    // The stored choice applied whether or not the toggle exists yet (after a pause, say).
    static void ReapplyStoredSetting();

    void Awake() override;
    void Start() override;

private:
    void showButtons(bool muted);

    pf::GameObject::Ref muteButton_, unmuteButton_;
};
