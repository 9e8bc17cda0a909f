#include "platform/input/input.h"

namespace skewer {
namespace {
Input* current = nullptr;
}  // namespace

Input::Input(std::unique_ptr<PointerSource> source)
    : source_(std::move(source)), previous_(current) {
    current = this;
}

Input::~Input() {
    if (current == this) current = previous_;
}

Input* Input::Current() {
    return current;
}

bool Input::GetPointerDown() {
    return current && current->state_.down;
}
bool Input::GetPointer() {
    return current && current->state_.held;
}
bool Input::GetPointerUp() {
    return current && current->state_.up;
}
bool Input::GetPointerDownLast() {
    return current && current->state_.down && (!current->state_.up || current->state_.downLast);
}
Vec2 Input::pointerPosition() {
    return current ? current->state_.position : Vec2(0);
}
PointerState Input::state() {
    return current ? current->state_ : PointerState{};
}

void Input::SetSource(std::unique_ptr<PointerSource> source) {
    source_ = std::move(source);
}

void Input::ReadInput() {
    state_ = source_ ? source_->Read() : PointerState{};
}

}  // namespace skewer
