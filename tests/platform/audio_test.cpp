/*
 * Builds short sounds in memory and checks how they become clips, how sources start, loop and stop
 * them, and what reaches SDL_mixer. Tests on the base fixture have no working device, so playing
 * time moves only as they run engine frames of 0.1 s. Tests on the device fixture select SDL's
 * dummy driver and call Audio::init, after which mixer channels can be counted. The driver
 * variable has to be set before that call. Engine, mixer, volume, clip cache and environment are
 * shared by the process, so TearDown puts them back after each test.
 */
#include "platform/audio/audio.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/log/log.h"
#include "tests/common/log_capture.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include <unistd.h>

namespace pf::test {
std::span<const uint8_t> halfSecondOgg();
}

namespace pf {
namespace {

// A PCM WAV holding a quiet sine: the 44-byte RIFF header fields, then the samples.
std::vector<uint8_t> sineWav(double seconds, int rate = 44100, int channels = 1, int bits = 16) {
    // Rounded to whole frames, from which the data size follows: 1.25 s at 8000 Hz in 8-bit mono
    // is 10000 frames and 10000 bytes.
    const int frames = int(std::lround(seconds * rate));
    const uint32_t dataBytes = uint32_t(frames) * channels * (bits / 8);
    std::vector<uint8_t> out;
    // Writes exactly four characters, so a shorter tag needs its padding space, as in "fmt ".
    auto text = [&](const char* s) { for (int i = 0; i < 4; ++i) out.push_back(uint8_t(s[i])); };
    // WAV numbers are little-endian: 44100 is 0xAC44 and goes out as 44 AC 00 00.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { out.push_back(uint8_t(v)); out.push_back(uint8_t(v >> 8)); };
    // The RIFF size counts what follows its own field: 36 more header bytes plus the samples. Half
    // a second of 16-bit mono at 44100 Hz has 44100 data bytes, so 44136 is written.
    text("RIFF"); u32(36 + dataBytes); text("WAVE");
    text("fmt "); u32(16); u16(1); u16(uint16_t(channels)); u32(uint32_t(rate));
    // Bytes per second, then bytes per frame: 16-bit stereo at 22050 Hz gives 88200 and 4.
    u32(uint32_t(rate * channels * bits / 8)); u16(uint16_t(channels * bits / 8)); u16(uint16_t(bits));
    text("data"); u32(dataBytes);
    for (int f = 0; f < frames; ++f) {
        const double s = 0.2 * std::sin(2 * M_PI * 440.0 * f / rate);
        for (int c = 0; c < channels; ++c) {
            // 8-bit WAV samples are unsigned with silence at 128, while 16-bit ones are signed
            // around 0.
            if (bits == 8) out.push_back(uint8_t(128 + std::lround(s * 127)));
            else u16(uint16_t(int16_t(std::lround(s * 32767))));
        }
    }
    return out;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::get().reset();
        log::setConsoleEnabled(false);
    }
    void TearDown() override {
        // The engine is reset before the device closes, so sources are gone while the mixer is
        // still there to stop their channels.
        Engine::get().reset();
        Audio::shutdown();
        AudioListener::setVolume(1);
        AudioClip::ClearCache();
        // Otherwise the driver chosen by one test would still apply to the next one that opens a
        // device.
        unsetenv("SDL_AUDIODRIVER");
        log::setConsoleEnabled(true);
        std::filesystem::remove_all(dir);
    }
    std::string writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::filesystem::create_directories(dir);
        std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path;
    }
    // The object wakes during AddComponent, before the clip is set. That suits tests which call
    // Play themselves; the wake-up test needs a construction scope instead.
    AudioSource& source(std::shared_ptr<AudioClip> c) {
        auto& s = GameObject::Create("speaker").AddComponent<AudioSource>();
        s.clip = std::move(c);
        return s;
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) Engine::get().runFrame(0.1f);
    }
    // The process id keeps test runs going on at the same time out of each other's files.
    std::string dir = "/tmp/pf_audio_test_" + std::to_string(getpid());
    LogCapture log_;
    // These refer into log_, which therefore has to be declared first.
    std::vector<std::string>& errors = log_.errors;
    std::vector<std::string>& infos = log_.infos;
};

TEST_F(AudioTest, WavLengthFromHeaderAndSamples) {
    struct Case { int rate, channels, bits; double seconds; };
    // The formats differ in rate, channels and sample width, so a length that ignored one of them
    // would show: counting the stereo samples as frames would give 1 s instead of 0.5 s.
    for (Case c : {Case{44100, 1, 16, 0.5}, Case{22050, 2, 16, 0.5}, Case{8000, 1, 8, 1.25}}) {
        auto clip = AudioClip::FromBytes(sineWav(c.seconds, c.rate, c.channels, c.bits), "beep");
        ASSERT_TRUE(clip) << c.rate << " Hz, " << c.channels << " ch, " << c.bits << " bit";
        EXPECT_NEAR(clip->length(), c.seconds, 1e-4);
        EXPECT_EQ(clip->name(), "beep");
    }
}

TEST_F(AudioTest, FileClipsAreNamedAfterTheFileAndCachedByPath) {
    const std::string path = writeFile("goal.wav", sineWav(0.5));
    auto a = AudioClip::Get(path);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->name(), "goal");
    EXPECT_NEAR(a->length(), 0.5, 1e-4);
    EXPECT_EQ(AudioClip::Get(path), a);
    EXPECT_NE(AudioClip::Load(path), a);  // Load always reads afresh
}

TEST_F(AudioTest, UnreadableInputGivesNullAndAnErrorLine) {
    std::vector<uint8_t> truncated = sineWav(0.5);
    truncated.resize(30);  // RIFF/WAVE tag, but the format chunk is cut short
    struct Case { const char* what; std::vector<uint8_t> bytes; };
    for (auto& c : {Case{"garbage", {'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'u', 'n', 'd', '!'}},
                    Case{"empty", {}}, Case{"truncated", truncated},
                    Case{"broken ogg", {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0}}}) {
        // Cleared for each input, so that exactly one error line, naming this clip, is expected
        // from each.
        errors.clear();
        EXPECT_FALSE(AudioClip::FromBytes(c.bytes, c.what)) << c.what;
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_NE(errors[0].find(c.what), std::string::npos) << errors[0];
    }
    errors.clear();
    EXPECT_FALSE(AudioClip::Get(dir + "/missing.wav"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("missing.wav"), std::string::npos);
}

TEST_F(AudioTest, SilentPlayLastsTheClipLengthAndRestarts) {
    auto& s = source(AudioClip::FromBytes(sineWav(0.5), "kick"));
    EXPECT_FALSE(s.isPlaying());
    s.Play();
    frames(4);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.4, 1e-3);
    s.Play();  // restarts from the beginning
    EXPECT_NEAR(s.time(), 0.0, 1e-6);
    // Without the restart this would be 0.8 s into a 0.5 s clip. With it the clip is at 0.4 s, and
    // the next frame ends it and sets the time back to 0.
    frames(4);
    EXPECT_TRUE(s.isPlaying());
    frames(1);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0f);
}

TEST_F(AudioTest, LoopingSourcePlaysUntilStopped) {
    auto& s = source(AudioClip::FromBytes(sineWav(0.5), "crowd"));
    s.loop = true;
    s.Play();
    frames(23);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.3, 1e-3);  // 2.3 s into a 0.5 s loop
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, TimeScaleZeroDoesNotHoldSoundsOpen) {
    auto& s = source(AudioClip::FromBytes(sineWav(0.5), "whistle"));
    Time::setTimeScale(0);
    s.Play();
    // Five frames of 0.1 s cover the clip's 0.5 s although game time stands still, so playing time
    // must follow the unscaled frame time.
    frames(5);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, OneShotsOverlapWithoutTakingTheClip) {
    auto longClip = AudioClip::FromBytes(sineWav(0.5), "long");
    auto shortClip = AudioClip::FromBytes(sineWav(0.2), "short");
    auto& s = source(longClip);
    s.PlayOneShot(shortClip);
    s.PlayOneShot(shortClip, 0.5f);
    EXPECT_EQ(s.clip, longClip);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0f);  // time() belongs to the clip, not to one-shots
    // Both one-shots last 0.2 s, so two frames end them and nothing keeps the source playing.
    frames(2);
    EXPECT_FALSE(s.isPlaying());

    s.Play();
    s.PlayOneShot(shortClip);
    s.Stop();  // takes the one-shots along
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, DeactivatingTheObjectStopsTheSource) {
    auto& s = source(AudioClip::FromBytes(sineWav(0.5), "kick"));
    s.loop = true;
    s.Play();
    frames(1);
    // Stops at once, with no frame in between, and even though the sound loops.
    s.gameObject().SetActive(false);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, PlayOnAwakeStartsWhenTheSourceWakes) {
    auto clip = AudioClip::FromBytes(sineWav(0.5), "chant");
    AudioSource* s = nullptr;
    {
        // Holds back waking until the scope closes, so the clip and the flag are already set when
        // the source wakes. The check after the block needs no frame.
        Engine::ConstructionScope scope;
        s = &GameObject::Create("stand").AddComponent<AudioSource>();
        s->clip = clip;
        s->playOnAwake = true;
    }
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioTest, GlobalVolumeClampsAndLeavesTimingAlone) {
    auto& s = source(AudioClip::FromBytes(sineWav(0.5), "kick"));
    AudioListener::setVolume(0);
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    s.Play();
    frames(2);
    EXPECT_TRUE(s.isPlaying());  // muted, not stopped
    AudioListener::setVolume(1.7f);
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    AudioListener::setVolume(0.25f);
    EXPECT_EQ(AudioListener::volume(), 0.25f);
}

TEST_F(AudioTest, NoDeviceFallsBackToSilentWithOneInformationLine) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // Opening fails because no such driver exists. Sources must still keep their timing
    // afterwards.
    Audio::init(true);
    EXPECT_FALSE(Audio::deviceOpen());
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_NE(infos[0].find("silent"), std::string::npos) << infos[0];
    auto& s = source(AudioClip::FromBytes(sineWav(0.5), "kick"));
    s.Play();
    EXPECT_TRUE(s.isPlaying());
}

// SDL's dummy driver stands in for a sound card: channels really play, in real time.
class AudioDeviceTest : public AudioTest {
protected:
    // Selects the driver but opens nothing, so a test can make clips before it calls Audio::init.
    void SetUp() override {
        AudioTest::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    static int playingChannels() { return Mix_Playing(-1); }
    static std::vector<int> channelVolumes() {
        // Passing -1 asks for the channel count or volume without changing it. Volumes are listed
        // by channel number, with idle channels left out.
        std::vector<int> v;
        for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
            if (Mix_Playing(ch)) v.push_back(Mix_Volume(ch, -1));
        return v;
    }
};

TEST_F(AudioDeviceTest, OggLengthWithAndWithoutADevice) {
    auto silent = AudioClip::FromBytes(test::halfSecondOgg(), "chant");
    ASSERT_TRUE(silent);
    EXPECT_NEAR(silent->length(), 0.5, 1e-3);
    Audio::init(true);
    ASSERT_TRUE(Audio::deviceOpen());
    auto decoded = AudioClip::FromBytes(test::halfSecondOgg(), "chant");
    ASSERT_TRUE(decoded);
    EXPECT_NEAR(decoded->length(), 0.5, 1e-3);
    auto& s = source(silent);  // decoded for the device on first play
    s.Play();
    EXPECT_EQ(playingChannels(), 1);
}

TEST_F(AudioDeviceTest, SourcesDriveMixerChannelsAndVolumes) {
    auto early = AudioClip::FromBytes(sineWav(5), "early");  // decoded before the device opens
    Audio::init(true);
    ASSERT_TRUE(Audio::deviceOpen());
    EXPECT_GE(Mix_AllocateChannels(-1), 32);
    auto late = AudioClip::FromBytes(sineWav(5), "late");
    ASSERT_TRUE(late);
    EXPECT_NEAR(late->length(), 5.0, 1e-3);

    auto& s = source(early);
    s.volume = 0.5f;
    s.Play();
    s.PlayOneShot(late, 0.5f);
    EXPECT_EQ(playingChannels(), 2);
    // The mixer's full volume is 128. The clip gets 0.5 * 128 = 64, and the one-shot's own 0.5 is
    // multiplied by the source's, giving 32.
    EXPECT_EQ(channelVolumes(), (std::vector<int>{64, 32}));

    s.volume = 1;
    frames(1);  // volume changes reach the channels each frame
    EXPECT_EQ(channelVolumes(), (std::vector<int>{128, 64}));

    AudioListener::setVolume(0);
    // The global volume goes to the mixer's master volume at once, without waiting for a frame.
    EXPECT_EQ(Mix_MasterVolume(-1), 0);
    AudioListener::setVolume(1);
    EXPECT_EQ(Mix_MasterVolume(-1), 128);

    s.Play();  // restarting does not stack a second channel
    EXPECT_EQ(playingChannels(), 2);
    s.Stop();
    EXPECT_EQ(playingChannels(), 0);
}

TEST_F(AudioDeviceTest, AFinishedSourceDoesNotSilenceWhoeverReusedItsChannel) {
    Audio::init(true);
    ASSERT_TRUE(Audio::deviceOpen());
    auto& a = source(AudioClip::FromBytes(sineWav(0.05), "tick"));
    auto& b = source(AudioClip::FromBytes(sineWav(5), "crowd"));
    a.Play();
    // The dummy device plays in real time, so this waits up to 200 * 10 ms = 2 s for a 0.05 s
    // sound. No engine frame runs meanwhile, so the source's own timing has not moved when it is
    // stopped below.
    for (int i = 0; i < 200 && playingChannels() > 0; ++i) SDL_Delay(10);  // let it end on the device
    ASSERT_EQ(playingChannels(), 0);
    b.Play();  // takes the channel a left
    a.Stop();
    a.gameObject().SetActive(false);
    // Neither stopping nor deactivating the first source may halt the channel, which now carries
    // the second one's sound.
    EXPECT_EQ(playingChannels(), 1);
}

TEST_F(AudioDeviceTest, ShutdownAndResetLeaveSourcesSafe) {
    Audio::init(true);
    ASSERT_TRUE(Audio::deviceOpen());
    auto clip = AudioClip::FromBytes(sineWav(5), "crowd");
    auto& s = source(clip);
    s.loop = true;
    s.Play();
    Audio::shutdown();
    EXPECT_FALSE(Audio::deviceOpen());
    EXPECT_TRUE(s.isPlaying());  // timing goes on without the device
    // The channel went away with the device, so stopping has to work without a mixer.
    s.Stop();

    Audio::init(true);  // a second session decodes the clip again
    ASSERT_TRUE(Audio::deviceOpen());
    auto& again = source(clip);
    again.loop = true;
    again.Play();
    EXPECT_EQ(playingChannels(), 1);
    // The device stays open here, so the channel must fall silent because the reset stops the
    // source.
    Engine::get().reset();
    EXPECT_EQ(playingChannels(), 0);
}

}  // namespace
}  // namespace pf
