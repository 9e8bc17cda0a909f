#include "platform/input/input.h"

namespace skewer {

Input::Input(std::unique_ptr<PointerSource> source)
    : FrameService(ServicePlace::kInput), source_(std::move(source)) {}

Input::~Input() = default;

Input* Input::Current() {
    return CurrentService<Input>::Get();
}

bool Input::GetPointerDown() {
    const Input* current = Current();
    return current && current->state_.down;
}
bool Input::GetPointer() {
    const Input* current = Current();
    return current && current->state_.held;
}
bool Input::GetPointerUp() {
    const Input* current = Current();
    return current && current->state_.up;
}
bool Input::GetPointerDownLast() {
    const Input* current = Current();
    return current && current->state_.down && (!current->state_.up || current->state_.downLast);
}
Vec2 Input::pointerPosition() {
    const Input* current = Current();
    return current ? current->state_.position : Vec2(0);
}
PointerState Input::state() {
    const Input* current = Current();
    return current ? current->state_ : PointerState{};
}
PointerState Input::rawState() {
    const Input* current = Current();
    return current ? current->raw_ : PointerState{};
}

void Input::SetSource(std::unique_ptr<PointerSource> source) {
    source_ = std::move(source);
}

void Input::OnInput() {
    raw_ = source_ ? source_->Read() : PointerState{};
    // A release of the finger that was down at the end of the last frame ends its taking; the
    // game sees that release only when the finger was its own.
    const bool oldReleased = raw_.up && wasHeld_;
    oldReleaseShown_ = oldReleased && !taken_;
    if (oldReleased) taken_ = false;
    pressTakenNow_ = false;
    // A finger handed over that is still down, with no edge of its own: pressed anew, the game's.
    pressedAgain_ = handOver_ && wasHeld_ && raw_.held && !raw_.down && !raw_.up;
    if (pressedAgain_) taken_ = false;
    handOver_ = false;
    wasHeld_ = raw_.held;
    UpdateGameState();
}

void Input::TakePress() {
    if (!raw_.down) return;
    pressTakenNow_ = true;
    taken_ = raw_.held;  // a press released in this same frame is over already
    UpdateGameState();
}

void Input::UpdateGameState() {
    // Edges of this frame in order: maybe the release of the old finger, maybe a new press (and
    // maybe its release too, when it does not end held).
    const bool newPress = raw_.down;
    const bool newReleased = newPress && !raw_.held;
    const bool newShown = newPress && !pressTakenNow_;
    const bool heldShown = raw_.held && !taken_;
    const bool upShown = oldReleaseShown_ || (newReleased && newShown);
    state_ = raw_;
    state_.down = newShown || pressedAgain_;
    state_.held = heldShown;
    state_.up = upShown;
    state_.downLast = newShown && upShown && raw_.downLast;
}

}  // namespace skewer
