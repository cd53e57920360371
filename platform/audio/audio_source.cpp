/*
 * Plays a clip and any overlapping one-shots, with the clock rather than the device deciding when
 * a sound has ended. start() stamps a Playback with the current time and then asks the device for
 * a voice, so the timing is the same when no voice comes back. Update() first retires what has
 * finished and then passes volume changes on to the voices that remain.
 */
#include "platform/audio/audio_source.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/core/routine.h"

namespace pf {

namespace {
// Unscaled game seconds, in double so long sessions keep sub-millisecond steps.
double now() { return detail::realClock(); }
}  // namespace

bool AudioSource::Playback::sounding(double t) const {
    if (!clip) return false;
    // With the strict comparison a zero-length clip that does not loop is never sounding, while a
    // looping one sounds until it is stopped.
    return loop || t - startedAt < clip->length();
}

void AudioSource::start(Playback& p) {
    p.startedAt = now();
    p.appliedVolume = audio_detail::mixVolume(volume * p.volumeScale);
    p.voice = {};
    if (Mix_Chunk* chunk = p.clip->deviceChunk(); chunk && p.clip->length() > 0)
        p.voice = audio_detail::play(chunk, p.loop, p.appliedVolume);
}

void AudioSource::syncVolume(Playback& p) {
    const int v = audio_detail::mixVolume(volume * p.volumeScale);
    if (v == p.appliedVolume) return;
    p.appliedVolume = v;
    audio_detail::setVolume(p.voice, v);
}

void AudioSource::Play() {
    audio_detail::stop(main_.voice);
    main_ = {};
    playing_ = false;
    if (!clip) return;
    // The clip and the loop flag are copied, so changing the public fields later has no effect on
    // this playback until the next Play().
    main_.clip = clip;
    main_.loop = loop;
    start(main_);
    playing_ = true;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) return;
    const double t = now();
    std::erase_if(oneShots_, [&](const Playback& p) { return !p.sounding(t); });
    Playback& p = oneShots_.emplace_back();
    p.clip = oneShot;
    // A NaN or infinite scale becomes 0, and a negative one such as -0.5 is raised to 0.
    p.volumeScale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f;
    start(p);
}

void AudioSource::Stop() {
    audio_detail::stop(main_.voice);
    main_ = {};
    playing_ = false;
    for (auto& p : oneShots_) audio_detail::stop(p.voice);
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    const double t = now();
    if (playing_ && main_.sounding(t)) return true;
    for (auto& p : oneShots_)
        if (p.sounding(t)) return true;
    return false;
}

float AudioSource::time() const {
    if (!playing_ || !main_.clip) return 0;
    const double elapsed = now() - main_.startedAt;
    const double length = main_.clip->length();
    // A 2.5 s loop read 6 s after its start gives 1.0; the length test keeps fmod from returning
    // NaN for a zero length.
    if (main_.loop) return length > 0 ? float(std::fmod(elapsed, length)) : 0.0f;
    return elapsed < length ? float(elapsed) : 0.0f;
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::Update() {
    const double t = now();
    if (playing_ && !main_.sounding(t)) {
        // Finished in game time; a device may still be playing the last few milliseconds.
        playing_ = false;
    }
    std::erase_if(oneShots_, [&](const Playback& p) { return !p.sounding(t); });
    if (playing_) syncVolume(main_);
    for (auto& p : oneShots_) syncVolume(p);
}

void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

void AudioSource::describe(nlohmann::json& out) const {
    out["clip"] = clip ? clip->name() : "";
    out["playing"] = isPlaying();
    out["volume"] = volume;
    out["loop"] = loop;
    out["time"] = time();
}

}  // namespace pf
