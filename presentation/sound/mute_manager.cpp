/*
 * Keeps the sound choice in PlayerPrefs, where 1 means muted and a missing key counts as sound on,
 * and derives the listener volume and the visible button from it. Start applies the stored choice;
 * setButtons may come before or after that, because it sets the visibility itself.
 */
#include "presentation/sound/mute_manager.h"

#include "platform/audio/audio.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/selectable.h"

using namespace pf;

void MuteManager::Awake() { claimInstance(); }

void MuteManager::Start() { Init(); }

bool MuteManager::isMuted() const { return PlayerPrefs::GetInt(kKey, 0) == 1; }

void MuteManager::Init() {
    if (isMuted()) Mute();
    else Unmute();
}

void MuteManager::Mute() {
    PlayerPrefs::SetInt(kKey, 1);
    AudioListener::setVolume(0);
    showButtons(true);
}

void MuteManager::Unmute() {
    PlayerPrefs::SetInt(kKey, 0);
    AudioListener::setVolume(1);
    showButtons(false);
}

void MuteManager::showButtons(bool muted) {
    // A button whose reference gives null is skipped, so either one may be absent.
    if (GameObject* m = muteButton_.get()) m->SetActive(!muted);
    if (GameObject* u = unmuteButton_.get()) u->SetActive(muted);
}

void MuteManager::setButtons(GameObject* muteButton, GameObject* unmuteButton) {
    muteButton_ = muteButton ? muteButton->ref() : GameObject::Ref{};
    unmuteButton_ = unmuteButton ? unmuteButton->ref() : GameObject::Ref{};
    if (muteButton)
        if (auto* b = muteButton->GetComponent<Button>()) b->onClick.AddListener([this] { Mute(); });
    if (unmuteButton)
        if (auto* b = unmuteButton->GetComponent<Button>()) b->onClick.AddListener([this] { Unmute(); });
    showButtons(isMuted());
}

// Without an instance only the volume is restored, since no buttons are known then.
void MuteManager::ReapplyStoredSetting() {
    if (MuteManager* m = instance()) {
        m->Init();
        return;
    }
    AudioListener::setVolume(PlayerPrefs::GetInt(kKey, 0) == 1 ? 0.0f : 1.0f);
}
