/*
 * Turns each panel opening into one wait followed by a batch of delayed calls, all queued together
 * rather than chained. The calls share only the entry list, which is read afresh at each stage.
 */
#include "ui/ui_reveal_sequencer.h"

#include "platform/core/scene_object.h"
#include "platform/tween/tweener.h"

namespace skewer {

float UIRevealSequencer::TransitionDuration() const {
    float sum = 0;
    for (const Ref<UIRevealHandler>& r : uIRevealers) sum += r->transitionTime;
    return sum;
}

void UIRevealSequencer::OnCreated() {
    uIPanel = object().GetComponent<UIPanel>();
    // The panel is dereferenced at once, so it must already be on this object.
    uIPanel->Opening.Add(this, &UIRevealSequencer::PrepareRevealers);
    uIPanel->Closed.Add(this, &UIRevealSequencer::HideRevealers);
}

void UIRevealSequencer::PrepareRevealers() {
    for (const Ref<UIRevealHandler>& r : uIRevealers)
        if (r) r->PrepareForReveal();
    Ref<UIRevealSequencer> self = this;
    Tweener::DelayedCall(nullptr, uIPanel->TransitionTime(), [self] {
        if (self) self->StartReveal();
    });
}

void UIRevealSequencer::StartReveal() {
    float delay = 0;
    Ref<UIRevealSequencer> self = this;
    for (size_t j = 0; j < uIRevealers.size(); ++j) {
        const UIRevealHandler* entry = uIRevealers[j].get();
        if (!entry) continue;
        // The entry is looked up again when the call fires.
        Tweener::DelayedCall(nullptr, delay, [self, j] {
            // The list is public and may have shrunk or changed since scheduling, so index and
            // entry are both checked again.
            if (!self || j >= self->uIRevealers.size()) return;
            if (UIRevealHandler* h = self->uIRevealers[j].get()) h->Reveal();
        });
        // Added after scheduling, so an entry's time delays only later ones: 0.5, 0.3, 0.4 start
        // at 0, 0.5, 0.8.
        if (useDelay) delay += entry->transitionTime;
    }
}

void UIRevealSequencer::HideRevealers() {
    for (const Ref<UIRevealHandler>& r : uIRevealers)
        if (r) r->object().SetActive(false);
}

}  // namespace skewer
