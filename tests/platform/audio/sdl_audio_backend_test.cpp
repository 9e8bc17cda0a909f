// The SDL back end with no sound card: the "disk" driver writes the mix to a file, so these
// tests see that sound came out (they skip when that driver cannot start). An unknown driver
// stands for a machine with no device, where the game must go on silently after one log line.
#include "platform/audio/sdl/sdl_audio_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio_test_support.h"
#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_library.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/synth.h"
#include "platform/audio/voice_mixer.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "tests/support/temp_file.h"

namespace skewer {
namespace {

using test::Peak;
using test::ScopedEnv;

// Waits in real time, up to `seconds`, until `done` holds; returns whether it did.
bool WaitFor(const std::function<bool()>& done, double seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void Sleep(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Returns the 16-bit samples in the file at `path`.
std::vector<int16_t> ReadSamples(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<int16_t> samples(bytes.size() / sizeof(int16_t));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int16_t));
    return samples;
}

// Opens the SDL back end on the disk driver, writing into a temporary file.
class DiskAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        audio_ = std::make_unique<AudioSystem>(MakeAudioBackend(true));
        if (!audio_->backend().hasDevice()) GTEST_SKIP() << "SDL's disk audio driver did not start";
    }
    ~DiskAudioTest() override { audio_.reset(); }  // closes the device before the file goes

    AudioBackend& backend() { return audio_->backend(); }
    // Closes the device, so the file is complete, and returns the stereo samples written.
    std::vector<int16_t> Output() {
        audio_.reset();
        return ReadSamples(file_.path());
    }

    const test::TempFile file_{"audio", ".raw"};
    ScopedEnv driver_{"SDL_AUDIODRIVER", "disk"};
    ScopedEnv output_{"SDL_DISKAUDIOFILE", file_.path().string()};
    std::unique_ptr<AudioSystem> audio_;
};

TEST_F(DiskAudioTest, APlayedClipComesOutAndEndsWhenItRunsOut) {
    AudioLibrary library;
    AudioClip& thud = library.Add("thud", kSynthRate, 1, SynthBodyFall(1));
    {
        Engine engine({.seed = 1, .fixedFrameTime = 0.02f});
        engine.AddService(*audio_);
        auto& source = CreateObject("Speaker").AddComponent<AudioSource>();
        source.SetClip(thud);
        source.SetVolume(0.5f);
        source.Play();
        EXPECT_TRUE(source.isPlaying());
        EXPECT_TRUE(WaitFor([&] {
            engine.Frame();
            return !source.isPlaying();
        })) << "the back end tells when the clip has run out";
        engine.Frame();
        EXPECT_EQ(backend().voiceCount(), 0u);
    }
    const std::vector<int16_t> out = Output();
    ASSERT_GE(out.size(), thud.frameCount() * 2) << "the whole clip was written";
    // Half volume times the master gain, on both channels.
    EXPECT_NEAR(Peak(out), Peak(thud.samples()) / 2 * kMasterGain, Peak(thud.samples()) / 20);
    size_t left = 0, right = 0;
    for (size_t i = 0; i + 1 < out.size(); i += 2) {
        if (out[i] != 0) ++left;
        if (out[i + 1] != 0) ++right;
    }
    EXPECT_GT(left, thud.frameCount() / 2);
    EXPECT_EQ(left, right);
}

TEST_F(DiskAudioTest, StopSilencesTheOutputAtOnce) {
    const VoiceId voice =
        backend().Start(std::make_shared<const PcmData>(PcmData{44100, 1, test::Tone(44100, 4410)}),
                        {.loop = true});
    Sleep(0.2);
    EXPECT_TRUE(backend().IsPlaying(voice)) << "a looping voice plays on";
    backend().Stop(voice);
    EXPECT_FALSE(backend().IsPlaying(voice));
    Sleep(0.2);
    const std::vector<int16_t> out = Output();
    ASSERT_GT(out.size(), 44100u / 5 * 2);
    EXPECT_GT(Peak(std::span(out).first(out.size() / 3)), 10000) << "the tone came out";
    EXPECT_EQ(Peak(std::span(out).last(2 * 4096)), 0) << "and then nothing";
}

TEST_F(DiskAudioTest, AVoiceKeepsItsSamplesWhenTheClipIsFreed) {
    VoiceId voice;
    {
        AudioLibrary library;
        AudioClip& tone = library.Add("tone", 22050, 1, test::Tone(22050, 2205, 300));
        voice = audio_->Start(tone, {.loop = true});
    }
    Sleep(0.2);  // many callbacks mix the freed clip's samples
    EXPECT_TRUE(backend().IsPlaying(voice));
    backend().Stop(voice);
    const std::vector<int16_t> out = Output();
    EXPECT_GT(Peak(out), 10000);
}

TEST(AudioWithoutDevice, TheGamePlaysOnSilentlyAfterOneLogLine) {
    const ScopedEnv driver("SDL_AUDIODRIVER", "nonexistent");
    LogCapture log;
    AudioSystem audio(MakeAudioBackend(true));
    EXPECT_FALSE(audio.backend().hasDevice());
    ASSERT_EQ(log.debug().size() + log.errors().size(), 1u);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "nothing of SDL audio is left running";

    // Sources play on the silent back end as if there were sound.
    AudioLibrary library;
    Engine engine({.seed = 1, .fixedFrameTime = 0.1f});
    engine.AddService(audio);
    auto& source = CreateObject("Speaker").AddComponent<AudioSource>();
    source.SetClip(library.Add("tone", 1000, 1, test::Tone(1000, 250)));
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    engine.RunFrames(4);
    EXPECT_FALSE(source.isPlaying());
    source.Play();
    EXPECT_EQ(log.debug().size() + log.errors().size(), 1u) << "no further lines";
}

TEST(AudioWithoutDevice, NotAskingForADeviceGivesTheSilentBackEndWithoutALogLine) {
    LogCapture log;
    const std::unique_ptr<AudioBackend> backend = MakeAudioBackend(false);
    EXPECT_FALSE(backend->hasDevice());
    EXPECT_TRUE(log.debug().empty());
    EXPECT_TRUE(log.errors().empty());
}

}  // namespace
}  // namespace skewer
