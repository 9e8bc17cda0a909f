#pragma once
// ShieldHint: in the first levels, the callout that says when to let go. As a level's first big
// enemy still on its feet comes within kRange of the hero, the callout ("LET GO!" and why)
// shows over the run, until that enemy is struck down, the hero is, or the level ends; once a
// level, in levels 1 to kLastLevel.
//
// Use (on the in-game screen):
//   auto& hint = screen.AddComponent<ShieldHint>();
//   hint.callout = calloutObject;   // shown and hidden
//
// The big enemies are looked up once, when a level's player appears; a steady frame allocates
// nothing.

#include <vector>

#include "combat/npc.h"
#include "combat/player_controller.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"

namespace skewer {

class ShieldHint : public ComponentOf<ShieldHint> {
  public:
    /// The last level number that shows the callout.
    static constexpr int kLastLevel = 5;
    /// Units between the hero's model and the big enemy at which the callout shows: a little
    /// more than the distance at which the shield must come up.
    static constexpr float kRange = 11;

    /// Scene data: the callout, shown and hidden.
    Ref<SceneObject> callout;

    /// True while the callout shows.
    [[nodiscard]] bool showing() const { return showing_; }

    void OnStart() override;
    void OnUpdate() override;

  private:
    void Show(bool show);
    void Watch(PlayerController& player);

    Ref<PlayerController> player_;  // the level watched
    std::vector<Ref<Npc>> bigOnes_;
    Ref<Npc> first_;     // the big enemy the callout is about
    bool done_ = false;  // this level's callout has been and gone
    bool showing_ = false;
};

}  // namespace skewer
