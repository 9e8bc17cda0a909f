/*
 * Forwards contact begin, contact end and trigger entry to the matching callback lists, skipping a
 * list without subscribers; a continuing contact only refreshes isColliding and notifies nobody.
 */
#include "combat/collision_broadcaster.h"

namespace skewer {

void CollisionBroadcaster::ClearListeners() {
    CollisionEnterEvent.Clear();
    CollisionExitEvent.Clear();
    TriggerEnterEvent.Clear();
}

void CollisionBroadcaster::OnContactBegin(const Collision& collision) {
    isColliding = true;
    if (CollisionEnterEvent.HasSubscribers()) CollisionEnterEvent.Invoke(collision);
}

void CollisionBroadcaster::OnContactStay(const Collision&) {
    isColliding = true;
}

void CollisionBroadcaster::OnContactEnd(const Collision& collision) {
    // Written before the list runs, so exit subscribers already read false.
    isColliding = false;
    if (CollisionExitEvent.HasSubscribers()) CollisionExitEvent.Invoke(collision);
}

void CollisionBroadcaster::OnTriggerEnter(Collider& other) {
    if (TriggerEnterEvent.HasSubscribers()) TriggerEnterEvent.Invoke(other);
}

}  // namespace skewer
