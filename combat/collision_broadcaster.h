#pragma once
// CollisionBroadcaster: re-publishes the contact and trigger reports of its scene object as
// callback lists, so that code elsewhere can react to contacts of an object it does not own.
//
// Use (the shield waiting for a knocked-over body to land):
//   auto& caster = rootBone.AddComponent<CollisionBroadcaster>();
//   caster.CollisionEnterEvent.Add([&caster, platform](const Collision& c) {
//       if (c.object->layer() != platform) return;
//       caster.CollisionEnterEvent.Clear();   // empty the list first: no further calls
//       Destroy(caster);                      // removed at the end of the frame
//   });
//
// The broadcaster passes on only the reports that arrive while it exists; it can be added and
// removed at any time. Subscribers run inside the physics report, in the order added.

#include "platform/core/callback_list.h"
#include "platform/core/component.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"

namespace skewer {

class CollisionBroadcaster : public ComponentOf<CollisionBroadcaster> {
  public:
    /// Raised when a physics contact with the object begins.
    CallbackList<const Collision&> CollisionEnterEvent;
    /// Raised when a physics contact with the object ends.
    CallbackList<const Collision&> CollisionExitEvent;
    /// Raised when another collider enters the object's trigger volume.
    CallbackList<Collider&> TriggerEnterEvent;
    /// True while a contact is reported, false once a contact has ended. Not a count: with two
    /// contacts, the end of one clears it until the next step of the other sets it again.
    bool isColliding = false;

    /// Empties all three lists; isColliding is left as it is.
    void ClearListeners();

    void OnContactBegin(const Collision& collision) override;
    void OnContactStay(const Collision& collision) override;
    void OnContactEnd(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace skewer
