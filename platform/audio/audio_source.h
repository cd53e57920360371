#pragma once
// Plays clips from a scene object. Whether a source is playing follows the clip's length in
// unscaled game time, device or not; a paused or slowed game does not stretch sounds.
#include <memory>
#include <vector>

#include "platform/audio/detail/voice.h"
#include "platform/core/component.h"

namespace pf {

class AudioClip;

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1;  // 0..1
    bool loop = false;
    // Plays the clip each time the source is enabled, the first time included. Set it before
    // the component wakes (inside a prefab or construction scope).
    bool playOnAwake = false;

    // Plays `clip` from the start, cutting off its previous playback.
    void Play();
    // Plays another sound over whatever is playing; `clip` is left alone. Never loops.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);
    // Stops the clip and the one-shots.
    void Stop();
    // True while the clip or any one-shot is sounding.
    bool isPlaying() const;
    // Seconds of the clip played so far (within the current loop); 0 when stopped.
    float time() const;

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void describe(nlohmann::json& out) const override;

private:
    struct Playback {
        std::shared_ptr<AudioClip> clip;
        double startedAt = 0;
        float volumeScale = 1;
        bool loop = false;
        audio_detail::Voice voice;
        int appliedVolume = -1;
        bool sounding(double now) const;
    };
    void start(Playback& p);
    void syncVolume(Playback& p);

    bool playing_ = false;
    Playback main_;
    std::vector<Playback> oneShots_;
};

}  // namespace pf
