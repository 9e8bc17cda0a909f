/*
 * Throws the element's children as confetti: Play gives each child a random launch and shows it,
 * OnUpdate moves, turns and fades them, and Hide ends the burst. A negative age_ means idle;
 * otherwise it is the seconds since launch. The random generator is seeded once, at creation, so
 * later bursts continue its sequence instead of repeating the first.
 */
#include "ui/confetti_burst.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"

namespace skewer {
namespace {

constexpr float kDegrees = 3.14159265f / 180;
constexpr float kFadeShare = 0.3f;  // the last share of the life fades the pieces out
constexpr float kSwayUnits = 60;    // sideways sway of a falling piece, canvas units/s
constexpr float kAirDrag = 0.9f;    // share of the speed kept each second
constexpr float kStartBelow = 20;   // canvas units below the element's bottom

}  // namespace

void ConfettiBurst::OnCreated() {
    rng_.Seed(seed);
    Hide();
}

void ConfettiBurst::Hide() {
    age_ = -1;
    for (size_t i = 0; i < object().childCount(); ++i) object().child(i).SetActive(false);
}

void ConfettiBurst::Play() {
    if (pieces_.size() != object().childCount()) pieces_.assign(object().childCount(), Piece{});
    const RectTransform* own = object().GetComponent<RectTransform>();
    const float width = own ? own->rect().width : 540;
    for (size_t i = 0; i < pieces_.size(); ++i) {
        Piece& p = pieces_[i];
        const float angle = rng_.Range(-spread, spread) * kDegrees;
        const float speed = rng_.Range(minSpeed, maxSpeed);
        p.at = {rng_.Range(-0.5f, 0.5f) * width, -kStartBelow};
        // The angle is measured from straight up: 0 gives (0, speed), and its sign picks the side.
        p.velocity = {std::sin(angle) * speed, std::cos(angle) * speed};
        p.turn = rng_.Range(0.0f, 360.0f);
        p.spin = rng_.Range(-540.0f, 540.0f);
        p.flutter = rng_.Range(0.0f, 6.2831853f);
        object().child(i).SetActive(true);
    }
    age_ = 0;
    // Places the pieces at once, so they do not show first where the last burst left them.
    OnUpdate();
}

void ConfettiBurst::OnUpdate() {
    if (age_ < 0) return;
    const float dt = Time::deltaTime();
    age_ += dt;
    if (age_ >= seconds) {
        Hide();
        return;
    }
    // Raising to dt makes the loss per second the same at any frame rate.
    const float keep = std::pow(kAirDrag, dt);
    const float fadeFrom = seconds * (1 - kFadeShare);
    // With `seconds` at 2, fading starts at 1.4, and at 1.7 alpha is 0.5.
    const float alpha = age_ < fadeFrom ? 1 : 1 - (age_ - fadeFrom) / (seconds - fadeFrom);
    for (size_t i = 0; i < pieces_.size() && i < object().childCount(); ++i) {
        Piece& p = pieces_[i];
        p.velocity.y -= gravity * dt;
        p.velocity *= keep;
        p.turn += p.spin * dt;
        p.flutter += 4 * dt;
        p.at += (p.velocity + Vec2(std::sin(p.flutter) * kSwayUnits, 0)) * dt;
        SceneObject& piece = object().child(i);
        if (auto* rt = piece.GetComponent<RectTransform>()) rt->anchoredPosition = p.at;
        piece.transform().SetLocalRotation(EulerDegrees({0, 0, p.turn}));
        if (auto* image = piece.GetComponent<UiImage>()) image->color.a = alpha;
    }
}

}  // namespace skewer
