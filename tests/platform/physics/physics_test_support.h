#pragma once
// Shared pieces of the physics tests: an engine stepping at 50 Hz with a physics world, helpers
// that build boxes and platforms, and a component that records every report it receives.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace skewer::testing_physics {

/// One report as received: its kind ("begin", "stay", "end", "enter", "inside", "exit"), the
/// other party's collider's object name, and the frame it came in.
struct Report {
    std::string kind;
    std::string other;
    uint64_t frame;
};

/// A begin report's record, copied (its pointers stay valid while the parties live).
struct SeenCollision {
    Collider* collider;
    Rigidbody* rigidbody;
    SceneObject* object;
    Collider* thisCollider;
    std::vector<ContactPoint> contacts;
    Vec3 relativeVelocity;
};

/// Records every contact and trigger report delivered to its object.
class Reports : public ComponentOf<Reports> {
  public:
    std::vector<Report> log;
    std::vector<SeenCollision> begins;
    std::function<void(const Collision&)> onBegin;
    std::function<void(Collider&)> onEnter;

    /// Counts reports of `kind` (with `other`, when given).
    [[nodiscard]] int Count(std::string_view kind, std::string_view other = {}) const {
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const Report& r) {
            return r.kind == kind && (other.empty() || r.other == other);
        }));
    }
    /// Counts reports that arrived in `frame`.
    [[nodiscard]] int CountInFrame(uint64_t frame) const {
        return static_cast<int>(std::count_if(log.begin(), log.end(),
                                              [&](const Report& r) { return r.frame == frame; }));
    }

    void OnContactBegin(const Collision& c) override {
        Note("begin", *c.collider);
        begins.push_back({c.collider,
                          c.rigidbody,
                          c.object,
                          c.thisCollider,
                          {c.contacts.begin(), c.contacts.end()},
                          c.relativeVelocity});
        if (onBegin) onBegin(c);
    }
    void OnContactStay(const Collision& c) override { Note("stay", *c.collider); }
    void OnContactEnd(const Collision& c) override { Note("end", *c.collider); }
    void OnTriggerEnter(Collider& other) override {
        Note("enter", other);
        if (onEnter) onEnter(other);
    }
    void OnTriggerStay(Collider& other) override { Note("inside", other); }
    void OnTriggerExit(Collider& other) override { Note("exit", other); }

  private:
    void Note(const char* kind, const Collider& other) {
        log.push_back({kind, other.object().name(), Time::frameCount()});
    }
};

/// An engine at 50 frames per second of 0.02 s physics steps (one step per frame) and a world.
class PhysicsTest : public ::testing::Test {
  protected:
    PhysicsTest() { engine.AddService(world); }

    /// Makes a static box named `name` whose top face is at `top` (y), centred on x/z.
    SceneObject& Platform(std::string name = "Platform", float top = 0, Vec3 size = {20, 1, 20},
                          Vec3 at = {0, 0, 0}) {
        SceneObject& o = CreateObject(std::move(name));
        o.transform().SetPosition({at.x, top - size.y / 2, at.z});
        o.AddComponent<BoxCollider>().SetSize(size);
        return o;
    }
    /// Makes a simulated box of `size` and `mass` at `position`.
    SceneObject& Box(std::string name, Vec3 position, Vec3 size = {1, 1, 1}, float mass = 1) {
        SceneObject& o = CreateObject(std::move(name));
        o.transform().SetPosition(position);
        o.AddComponent<BoxCollider>().SetSize(size);
        o.AddComponent<Rigidbody>().SetMass(mass);
        return o;
    }
    static Rigidbody& Body(SceneObject& o) { return *o.GetComponent<Rigidbody>(); }
    static Reports& Listen(SceneObject& o) { return o.AddComponent<Reports>(); }
    void Frames(int count) { engine.RunFrames(count); }

    Engine engine{{.seed = 1, .fixedFrameTime = 0.02f}};
    PhysicsWorld world;
};

}  // namespace skewer::testing_physics
