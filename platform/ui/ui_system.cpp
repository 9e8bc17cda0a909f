#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_image.h"

namespace skewer {

UiSystem::UiSystem() : FrameService(ServicePlace::kUserInterface) {}
UiSystem::~UiSystem() = default;

UiSystem* UiSystem::Current() {
    return CurrentService<UiSystem>::Get();
}

void UiSystem::Add(Canvas& canvas) {
    if (std::find(ids_.begin(), ids_.end(), canvas.id()) == ids_.end()) ids_.push_back(canvas.id());
}

void UiSystem::Remove(Canvas& canvas) {
    std::erase(ids_, canvas.id());
}

const std::vector<Canvas*>& UiSystem::canvases() {
    ordered_.clear();
    for (ObjectId id : ids_)
        if (Object* o = ResolveObject(id)) ordered_.push_back(static_cast<Canvas*>(o));
    // Insertion sort: stable, allocation-free, and there are only a few canvases.
    for (size_t i = 1; i < ordered_.size(); ++i) {
        Canvas* c = ordered_[i];
        size_t j = i;
        for (; j > 0 && ordered_[j - 1]->sortingOrder > c->sortingOrder; --j)
            ordered_[j] = ordered_[j - 1];
        ordered_[j] = c;
    }
    return ordered_;
}

UiHit UiSystem::HitTest(Vec2 screenPoint) {
    const std::vector<Canvas*>& list = canvases();
    for (auto c = list.rbegin(); c != list.rend(); ++c) {
        const std::span<const UiNode> nodes = (*c)->Layout();
        for (auto n = nodes.rbegin(); n != nodes.rend(); ++n) {
            auto* image = dynamic_cast<UiImage*>(n->graphic);
            if (!image || !image->TakesHits() || !n->Contains(screenPoint)) continue;
            return {image, image->object().GetComponentInParent<Button>()};
        }
    }
    return {};
}

void UiSystem::OnInput() {
    Input* input = Input::Current();
    if (!input) return;
    const PointerState raw = Input::rawState();
    // A finger the interface took and then handed over to the game is no longer its own.
    if (tracking_ && !input->pressTaken() && raw.held && !raw.up && !raw.down) Forget();
    // The edges in their order: the release of the finger held since the last frame, then a
    // new press (which may have been released again within the frame).
    if (raw.up && tracking_) Release(raw.position);
    if (!raw.down) return;
    const UiHit hit = HitTest(raw.position);
    if (!hit.image) return;
    input->TakePress();
    tracking_ = true;
    pressedButton_ = hit.button;
    if (hit.button) hit.button->SetPressed(true);
    if (!raw.held) Release(raw.position);
}

void UiSystem::Forget() {
    tracking_ = false;
    if (Button* pressed = pressedButton_.get()) pressed->SetPressed(false);
    pressedButton_.Reset();
}

void UiSystem::Release(Vec2 position) {
    tracking_ = false;
    Button* pressed = pressedButton_.get();
    pressedButton_.Reset();
    if (!pressed) return;
    pressed->SetPressed(false);
    if (HitTest(position).button == pressed) pressed->Click();
}

}  // namespace skewer
