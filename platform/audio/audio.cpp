#include "platform/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/detail/voice.h"
#include "platform/log/log.h"

namespace pf {

namespace {

constexpr int kFrequency = 44100;
constexpr int kChannels = 32;
constexpr int kMaxChannels = 256;
constexpr int kChunkSize = 1024;

enum class Mode { Silent, Device, DecodeOnly };

struct Backend {
    Mode mode = Mode::Silent;
    uint64_t session = 0;  // counts device sessions; the current one while mode is Device
    uint64_t nextVoice = 1;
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
    if (forcedDriver) SDL_SetHint(SDL_HINT_AUDIODRIVER, hadHint ? previousHint.c_str() : nullptr);
    if (rc != 0) {
        error = SDL_GetError();
        return false;
    }
    // Ogg support may be built as a plug-in; without it only WAV decodes, which is not fatal.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) log::infof("Audio: no OGG decoder ({})", Mix_GetError());
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kChunkSize) != 0) {
        error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

void closeMixer() {
    Backend& b = backend();
    if (b.mode == Mode::Silent) return;
    Mix_HaltChannel(-1);
    audio_detail::releaseAllChunks();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    b.mode = Mode::Silent;
    b.channelOwner.clear();
}

}  // namespace

void Audio::init(bool enableDevice) {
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
    b.channelOwner.assign(std::size_t(Mix_AllocateChannels(kChannels)), 0);
    Mix_MasterVolume(audio_detail::mixVolume(b.volume));
}

void Audio::shutdown() {
    closeMixer();
    backend().decoderFailed = false;
}

bool Audio::deviceOpen() { return backend().mode == Mode::Device; }

void AudioListener::setVolume(float volume) {
    Backend& b = backend();
    b.volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (b.mode == Mode::Device) Mix_MasterVolume(audio_detail::mixVolume(b.volume));
}

float AudioListener::volume() { return backend().volume; }

namespace audio_detail {

uint64_t deviceSession() {
    const Backend& b = backend();
    return b.mode == Mode::Device ? b.session : 0;
}

int mixVolume(float volume) {
    if (!std::isfinite(volume)) return 0;
    return int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

Voice play(Mix_Chunk* chunk, bool loop, int volume) {
    Backend& b = backend();
    if (b.mode != Mode::Device || !chunk) return {};
    int channel = -1;
    for (int i = 0; i < int(b.channelOwner.size()); ++i) {
        if (!Mix_Playing(i)) {
            channel = i;
            break;
        }
    }
    if (channel < 0) {
        int count = int(b.channelOwner.size());
        if (count >= kMaxChannels) return {};
        count = Mix_AllocateChannels(std::min(kMaxChannels, std::max(1, count * 2)));
        channel = int(b.channelOwner.size());
        b.channelOwner.resize(std::size_t(count), 0);
        if (channel >= count) return {};
    }
    Mix_Volume(channel, volume);
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        log::errorf("Audio: cannot play a sound ({})", Mix_GetError());
        return {};
    }
    Voice v{channel, b.nextVoice++, b.session};
    b.channelOwner[std::size_t(channel)] = v.id;
    return v;
}

static bool owns(const Voice& v) {
    const Backend& b = backend();
    return v.id != 0 && b.mode == Mode::Device && v.session == b.session && v.channel >= 0 &&
           v.channel < int(b.channelOwner.size()) && b.channelOwner[std::size_t(v.channel)] == v.id;
}

void stop(const Voice& v) {
    if (owns(v)) Mix_HaltChannel(v.channel);
}

void setVolume(const Voice& v, int volume) {
    if (owns(v)) Mix_Volume(v.channel, volume);
}

bool decoderReady() {
    Backend& b = backend();
    if (b.mode != Mode::Silent) return true;
    if (b.decoderFailed) return false;
    std::string error;
    if (!openMixer("dummy", error)) {
        b.decoderFailed = true;
        SDL_SetError("%s", error.c_str());
        return false;
    }
    b.mode = Mode::DecodeOnly;
    return true;
}

bool mixerFormat(int& frequency, int& bytesPerFrame) {
    int channels = 0;
    Uint16 format = 0;
    if (backend().mode == Mode::Silent || Mix_QuerySpec(&frequency, &format, &channels) == 0) return false;
    bytesPerFrame = int(SDL_AUDIO_BITSIZE(format) / 8) * channels;
    return frequency > 0 && bytesPerFrame > 0;
}

}  // namespace audio_detail

}  // namespace pf
