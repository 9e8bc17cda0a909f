/*
 * Polls the player each frame and compares its body count with the last one shown. A rise pops the
 * counter, while a drop or a different player only rewrites the number.
 */
#include "ui/body_counter.h"

#include <string>

#include "combat/player_controller.h"
#include "platform/core/scene_object.h"
#include "platform/tween/tweener.h"

namespace skewer {

void BodyCounter::OnStart() {
    Show(0, false);
}

void BodyCounter::OnUpdate() {
    PlayerController* player = PlayerController::Instance.get();
    if (!player) return;
    const size_t count = player->collectedNpcs.size();
    if (player != counted_.get()) {  // a new level
        counted_ = player;
        Show(count, false);
        return;
    }
    if (count != shown_) Show(count, count > shown_);
}

void BodyCounter::Show(size_t count, bool pop) {
    shown_ = count;
    if (Text* t = label.get()) t->text = std::to_string(count);
    if (!pop) return;
    // A pop still running would go on driving the same scale against the new one.
    Tweener::Cancel(object());
    transform().SetLocalScale(Vec3(kPopScale));
    Tweener::Scale(object(), Vec3(1), kPopSeconds).SetEase(TweenEase::OutBack);
}

}  // namespace skewer
