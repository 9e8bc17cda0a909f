// The user interface's property tweens: what each drives, and that each ends with its element.
#include "platform/ui/ui_tweens.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "tests/support/tween_engine.h"

namespace skewer {
namespace {

class UiTweensTest : public test::TweenEngine {};

// One frame of this engine is 0.1 s, so the 0.2 s tweens are half way after the first frame: y
// goes from 5 to 25 by way of 15.
TEST_F(UiTweensTest, EachDrivesItsPropertyFromWhereItIsToTheEnd) {
    SceneObject& o = CreateObject("element");
    auto& rect = o.AddComponent<RectTransform>();
    auto& image = o.AddComponent<UiImage>();
    rect.anchoredPosition = {5, 5};
    image.color = {0.2f, 0.4f, 0.6f, 1};

    UiTweens::MoveAnchoredAxis(rect, 1, 25, 0.2f);
    UiTweens::Fade(image, 0, 0.2f);
    engine.Frame();
    EXPECT_EQ(rect.anchoredPosition, Vec2(5, 15)) << "half way, y only";
    EXPECT_FLOAT_EQ(image.color.a, 0.5f);
    engine.Frame();
    EXPECT_EQ(rect.anchoredPosition, Vec2(5, 25));
    EXPECT_EQ(image.color, (Color{0.2f, 0.4f, 0.6f, 0})) << "only the alpha changes";

    UiTweens::MoveAnchored(rect, {-5, 0}, 0.1f);
    // The zero-duration move sets x to 7 at once while the move started before it has not stepped
    // yet, so y is still 25. The next frame ends that earlier move, which writes both axes and
    // replaces the 7.
    UiTweens::MoveAnchoredAxis(rect, 0, 7, 0);  // no duration: at once, no handle
    EXPECT_EQ(rect.anchoredPosition, Vec2(7, 25));
    engine.Frame();
    EXPECT_EQ(rect.anchoredPosition, Vec2(-5, 0));
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(UiTweensTest, AnElementDestroyedMidwayStopsItsTweenSilently) {
    SceneObject& o = CreateObject("element");
    auto& rect = o.AddComponent<RectTransform>();
    auto& image = o.AddComponent<UiImage>();
    bool moved = false, faded = false;
    UiTweens::MoveAnchored(rect, {10, 10}, 0.3f).SetOnComplete([&] { moved = true; });
    UiTweens::Fade(image, 0, 0.3f).SetOnComplete([&] { faded = true; });
    // Both tweens need three frames, so after one they are still running when the image goes.
    engine.Frame();
    DestroyImmediate(image);  // the image alone: its object and the move go on
    engine.RunFrames(3);
    EXPECT_TRUE(moved);
    EXPECT_FALSE(faded);
    // The fade never completed, yet its tween must be gone from the service too.
    EXPECT_EQ(tweens.count(), 0u);
}

}  // namespace
}  // namespace skewer
