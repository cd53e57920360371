#pragma once
// Audio-internal: one sound started on a mixer channel, and the backend calls behind it.
#include <cstdint>

struct Mix_Chunk;

namespace pf::audio_detail {

// A channel is reused once its sound ends, so a voice only controls it while it still owns it.
struct Voice {
    int channel = -1;
    uint64_t id = 0;
    uint64_t session = 0;
};

// The current device session; 0 while silent. Chunks and voices of another session are stale.
uint64_t deviceSession();
// Starts `chunk` on a free channel (loops: -1 forever); an empty voice when no channel is free.
Voice play(Mix_Chunk* chunk, bool loop, int mixVolume);
void stop(const Voice& voice);
void setVolume(const Voice& voice, int mixVolume);
// 0..1 to the mixer's 0..128.
int mixVolume(float volume);
// Decoding for non-WAV files needs an open mixer; without a device one is opened on the
// dummy driver. False (and an SDL error) when even that fails.
bool decoderReady();
// Output format of the open mixer: frames per second and bytes per frame.
bool mixerFormat(int& frequency, int& bytesPerFrame);

}  // namespace pf::audio_detail

namespace pf::audio_detail {
// Frees every clip's decoded sound; the backend calls it before closing the mixer.
void releaseAllChunks();
}  // namespace pf::audio_detail
