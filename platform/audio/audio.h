#pragma once
// The audio backend and the global volume. Without init(true), or when no device opens, the
// game runs silent: sources keep time exactly as they would with sound.
namespace pf {

class Audio {
public:
    // enableDevice false: silent. true: opens the default device at 44100 Hz stereo with 32
    // mixing channels, falling back to silent (one information line) when none opens.
    // Calling it again closes the previous session first.
    static void init(bool enableDevice);
    // Stops every channel, releases decoded sounds and closes the device. Safe to call repeatedly.
    static void shutdown();
    // True while sound goes to a device.
    static bool deviceOpen();
};

class AudioListener {
public:
    // 0 mutes everything, 1 is full volume; combines with each source's volume.
    static void setVolume(float volume);
    static float volume();
};

}  // namespace pf
