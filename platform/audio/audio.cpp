/*
 * Runs the single SDL_mixer session and lends its channels out as voices. One shared Backend
 * records whether the mixer is closed, playing to a device or open only for decoding, and who last
 * got each channel. Audio::init and shutdown move between those modes, while play, stop and
 * setVolume act only in device mode. Clips use the session number to tell whether their decoded
 * chunks still belong to the open device.
 */
#include "platform/audio/audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/detail/mixer_library.h"
#include "platform/audio/detail/voice.h"
#include "platform/log/log.h"

namespace pf {

using audio_detail::mixer;

namespace {

constexpr int kFrequency = 44100;
constexpr int kChannels = 32;
constexpr int kMaxChannels = 256;
constexpr int kChunkSize = 1024;

// DecodeOnly has the mixer open on SDL's dummy driver: sounds can be decoded and measured, but
// deviceSession reports 0 and play returns an empty voice.
enum class Mode { Silent, Device, DecodeOnly };

struct Backend {
    Mode mode = Mode::Silent;
    uint64_t session = 0;  // counts device sessions; the current one while mode is Device
    uint64_t nextVoice = 1;
    // Indexed by mixer channel and as long as the number of allocated channels; holds the id of
    // the last voice started there, 0 for none. An entry stays after its sound ends, until the
    // channel is reused.
    std::vector<uint64_t> channelOwner;
    float volume = 1;
    bool decoderFailed = false;
};

// Never destroyed: clips held in statics may release their sounds during exit.
Backend& backend() {
    static Backend* b = new Backend;
    return *b;
}

// Opens SDL audio and the mixer; on failure everything opened is closed again.
bool openMixer(const char* forcedDriver, std::string& error) {
    if (!audio_detail::loadMixer(error)) return false;
    std::string previousHint;
    bool hadHint = false;
    if (forcedDriver) {
        if (const char* h = SDL_GetHint(SDL_HINT_AUDIODRIVER)) {
            previousHint = h;
            hadHint = true;
        }
        SDL_SetHint(SDL_HINT_AUDIODRIVER, forcedDriver);
    }
    int rc = SDL_InitSubSystem(SDL_INIT_AUDIO);
    // The hint is needed only during SDL_InitSubSystem. It is put back even when that failed, so a
    // later Audio::init doesn't inherit the dummy driver.
    if (forcedDriver) SDL_SetHint(SDL_HINT_AUDIODRIVER, hadHint ? previousHint.c_str() : nullptr);
    if (rc != 0) {
        error = SDL_GetError();
        return false;
    }
    // Ogg support may be built as a plug-in; without it only WAV decodes, which is not fatal.
    if ((mixer().Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) log::infof("Audio: no OGG decoder ({})", SDL_GetError());
    if (mixer().OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kChunkSize) != 0) {
        error = SDL_GetError();
        mixer().Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

void closeMixer() {
    Backend& b = backend();
    if (b.mode == Mode::Silent) return;
    // Order matters: channels halt before their chunks are freed, and chunks are freed while the
    // mixer is open. The mode changes last because releaseChunk compares against deviceSession,
    // which would already be 0 in Silent mode and the chunks would not be freed.
    mixer().HaltChannel(-1);
    audio_detail::releaseAllChunks();
    mixer().CloseAudio();
    mixer().Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    b.mode = Mode::Silent;
    b.channelOwner.clear();
}

}  // namespace

void Audio::init(bool enableDevice) {
    // Also closes a decode-only mixer, so the real device can be opened in its place.
    shutdown();
    if (!enableDevice) return;
    Backend& b = backend();
    std::string error;
    if (!openMixer(nullptr, error)) {
        log::infof("Audio: no sound device ({}); playing silent", error);
        return;
    }
    b.mode = Mode::Device;
    ++b.session;
    b.channelOwner.assign(std::size_t(mixer().AllocateChannels(kChannels)), 0);
    mixer().MasterVolume(audio_detail::mixVolume(b.volume));
}

void Audio::shutdown() {
    closeMixer();
    backend().decoderFailed = false;
}

bool Audio::deviceOpen() { return backend().mode == Mode::Device; }

void AudioListener::setVolume(float volume) {
    Backend& b = backend();
    // NaN and infinity mute. The value is stored in any mode, and init applies it when a device
    // opens.
    b.volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (b.mode == Mode::Device) mixer().MasterVolume(audio_detail::mixVolume(b.volume));
}

float AudioListener::volume() { return backend().volume; }

namespace audio_detail {

uint64_t deviceSession() {
    const Backend& b = backend();
    return b.mode == Mode::Device ? b.session : 0;
}

int mixVolume(float volume) {
    if (!std::isfinite(volume)) return 0;
    // MIX_MAX_VOLUME is 128, so 0.5 gives 64 and 0.3 gives 38 (38.4 rounded).
    return int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

Voice play(Mix_Chunk* chunk, bool loop, int volume) {
    Backend& b = backend();
    if (b.mode != Mode::Device || !chunk) return {};
    int channel = -1;
    for (int i = 0; i < int(b.channelOwner.size()); ++i) {
        if (!mixer().Playing(i)) {
            channel = i;
            break;
        }
    }
    // With every channel busy the pool doubles, 32 to 64 to 128 to 256, and the first new channel
    // has the old size as its index. At 256 the sound is dropped with an empty voice; no playing
    // sound is cut off.
    if (channel < 0) {
        int count = int(b.channelOwner.size());
        if (count >= kMaxChannels) return {};
        count = mixer().AllocateChannels(std::min(kMaxChannels, std::max(1, count * 2)));
        channel = int(b.channelOwner.size());
        b.channelOwner.resize(std::size_t(count), 0);
        if (channel >= count) return {};
    }
    // Set before playing, since a reused channel still has the volume of its previous sound.
    mixer().Volume(channel, volume);
    if (mixer().PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        log::errorf("Audio: cannot play a sound ({})", SDL_GetError());
        return {};
    }
    Voice v{channel, b.nextVoice++, b.session};
    b.channelOwner[std::size_t(channel)] = v.id;
    return v;
}

// A voice goes stale once its channel is reused or its session closes. If voice 5 played on
// channel 0 and voice 9 then took it, the owner is 9, so stopping voice 5 leaves the newer sound
// alone.
static bool owns(const Voice& v) {
    const Backend& b = backend();
    return v.id != 0 && b.mode == Mode::Device && v.session == b.session && v.channel >= 0 &&
           v.channel < int(b.channelOwner.size()) && b.channelOwner[std::size_t(v.channel)] == v.id;
}

void stop(const Voice& v) {
    if (owns(v)) mixer().HaltChannel(v.channel);
}

void setVolume(const Voice& v, int volume) {
    if (owns(v)) mixer().Volume(v.channel, volume);
}

bool decoderReady() {
    Backend& b = backend();
    if (b.mode != Mode::Silent) return true;
    // A failure is remembered until shutdown, so loading many clips doesn't retry the open each
    // time.
    if (b.decoderFailed) return false;
    std::string error;
    if (!openMixer("dummy", error)) {
        b.decoderFailed = true;
        // The clip decoder logs SDL_GetError, so the reason is placed there, including one from
        // loading the mixer library.
        SDL_SetError("%s", error.c_str());
        return false;
    }
    b.mode = Mode::DecodeOnly;
    return true;
}

bool mixerFormat(int& frequency, int& bytesPerFrame) {
    int channels = 0;
    Uint16 format = 0;
    if (backend().mode == Mode::Silent || mixer().QuerySpec(&frequency, &format, &channels) == 0) return false;
    // A frame is one sample for each channel: 16-bit stereo gives 16 / 8 * 2 = 4 bytes.
    bytesPerFrame = int(SDL_AUDIO_BITSIZE(format) / 8) * channels;
    return frequency > 0 && bytesPerFrame > 0;
}

}  // namespace audio_detail

}  // namespace pf
