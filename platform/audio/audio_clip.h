#pragma once
// A sound loaded from WAV or OGG. The length is known with or without an audio device, so game
// rules that wait for a sound behave the same headless and windowed.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace pf {

class AudioClip {
public:
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;
    ~AudioClip();

    // A fresh clip from a file; nullptr (and an error line) when it cannot be read or decoded.
    static std::shared_ptr<AudioClip> Load(const std::string& path);
    // The same, from file contents held in memory.
    static std::shared_ptr<AudioClip> FromBytes(std::span<const uint8_t> bytes, std::string name);
    // Loads once per path and hands out the same clip afterwards. Failures are not remembered.
    static std::shared_ptr<AudioClip> Get(const std::string& path);
    // Forgets the clips Get has handed out (clips still referenced elsewhere stay alive).
    static void ClearCache();

    // The file name without its extension, or the name given to FromBytes.
    const std::string& name() const { return name_; }
    // Seconds.
    double length() const { return length_; }

private:
    friend class AudioSource;
    friend struct AudioClipAccess;
    AudioClip() = default;

    // The decoded sound for the open device, decoded on first need; null without a device.
    Mix_Chunk* deviceChunk();
    void releaseChunk();

    std::string name_;
    double length_ = 0;
    std::vector<uint8_t> bytes_;  // kept to decode again when a device opens later
    Mix_Chunk* chunk_ = nullptr;
    bool chunkFailed_ = false;
    uint64_t chunkGeneration_ = 0;  // the device session the chunk was decoded for
};

}  // namespace pf
