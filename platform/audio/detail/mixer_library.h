#pragma once
// Audio-internal: SDL_mixer is loaded when sound is first opened, not at launch. It and the
// decoders it pulls in (a dozen libraries) cost a start about as much as drawing the first frame.
#include <SDL_mixer.h>

#include <string>

namespace pf::audio_detail {

struct MixerLibrary {
    decltype(&Mix_Init) Init = nullptr;
    decltype(&Mix_Quit) Quit = nullptr;
    decltype(&Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_QuerySpec) QuerySpec = nullptr;
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_MasterVolume) MasterVolume = nullptr;
    decltype(&Mix_Volume) Volume = nullptr;
    decltype(&Mix_Playing) Playing = nullptr;
    decltype(&Mix_PlayChannel) PlayChannel = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
};

// Loads the library the first time; nullptr, with the reason in `error`, when it cannot be had.
// Later calls return the same result without trying again.
const MixerLibrary* loadMixer(std::string& error);
// The loaded library: only reached while a mixer is open, which needed loadMixer to succeed.
const MixerLibrary& mixer();

}  // namespace pf::audio_detail
