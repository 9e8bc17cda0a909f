#pragma once
// PhysicsSlot: where a physics component (body, collider, joint) sits in a physics world. It is
// state of the running world, never a setting, so a template copy starts outside any world.

namespace skewer {

class PhysicsWorld;

namespace detail {

struct PhysicsSlot {
    PhysicsSlot() = default;
    PhysicsSlot(const PhysicsSlot&) {}
    PhysicsSlot& operator=(const PhysicsSlot&) { return *this; }

    [[nodiscard]] bool inWorld() const { return world != nullptr; }
    /// Records that the component left its world (assignment never copies a slot).
    void Reset() {
        world = nullptr;
        index = -1;
    }

    PhysicsWorld* world = nullptr;  // the world the component is in, or nullptr
    int index = -1;                 // its entry in that world
};

}  // namespace detail
}  // namespace skewer
