// Finding components by type on an object, below it and above it: final component types are
// told by their tag, every other type by its class hierarchy, with the same answers; walks
// below an object skip inactive objects and templates kept in the tree unless asked not to.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/engine.h"
#include "platform/core/resources.h"

namespace skewer {
namespace {

class Part : public ComponentOf<Part> {};
class Wheel final : public ComponentOf<Wheel, Part> {};  // final: found by its tag
class Door final : public ComponentOf<Door, Part> {};
class Seat : public ComponentOf<Seat> {};
class HeatedSeat : public ComponentOf<HeatedSeat, Seat> {};  // not final: found as a Seat too

static_assert(detail::TaggedFinalComponent<Wheel>);
static_assert(!detail::TaggedFinalComponent<Part>);
static_assert(!detail::TaggedFinalComponent<HeatedSeat>);

template <class T>
std::vector<T*> Below(const SceneObject& o, bool includeInactive = false) {
    std::vector<T*> out;
    o.GetComponentsInChildren(out, includeInactive);
    return out;
}

TEST(ComponentLookupTest, FinalTypesAndClassHierarchiesGiveTheSameAnswers) {
    Engine engine;
    SceneObject& car = CreateObject("car");
    auto& door = car.AddComponent<Door>();
    auto& heated = car.AddComponent<HeatedSeat>();
    SceneObject& axle = CreateObject("axle", &car);
    auto& wheel = axle.AddComponent<Wheel>();
    auto& seat = axle.AddComponent<Seat>();

    EXPECT_EQ(car.GetComponent<Wheel>(), nullptr) << "a Door is a Part but not a Wheel";
    EXPECT_EQ(car.GetComponent<Door>(), &door);
    EXPECT_EQ(car.GetComponent<Part>(), &door);
    EXPECT_EQ(car.GetComponent<Seat>(), &heated);
    EXPECT_EQ(axle.GetComponent<HeatedSeat>(), nullptr);
    EXPECT_EQ(car.GetComponentInChildren<Wheel>(), &wheel);
    EXPECT_EQ(axle.GetComponentInParent<Door>(), &door);
    EXPECT_EQ(Below<Wheel>(car), std::vector<Wheel*>{&wheel});
    EXPECT_EQ(Below<Part>(car), (std::vector<Part*>{&door, &wheel}));
    EXPECT_EQ(Below<Seat>(car), (std::vector<Seat*>{&heated, &seat}));
}

TEST(ComponentLookupTest, WalksBelowSkipInactiveObjectsAndKeptTemplatesUnlessAsked) {
    Engine engine;
    SceneObject& root = CreateObject("root");
    SceneObject& shown = CreateObject("shown", &root);
    SceneObject& hidden = CreateObject("hidden", &root);
    SceneObject& underHidden = CreateObject("underHidden", &hidden);
    SceneObject& kept = Resources::CreateTemplate(root, "kept");
    auto& a = shown.AddComponent<Wheel>();
    auto& b = underHidden.AddComponent<Wheel>();
    auto& c = kept.AddComponent<Wheel>();
    hidden.SetActive(false);

    EXPECT_EQ(Below<Wheel>(root), std::vector<Wheel*>{&a});
    EXPECT_EQ(Below<Wheel>(root, true), (std::vector<Wheel*>{&a, &b, &c}));
    EXPECT_TRUE(Below<Wheel>(hidden).empty()) << "an inactive object finds nothing below it";
    EXPECT_EQ(Below<Wheel>(hidden, true), std::vector<Wheel*>{&b});
    EXPECT_EQ(hidden.GetComponentInChildren<Wheel>(), nullptr);
    EXPECT_EQ(hidden.GetComponentInChildren<Wheel>(true), &b);
    EXPECT_EQ(underHidden.GetComponent<Wheel>(), &b) << "on the object itself, active or not";
}

}  // namespace
}  // namespace skewer
