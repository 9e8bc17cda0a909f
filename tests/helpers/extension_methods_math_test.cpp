// Rounding, remapping, statistics, rect overlap and clip lengths.
#include <gtest/gtest.h>

#include "helpers/extension_methods_math.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace skewer {
namespace {

namespace EM = ExtensionMethods;

TEST(RoundTest, RoundsToPlacesWithHalvesToEven) {
    // -2.5 and 3.5 have fewer than two decimals and must come through unchanged.
    EXPECT_EQ(EM::Round({1.23456f, -2.5f, 3.5f}, 2), Vec3(1.23f, -2.5f, 3.5f));
    // Each half goes to its even neighbour: 2.5 to 2, 3.5 to 4, -2.5 to -2.
    EXPECT_EQ(EM::Round({2.5f, 3.5f, -2.5f}, 0), Vec3(2, 4, -2));
    // Negative places act like 0. Rounding to thousands would turn all three into 0.
    EXPECT_EQ(EM::Round({2.5f, -3.5f, 7.4f}, -3), Vec3(2, -4, 7));
}

TEST(MapTest, RemapsWithoutClamping) {
    EXPECT_FLOAT_EQ(EM::Map(5, 0, 10, 100, 200), 150);
    // 20 lies at twice the input range, so the result is 100 + 2 * 100, beyond the output range.
    EXPECT_FLOAT_EQ(EM::Map(20, 0, 10, 100, 200), 300);
}

TEST(StatisticsTest, MovingAverageUsesAnOddWindowAndKeepsTheEdges) {
    const std::vector<Vec3> data{Vec3(0), Vec3(3), Vec3(6), Vec3(9), Vec3(30)};
    // The even window 4 shrinks to 3, one neighbour on each side. Index 3 gives (6 + 9 + 30) / 3 =
    // 15, while the first and last elements lack a neighbour and stay as they are.
    const auto avg = EM::SimpleMovingAverage(data, 4);  // window 3
    ASSERT_EQ(avg.size(), 5u);
    EXPECT_EQ(avg[0], Vec3(0));
    EXPECT_EQ(avg[1], Vec3(3));
    EXPECT_EQ(avg[2], Vec3(6));
    EXPECT_EQ(avg[3], Vec3(15));
    EXPECT_EQ(avg[4], Vec3(30));
    // A window wider than the five elements returns the data unchanged, as does a window of 1.
    EXPECT_EQ(EM::SimpleMovingAverage(data, 7), data);
    EXPECT_EQ(EM::SimpleMovingAverage(data, 1), data);
    EXPECT_EQ(EM::Average(data), Vec3(9.6f));
}

TEST(StatisticsTest, MinIsPerComponentAndAnEmptyArrayLogs) {
    // x comes from the first vector, y and z from the second, so the result equals none of the
    // inputs.
    EXPECT_EQ(EM::Min({{1, 5, 9}, {4, 2, 7}, {3, 3, 8}}), Vec3(1, 2, 7));
    LogCapture log;
    EXPECT_EQ(EM::Min({}), Vec3(0));
    EXPECT_EQ(log.errors(), std::vector<std::string>{"Vector is empty"});
}

TEST(RectOverlapsTest, TouchingIsNotOverlapping) {
    Engine engine;
    SceneObject& parent = CreateObject("canvas");
    auto make = [&](float x) -> RectTransform& {
        SceneObject& o = CreateObject("r", &parent);
        o.transform().SetLocalPosition({x, 0, 0});
        auto& rt = o.AddComponent<RectTransform>();
        rt.sizeDelta = {100, 100};
        return rt;
    };
    RectTransform& a = make(0);
    // Both rects are 100 wide, so at a distance of 100 their edges meet exactly. At 99 they share
    // a strip one unit wide.
    EXPECT_FALSE(EM::RectOverlaps(a, make(100)));
    EXPECT_TRUE(EM::RectOverlaps(a, make(99)));
}

TEST(GetClipTimeTest, FindsTheFirstExactNameOnly) {
    Engine engine;
    auto controller = std::make_shared<AnimatorController>();
    controller->AddClip({.name = "Run", .length = 0.8f});
    controller->AddClip({.name = "Idle", .length = 2});
    // A second "Run" with another length shows which of two equal names wins.
    controller->AddClip({.name = "Run", .length = 5});
    auto& anim = CreateObject("npc").AddComponent<Animator>(controller);
    EXPECT_FLOAT_EQ(EM::GetClipTime("Run", anim), 0.8f);
    // The comparison is case-sensitive, and a name that is not found gives 0 rather than an error.
    EXPECT_FLOAT_EQ(EM::GetClipTime("idle", anim), 0);
    EXPECT_FLOAT_EQ(EM::GetClipTime("Idle", anim), 2);
}

}  // namespace
}  // namespace skewer
