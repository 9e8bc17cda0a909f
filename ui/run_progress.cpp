/*
 * Turns the distance walked into a share of the path and lays the bar out from it. The layout runs
 * even without a player, so a kept share still follows a change in the track's width.
 */
#include "ui/run_progress.h"

#include <algorithm>

#include "combat/player_controller.h"
#include "platform/core/scene_object.h"
#include "platform/services/path_walker.h"

namespace skewer {

void RunProgress::OnUpdate() {
    if (const PlayerController* player = PlayerController::Instance.get()) {
        if (PathWalker* walker = player->walker.get()) {
            const float length = walker->length();
            // A path of length 0 shows as 0 instead of dividing by it; 105 of 100 units is held at
            // 1.
            shown_ = length > 0 ? std::clamp(walker->distance() / length, 0.0f, 1.0f) : 0;
        }
    }
    const RectTransform* track = object().GetComponent<RectTransform>();
    const float width = track ? track->rect().width : 0;
    if (RectTransform* f = fill.get()) f->sizeDelta.x = shown_ * width;
    if (RectTransform* d = dot.get()) d->anchoredPosition.x = shown_ * width;
}

}  // namespace skewer
