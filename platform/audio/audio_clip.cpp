/*
 * Turns WAV or OGG bytes into clips that keep the encoded data and a length in seconds, plus a
 * decoded chunk while a device is open. Load, FromBytes and Get all end in
 * AudioClipAccess::decode, which checks the format and measures the sound in the way the current
 * audio mode allows. Because the encoded bytes stay, deviceChunk can decode again for each new
 * device session. Live clips are listed so that closing the device can free their chunks.
 */
#include "platform/audio/audio_clip.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "platform/audio/detail/mixer_library.h"
#include "platform/audio/detail/voice.h"
#include "platform/log/log.h"

namespace pf {

using audio_detail::mixer;

namespace {

enum class Kind { Unknown, Wav, Ogg };

// A RIFF header has its tag at bytes 0 to 3, a size at 4 to 7 and the form type at 8 to 11, hence
// the minimum of 12.
Kind kindOf(std::span<const uint8_t> b) {
    if (b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(b.data() + 8, "WAVE", 4) == 0)
        return Kind::Wav;
    if (b.size() >= 4 && std::memcmp(b.data(), "OggS", 4) == 0) return Kind::Ogg;
    return Kind::Unknown;
}

// Leaked on purpose: clips held in statics elsewhere may be destroyed after these during exit.
std::vector<AudioClip*>& liveClips() {
    static auto* v = new std::vector<AudioClip*>;
    return *v;
}
std::unordered_map<std::string, std::shared_ptr<AudioClip>>& cache() {
    static auto* m = new std::unordered_map<std::string, std::shared_ptr<AudioClip>>;
    return *m;
}

Mix_Chunk* decodeWithMixer(const std::vector<uint8_t>& bytes) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    // The stream reads the bytes in place, so they must outlive the call; the 1 makes the mixer
    // close the stream, on failure too.
    return rw ? mixer().LoadWAV_RW(rw, 1) : nullptr;
}

double chunkSeconds(const Mix_Chunk* chunk) {
    int frequency = 0, bytesPerFrame = 0;
    if (!audio_detail::mixerFormat(frequency, bytesPerFrame)) return 0;
    // Chunk data is already in the mixer's format: 176400 bytes at 4 bytes a frame and 44100 Hz
    // are 44100 frames, or 1 second. The integer division drops a partial frame.
    return double(chunk->alen / Uint32(bytesPerFrame)) / frequency;
}

}  // namespace

struct AudioClipAccess {
    static std::shared_ptr<AudioClip> decode(std::vector<uint8_t> bytes, std::string name, const std::string& label);
    static void release(AudioClip& clip) { clip.releaseChunk(); }
};

std::shared_ptr<AudioClip> AudioClipAccess::decode(std::vector<uint8_t> bytes, std::string name,
                                                   const std::string& label) {
    const Kind kind = kindOf(bytes);
    if (kind == Kind::Unknown) {
        log::errorf("Audio clip \"{}\": not a WAV or OGG file", label);
        return nullptr;
    }
    // SDL_RWFromConstMem takes its size as an int, so a larger file could not be passed on.
    if (bytes.size() > std::size_t(INT32_MAX)) {
        log::errorf("Audio clip \"{}\": file too large", label);
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip);
    clip->name_ = std::move(name);
    clip->bytes_ = std::move(bytes);

    if (const uint64_t session = audio_detail::deviceSession()) {
        clip->chunk_ = decodeWithMixer(clip->bytes_);
        if (!clip->chunk_) {
            log::errorf("Audio clip \"{}\": {}", label, SDL_GetError());
            return nullptr;
        }
        // Ties the chunk to the session that decoded it; releaseChunk frees it only while that
        // session is current.
        clip->chunkGeneration_ = session;
        clip->length_ = chunkSeconds(clip->chunk_);
    } else if (kind == Kind::Wav) {
        // SDL reads every WAV encoding to PCM; only the length is kept until a device opens.
        SDL_AudioSpec wavFormat;
        Uint8* pcm = nullptr;
        Uint32 size = 0;
        SDL_RWops* rw = SDL_RWFromConstMem(clip->bytes_.data(), int(clip->bytes_.size()));
        if (!rw || !SDL_LoadWAV_RW(rw, 1, &wavFormat, &pcm, &size)) {
            log::errorf("Audio clip \"{}\": {}", label, SDL_GetError());
            return nullptr;
        }
        const Uint32 frameBytes = Uint32(SDL_AUDIO_BITSIZE(wavFormat.format) / 8) * wavFormat.channels;
        // Uses the file's own format, not the mixer's: 11025 bytes of 8-bit mono at 22050 Hz last
        // 0.5 seconds. A zero frame size or rate gives length 0.
        clip->length_ = frameBytes && wavFormat.freq > 0 ? double(size / frameBytes) / wavFormat.freq : 0;
        SDL_FreeWAV(pcm);
    } else {
        // SDL alone can't read OGG, so without a device the mixer is opened for decoding only.
        if (!audio_detail::decoderReady()) {
            log::errorf("Audio clip \"{}\": no decoder ({})", label, SDL_GetError());
            return nullptr;
        }
        Mix_Chunk* chunk = decodeWithMixer(clip->bytes_);
        if (!chunk) {
            log::errorf("Audio clip \"{}\": {}", label, SDL_GetError());
            return nullptr;
        }
        clip->length_ = chunkSeconds(chunk);
        // Decoded just to measure it. It belongs to no device session, so keeping it in the clip
        // would leave releaseChunk unable to match it.
        mixer().FreeChunk(chunk);
    }
    // The list doesn't own the clip, and the destructor takes it out again. Clips that failed
    // above were never added, which the destructor's erase tolerates.
    liveClips().push_back(clip.get());
    return clip;
}

AudioClip::~AudioClip() {
    std::erase(liveClips(), this);
    releaseChunk();
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log::errorf("Audio clip \"{}\": cannot open the file", path);
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        log::errorf("Audio clip \"{}\": cannot read the file", path);
        return nullptr;
    }
    return AudioClipAccess::decode(std::move(bytes), std::filesystem::path(path).stem().string(), path);
}

std::shared_ptr<AudioClip> AudioClip::FromBytes(std::span<const uint8_t> bytes, std::string name) {
    // Copied first, because name is moved away in the same call that needs the label.
    std::string label = name;
    return AudioClipAccess::decode(std::vector<uint8_t>(bytes.begin(), bytes.end()), std::move(name), label);
}

std::shared_ptr<AudioClip> AudioClip::Get(const std::string& path) {
    auto& c = cache();
    if (auto it = c.find(path); it != c.end()) return it->second;
    auto clip = Load(path);
    // Failures aren't cached, so the next Get tries the file again. The key is the path as
    // written: two spellings of one file give two clips.
    if (clip) c.emplace(path, clip);
    return clip;
}

// Drops only the cache's references. A clip held elsewhere lives on, and the next Get for its path
// loads a second one.
void AudioClip::ClearCache() { cache().clear(); }

Mix_Chunk* AudioClip::deviceChunk() {
    const uint64_t session = audio_detail::deviceSession();
    if (session == 0) return nullptr;
    // Also true for a clip loaded while silent, whose generation is still 0; its first request
    // under a device decodes it below.
    if (chunkGeneration_ != session) {
        chunk_ = nullptr;  // a chunk of a closed session was freed with it
        chunkFailed_ = false;
        chunkGeneration_ = session;
    }
    // The failure flag limits a bad file to one decode and one log line per session.
    if (!chunk_ && !chunkFailed_) {
        chunk_ = decodeWithMixer(bytes_);
        if (!chunk_) {
            chunkFailed_ = true;
            log::errorf("Audio clip \"{}\": {}", name_, SDL_GetError());
        }
    }
    return chunk_;
}

void AudioClip::releaseChunk() {
    // SDL_mixer stops any channel still playing a chunk when it is freed, so a clip may go away in
    // the middle of its sound.
    if (chunk_ && chunkGeneration_ == audio_detail::deviceSession()) mixer().FreeChunk(chunk_);
    chunk_ = nullptr;
    chunkFailed_ = false;
    chunkGeneration_ = 0;
}

namespace audio_detail {
// closeMixer calls this while its session is still current, as the check in releaseChunk requires.
// The clips stay listed and usable, and decode again on the next device.
void releaseAllChunks() {
    for (AudioClip* clip : liveClips()) AudioClipAccess::release(*clip);
}
}  // namespace audio_detail

}  // namespace pf
