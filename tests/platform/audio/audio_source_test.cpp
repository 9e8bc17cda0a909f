// Audio sources on the null back end: a sound plays for its length / pitch in real frame time,
// loops while asked, restarts on Play, and stops when stopped, disabled or destroyed.
#include "platform/audio/audio_source.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "audio_test_support.h"
#include "platform/audio/audio_library.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/engine.h"

namespace skewer {
namespace {

// Runs audio sources against a back end that plays nothing but keeps count of voices and their
// positions, so a sound's end can be checked by counting frames. Sources start a voice in the
// AudioSystem, and each engine frame of 0.1 s advances it by that time multiplied by its pitch.
// The frame in which a sound starts does not move it, so after n frames at pitch 1 it stands at (n
// - 1) x 0.1 s. At this rate 430 samples last 0.43 s, between the fourth and fifth advance.
constexpr int kRate = 1000;
constexpr size_t kFrames = 430;  // 0.43 s; frames last 0.1 s

class AudioSourceTest : public ::testing::Test {
  protected:
    AudioSourceTest() { engine.AddService(audio); }

    AudioSource& MakeSource(SceneObject* parent = nullptr) {
        auto& source = CreateObject("Speaker", parent).AddComponent<AudioSource>();
        source.SetClip(clip);
        return source;
    }
    // Counts the voices of every source in the back end, so a test that expects 0 or 1 must not
    // leave other sounds running.
    size_t voices() const { return audio.backend().voiceCount(); }

    // The audio system outlives the engine, so sources can stop their voices as they go.
    AudioSystem audio{std::make_unique<NullAudioBackend>()};
    AudioLibrary library;
    AudioClip& clip = library.Add("tone", kRate, 1, test::Tone(kRate, kFrames));
    AudioClip& other = library.Add("other", kRate, 1, test::Tone(kRate, kFrames, 880));
    Engine engine{{.seed = 1, .fixedFrameTime = 0.1f}};
};

// The counts come from 0.43 s over pitch: pitch 2 lasts 0.215 s, so it plays after 2 frames and is
// over after 3; pitch 0.5 lasts 0.86 s, giving 8 and 9. Time scale 0.1 or even 0 leaves the counts
// as they are at scale 1.
TEST_F(AudioSourceTest, ASoundLastsItsLengthOverPitchInRealTime) {
    struct Case {
        float pitch, timeScale;
        int playingAfter, stoppedAfter;  // frames after the one it started in
    };
    for (const Case c : {Case{1, 1, 4, 5}, Case{2, 1, 2, 3}, Case{0.5f, 1, 8, 9},
                         Case{1, 0.1f, 4, 5}, Case{1, 0, 4, 5}}) {
        SCOPED_TRACE("pitch " + std::to_string(c.pitch) + ", time scale " +
                     std::to_string(c.timeScale));
        Time::SetTimeScale(c.timeScale);
        AudioSource& source = MakeSource();
        source.SetPitch(c.pitch);
        source.Play();
        EXPECT_TRUE(source.isPlaying());
        engine.RunFrames(1 + c.playingAfter);  // the frame it started in, then the rest
        EXPECT_TRUE(source.isPlaying());
        engine.RunFrames(c.stoppedAfter - c.playingAfter);
        EXPECT_FALSE(source.isPlaying());
        EXPECT_EQ(voices(), 0u);
        DestroyImmediate(source.object());
    }
}

TEST_F(AudioSourceTest, LoopSetAfterPlayKeepsTheSoundGoingUntilTurnedOff) {
    AudioSource& source = MakeSource();
    source.Play();
    source.SetLoop(true);  // the order the game's sound manager uses
    // After the starting frame, 19 advances make 1.9 s, more than four lengths of the clip.
    engine.RunFrames(20);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_TRUE(source.loop());

    source.SetLoop(false);
    engine.RunFrames(5);  // at most one more pass of the clip
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, PitchChangedWhilePlayingAppliesToTheSound) {
    AudioSource& source = MakeSource();
    source.Play();
    engine.RunFrames(2);  // 0.1 s in
    source.SetPitch(2);   // 0.2 s of clip per frame from now on
    engine.RunFrames(2);
    // Two frames at 0.2 s bring the position from 0.1 to 0.5 s, past the end. At the old pitch it
    // would be at 0.3 s and still playing.
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsFromTheBeginningOnOneVoice) {
    AudioSource& source = MakeSource();
    source.Play();
    engine.RunFrames(4);  // 0.3 s in
    source.Play();
    EXPECT_EQ(voices(), 1u);
    engine.RunFrames(4);  // 0.3 s into the new start; the old one would have ended
    EXPECT_TRUE(source.isPlaying());
    // Two more advances take the restarted sound from 0.3 to 0.5 s, past its 0.43 s.
    engine.RunFrames(2);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, StopEndsTheSoundAtOnce) {
    AudioSource& source = MakeSource();
    source.Play();
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(voices(), 0u);
    source.Stop();  // nothing playing: nothing happens
    engine.RunFrames(1);
    EXPECT_FALSE(source.isPlaying());
}

// A source must release its voice however it stops being live: by its own switch, through its
// object, through a parent, or by destruction. The voice count is checked because the source
// itself may no longer exist after the action.
TEST_F(AudioSourceTest, TheSoundStopsWhenTheSourceStopsBeingLive) {
    struct Case {
        std::string what;
        std::function<void(AudioSource&, SceneObject& parent)> act;
    };
    const Case cases[] = {
        {"disabled", [](AudioSource& s, SceneObject&) { s.SetEnabled(false); }},
        {"object deactivated", [](AudioSource& s, SceneObject&) { s.object().SetActive(false); }},
        {"parent deactivated", [](AudioSource&, SceneObject& p) { p.SetActive(false); }},
        {"object destroyed",
         [this](AudioSource& s, SceneObject&) {
             // Destroy takes effect with the frame that follows, whereas DestroyImmediate needs
             // none.
             Destroy(s.object());
             engine.RunFrames(1);
         }},
        {"parent destroyed at once", [](AudioSource&, SceneObject& p) { DestroyImmediate(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& parent = CreateObject("Sounds");
        // One case destroys the parent itself. This Ref then tests false, and the cleanup at the
        // end of the loop is skipped instead of touching a dead object.
        const Ref<SceneObject> keep = parent;
        AudioSource& source = MakeSource(&parent);
        // A looping sound does not run out by itself, so a voice count of 0 can only come from the
        // action.
        source.SetLoop(true);
        source.Play();
        ASSERT_EQ(voices(), 1u);
        c.act(source, parent);
        EXPECT_EQ(voices(), 0u);
        if (keep) DestroyImmediate(*keep);
    }
}

// Play on a disabled source is dropped, not remembered, so enabling it later starts nothing.
TEST_F(AudioSourceTest, ADisabledSourceIsSilentAndStaysSoWhenEnabledAgain) {
    AudioSource& source = MakeSource();
    source.SetEnabled(false);
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    source.SetEnabled(true);
    engine.RunFrames(1);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(voices(), 0u);
}

TEST_F(AudioSourceTest, PlayWithoutAClipDoesNothing) {
    AudioSource& source = CreateObject("Speaker").AddComponent<AudioSource>();
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(voices(), 0u);
}

TEST_F(AudioSourceTest, AnotherClipStopsTheSoundTheSameClipDoesNot) {
    AudioSource& source = MakeSource();
    source.Play();
    // Setting the clip already in use must not interrupt the sound; only a different clip stops
    // it.
    source.SetClip(clip);
    EXPECT_TRUE(source.isPlaying());
    source.SetClip(other);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.clip().get(), &other);
}

TEST_F(AudioSourceTest, VolumeAndPitchAreClamped) {
    AudioSource& source = MakeSource();
    struct Case {
        float set, volume, pitch;
    };
    // Volume is kept within 0..1 and pitch within 0..3, so 2 is cut to 1 as a volume but stands as
    // a pitch.
    for (const Case c : {Case{-1, 0, 0}, Case{0.25f, 0.25f, 0.25f}, Case{2, 1, 2}, Case{9, 1, 3}}) {
        source.SetVolume(c.set);
        source.SetPitch(c.set);
        EXPECT_FLOAT_EQ(source.volume(), c.volume) << c.set;
        EXPECT_FLOAT_EQ(source.pitch(), c.pitch) << c.set;
    }
}

TEST_F(AudioSourceTest, ACopyTakesTheSettingsButNotThePlayingSound) {
    AudioSource& source = MakeSource();
    source.SetVolume(0.5f);
    source.SetPitch(1.5f);
    source.SetLoop(true);
    source.Play();
    SceneObject& copy = Instantiate(source.object());
    auto* copied = copy.GetComponent<AudioSource>();
    ASSERT_NE(copied, nullptr);
    EXPECT_FALSE(copied->isPlaying());
    EXPECT_EQ(copied->clip().get(), &clip);
    EXPECT_FLOAT_EQ(copied->volume(), 0.5f);
    EXPECT_FLOAT_EQ(copied->pitch(), 1.5f);
    EXPECT_TRUE(copied->loop());
    // If the copy had taken over the original's voice, this call would silence the original.
    copied->Stop();
    EXPECT_TRUE(source.isPlaying()) << "stopping the copy leaves the original playing";
}

TEST_F(AudioSourceTest, SourcesPlayOnTogetherEachOnItsOwnVoice) {
    AudioSource& a = MakeSource();
    AudioSource& b = MakeSource();
    b.SetClip(other);
    a.Play();
    engine.RunFrames(3);
    b.Play();
    EXPECT_EQ(voices(), 2u);
    // a has now had six frames and reached 0.5 s, past its end, while b has had three and is at
    // 0.2 s.
    engine.RunFrames(3);
    EXPECT_FALSE(a.isPlaying());
    EXPECT_TRUE(b.isPlaying());
}

// With no audio service added to the engine, both Play and Stop must return without a back end to
// call.
TEST(AudioSourceWithoutSystem, PlayDoesNothing) {
    Engine engine({.seed = 1, .fixedFrameTime = 0.1f});
    AudioLibrary library;
    auto& source = CreateObject("Speaker").AddComponent<AudioSource>();
    source.SetClip(library.Add("tone", kRate, 1, test::Tone(kRate, kFrames)));
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    engine.RunFrames(1);
    source.Stop();
}

TEST(NullAudioBackend, LoopingPositionWrapsWithinTheClip) {
    NullAudioBackend backend;
    auto pcm = std::make_shared<const PcmData>(PcmData{kRate, 1, test::Tone(kRate, kFrames)});
    const VoiceId voice = backend.Start(pcm, {.loop = true});
    backend.Advance(0.1f);  // the frame it started in
    EXPECT_DOUBLE_EQ(backend.position(voice), 0.0);
    for (int i = 0; i < 5; ++i) backend.Advance(0.1f);
    // Five advances make 0.5 s, and taking off one length of 0.43 s leaves 0.07 s. The tolerance
    // absorbs the rounding of the float steps.
    EXPECT_NEAR(backend.position(voice), 0.5 - 0.43, 1e-4);
    // A voice that does not exist has position -1, which no playing voice can have.
    EXPECT_EQ(backend.position(voice + 1000), -1.0);
}

}  // namespace
}  // namespace skewer
