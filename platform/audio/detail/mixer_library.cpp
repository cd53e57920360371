/*
 * Loads SDL_mixer at run time and resolves the functions used from it into a table of pointers.
 * The first call that reaches loaded() runs load() and keeps the result, success or failure, for
 * the rest of the process. loadMixer() reports a failure to its caller, whereas mixer() treats one
 * as a programming error and aborts.
 */
#include "platform/audio/detail/mixer_library.h"

#include <SDL.h>

#include <cstdlib>

namespace pf::audio_detail {

namespace {

#if defined(_WIN32)
constexpr const char* kMixerFile = "SDL2_mixer.dll";
#elif defined(__APPLE__)
constexpr const char* kMixerFile = "libSDL2_mixer-2.0.0.dylib";
#else
constexpr const char* kMixerFile = "libSDL2_mixer-2.0.so.0";
#endif

struct Loaded {
    MixerLibrary library;
    bool ok = false;
    std::string error;
};

template <typename Fn>
bool bind(void* object, Fn& fn, const char* name, std::string& error) {
    // Fn is deduced from the table's field, so the untyped address is cast to the signature the
    // SDL_mixer header declares.
    fn = reinterpret_cast<Fn>(SDL_LoadFunction(object, name));
    if (!fn) error = std::string("the sound mixer has no ") + name;
    return fn != nullptr;
}

Loaded load() {
    Loaded l;
    // Never unloaded: decoded sounds and the mixer's own threads may outlive any owner here.
    void* object = SDL_LoadObject(kMixerFile);
    if (!object) {
        l.error = std::string("cannot load the sound mixer (") + SDL_GetError() + ")";
        return l;
    }
    MixerLibrary& m = l.library;
    // The && chain stops at the first missing function, so l.error names that one and the fields
    // after it stay null.
    l.ok = bind(object, m.Init, "Mix_Init", l.error) && bind(object, m.Quit, "Mix_Quit", l.error) &&
           bind(object, m.OpenAudio, "Mix_OpenAudio", l.error) &&
           bind(object, m.CloseAudio, "Mix_CloseAudio", l.error) &&
           bind(object, m.QuerySpec, "Mix_QuerySpec", l.error) &&
           bind(object, m.AllocateChannels, "Mix_AllocateChannels", l.error) &&
           bind(object, m.MasterVolume, "Mix_MasterVolume", l.error) &&
           bind(object, m.Volume, "Mix_Volume", l.error) && bind(object, m.Playing, "Mix_Playing", l.error) &&
           bind(object, m.PlayChannel, "Mix_PlayChannel", l.error) &&
           bind(object, m.HaltChannel, "Mix_HaltChannel", l.error) &&
           bind(object, m.LoadWAV_RW, "Mix_LoadWAV_RW", l.error) &&
           bind(object, m.FreeChunk, "Mix_FreeChunk", l.error);
    return l;
}

const Loaded& loaded() {
    static const Loaded l = load();
    return l;
}

}  // namespace

const MixerLibrary* loadMixer(std::string& error) {
    const Loaded& l = loaded();
    // Written on failure only; after a success the caller's string is unchanged.
    if (!l.ok) error = l.error;
    return l.ok ? &l.library : nullptr;
}

const MixerLibrary& mixer() {
    const Loaded& l = loaded();
    if (!l.ok) std::abort();  // a caller reached the mixer without opening it
    return l.library;
}

}  // namespace pf::audio_detail
