// Reveal sequencing: the hidden states and reveals of each kind, the timeline of one opening with
// and without the stagger, missing entries, particles, and closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/resources.h"
#include "platform/tween/tweener.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "ui/ui_manager.h"
#include "ui/ui_panel.h"
#include "ui/ui_reveal_sequencer.h"

namespace skewer::test {
namespace {

using Type = UIRevealHandler::RevealType;

// Fixture with one closed panel under a full-screen canvas, whose sequencer reveals the elements a
// test adds. The engine steps a fixed 0.01 s a frame, so the tests can count time in frames. The
// raw pointers do not own their objects and must be replaced or cleared when those go.
class UIRevealTest : public ::testing::Test {
  protected:
    UIRevealTest() {
        engine.AddService(tweens);
        // Slides hide an element one screen width or height from rest, so this size sets the
        // hidden positions expected below.
        UIManager::screen = {540, 960};
        MakePanel();
    }

    /// A closed, inactive panel with a sequencer and no elements yet.
    void MakePanel() {
        // A test may call this again for a fresh panel; kept pointers would make StartTimes watch
        // the old elements too.
        elements.clear();
        SceneObject& root = CreateObject("canvas");
        root.AddComponent<RectTransform>().sizeDelta = {540, 960};
        SceneObject& o = CreateObject("panel", &root);
        auto& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = {0, 1};
        rt.anchorMax = {1, 2};
        rt.sizeDelta = Vec2(0);
        panel = &o.AddComponent<UIPanel>();
        panel->isOpen = false;
        panel->transitionTime = kPanelTime;
        sequencer = &o.AddComponent<UIRevealSequencer>();
        // Inactive, so the handlers of elements added below it are created only when the panel is
        // activated.
        o.SetActive(false);
    }

    /// Three elements: a slide of 0.2 s, a slide of 0.3 s and a fade of 0.1 s.
    void AddThree() {
        AddElement(Type::MoveLeft, 0.2f);
        AddElement(Type::MoveUp, 0.3f);
        AddElement(Type::FadeIn, 0.1f);
    }

    UIRevealHandler& AddElement(Type type, float time) {
        SceneObject& o =
            CreateObject("element" + std::to_string(elements.size()), &panel->object());
        // Position and alpha are uneven values, so a reveal that ended at zero or full alpha
        // instead of the element's own rest would fail.
        o.AddComponent<RectTransform>().anchoredPosition = {10, 20};
        o.AddComponent<UiImage>().color = {1, 1, 1, 0.8f};
        auto& h = o.AddComponent<UIRevealHandler>();
        h.revealType = type;
        h.transitionTime = time;
        elements.push_back(&h);
        sequencer->uIRevealers.push_back(h);
        return h;
    }

    /// Runs frames for `seconds` and returns, for each element, the time its object became
    /// active again (its reveal start), or -1.
    std::vector<float> StartTimes(float seconds) {
        std::vector<float> starts(elements.size(), -1);
        // The slack keeps the last frame when rounding puts f * kFrame just above `seconds`.
        for (int f = 1; f * kFrame <= seconds + 1e-4f; ++f) {
            engine.Frame();
            // Only the first active frame is kept. An element that is already active at the call
            // would report 0.01.
            for (size_t i = 0; i < elements.size(); ++i)
                if (starts[i] < 0 && elements[i]->object().activeSelf()) starts[i] = f * kFrame;
        }
        return starts;
    }

    static constexpr float kFrame = 0.01f;
    static constexpr float kPanelTime = 0.5f;
    // Declared before the engine it is registered with: members are destroyed in reverse order, so
    // it outlives the engine.
    Tweener tweens;
    Engine engine{{.fixedFrameTime = kFrame}};
    UIPanel* panel = nullptr;
    UIRevealSequencer* sequencer = nullptr;
    std::vector<UIRevealHandler*> elements;
};

// A staggered start is the panel's 0.5 s plus the transition times of the elements before it: 0.5,
// then 0.5 + 0.2 = 0.7, then 0.7 + 0.3 = 1.0. Without the stagger, all three start at 0.5. The
// last reveal ends near 1.1 s, so a run of 1.5 s also covers the return to rest.
TEST_F(UIRevealTest, OneOpeningStaggersTheRevealsOrStartsThemTogether) {
    struct Case {
        const char* name;
        bool useDelay;
        float toggleTime;  // a zero-length opening still waits the panel's own time
        std::vector<float> expected;
    };
    const Case cases[] = {
        {"staggered", true, kPanelTime, {0.5f, 0.7f, 1.0f}},
        {"together", false, kPanelTime, {0.5f, 0.5f, 0.5f}},
        {"staggered after an opening at once", true, 0, {0.5f, 0.7f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakePanel();
        AddThree();
        sequencer->useDelay = c.useDelay;
        panel->TogglePanel(c.toggleTime, true);
        for (UIRevealHandler* e : elements) EXPECT_FALSE(e->object().activeSelf());
        const std::vector<float> starts = StartTimes(1.5f);
        ASSERT_EQ(starts.size(), c.expected.size());
        for (size_t i = 0; i < starts.size(); ++i) {
            // A zero-delay call runs on the next update, and summed frame times round: at most
            // two frames late.
            EXPECT_GE(starts[i], c.expected[i] - 1e-4f) << i;
            EXPECT_LE(starts[i], c.expected[i] + 2 * kFrame + 1e-4f) << i;
        }
        // The sum 0.2 + 0.3 + 0.1, whether or not the reveals are staggered.
        EXPECT_FLOAT_EQ(sequencer->TransitionDuration(), 0.6f);
        // Every move came back to rest.
        for (UIRevealHandler* e : elements) EXPECT_EQ(e->rt->anchoredPosition, Vec2(10, 20));
        // Closing at once has to hide the elements within the call, as no frame runs before the
        // check.
        panel->TogglePanel(0, false);
        for (UIRevealHandler* e : elements) EXPECT_FALSE(e->object().activeSelf());
    }
}

TEST_F(UIRevealTest, MissingEntriesAreSkippedAndAddNoDelay) {
    AddThree();
    // The empty entry goes into the sequencer's list alone, so `starts` still lines up with the
    // three real elements.
    sequencer->uIRevealers.insert(sequencer->uIRevealers.begin() + 1, Ref<UIRevealHandler>());
    panel->TogglePanel(kPanelTime, true);
    const std::vector<float> starts = StartTimes(1.5f);
    // Comparing gaps instead of absolute times cancels the lateness both starts share, so one
    // frame of tolerance is enough.
    EXPECT_NEAR(starts[1] - starts[0], 0.2f, kFrame + 1e-4f);
    EXPECT_NEAR(starts[2] - starts[1], 0.3f, kFrame + 1e-4f);
}

// A slide waits on the side it comes from: MoveLeft at 10 + 540 = 550, MoveUp at 20 - 960 = -940.
// The other kinds keep the position and change only scale or alpha.
TEST_F(UIRevealTest, EachKindHidesItsElementAndRevealsItBackToRest) {
    struct Case {
        Type type;
        Vec2 hiddenPosition;
        float hiddenScale, hiddenAlpha;
    };
    const Case cases[] = {
        {Type::MoveLeft, {550, 20}, 1, 0.8f}, {Type::MoveRight, {-530, 20}, 1, 0.8f},
        {Type::MoveUp, {10, -940}, 1, 0.8f},  {Type::MoveDown, {10, 980}, 1, 0.8f},
        {Type::ScaleUp, {10, 20}, 0, 0.8f},   {Type::FadeIn, {10, 20}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        UIRevealHandler& h = AddElement(c.type, 0.2f);
        SceneObject& child = CreateObject("label", &h.object());
        child.AddComponent<RectTransform>();
        auto& label = child.AddComponent<Text>();
        panel->object().SetActive(true);  // creates the handler
        h.PrepareForReveal();
        EXPECT_FALSE(h.object().activeSelf());
        EXPECT_EQ(h.rt->anchoredPosition, c.hiddenPosition);
        EXPECT_EQ(h.transform().localScale().x, c.hiddenScale);
        EXPECT_EQ(h.object().GetComponent<UiImage>()->color.a, c.hiddenAlpha);
        if (c.type == Type::FadeIn) {
            EXPECT_EQ(label.color.a, 0);  // children fade with it
        }

        EXPECT_TRUE(h.Reveal());
        EXPECT_TRUE(h.object().activeSelf());
        // 25 frames are 0.25 s, enough for the 0.2 s reveal to finish.
        engine.RunFrames(25);
        EXPECT_EQ(h.rt->anchoredPosition, Vec2(10, 20));
        EXPECT_EQ(h.transform().localScale(), Vec3(1));
        EXPECT_FLOAT_EQ(h.object().GetComponent<UiImage>()->color.a, 0.8f);
        if (c.type == Type::FadeIn) {
            // The label was given no colour here, yet it ends at the element's 0.8: a fade drives
            // its children to the same alpha.
            EXPECT_FLOAT_EQ(label.color.a, 0.8f);
        }
        DestroyImmediate(h.object());
        // The element is gone, so its raw pointer must not stay in the list.
        elements.clear();
        sequencer->uIRevealers.clear();
        // Back to inactive, so that activating the panel creates the next case's handler as well.
        panel->object().SetActive(false);
    }
}

TEST_F(UIRevealTest, ParticlesPlayAtTheElementWhenItsRevealEnds) {
    SceneObject& effect = engine.CreateTemplate("sparkle");
    effect.AddComponent<ParticleSystem>();
    UIRevealHandler& h = AddElement(Type::ScaleUp, 0.2f);
    // Set before the panel is activated, because the particle system is expected to exist straight
    // after that.
    h.revealParticles = effect;
    panel->object().SetActive(true);
    ASSERT_TRUE(h.ps);
    EXPECT_EQ(&h.ps->object().parent()->transform(), &h.transform());
    EXPECT_EQ(h.ps->transform().localPosition(), Vec3(0));
    EXPECT_FALSE(h.ps->isPlaying());
    h.Reveal();
    // 19 frames reach 0.19 s, just short of the 0.2 s reveal; two more reach 0.21 s, just past it.
    engine.RunFrames(19);
    EXPECT_FALSE(h.ps->isPlaying());
    engine.RunFrames(2);
    EXPECT_TRUE(h.ps->isPlaying());
}

TEST_F(UIRevealTest, ReopeningBeforeTheRevealShiftsTwiceAndBothRevealsBringItBack) {
    AddThree();
    panel->TogglePanel(0, true);
    engine.RunFrames(25);  // the first reveal is still to come
    panel->TogglePanel(0, false);
    panel->TogglePanel(0, true);
    // The second opening shifts from where the first left the element, not from rest: 10 + 540 +
    // 540 = 1090.
    EXPECT_EQ(elements[0]->rt->anchoredPosition, Vec2(10 + 2 * 540, 20));
    // Run only to let time pass, long enough for both openings' reveals to finish; the start times
    // are not needed.
    StartTimes(2);
    EXPECT_EQ(elements[0]->rt->anchoredPosition, Vec2(10, 20));
}

}  // namespace
}  // namespace skewer::test
