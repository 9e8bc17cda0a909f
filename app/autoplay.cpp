#include "app/autoplay.h"

#include <algorithm>
#include <cmath>

#include "combat/npc.h"
#include "combat/player_controller.h"
#include "combat/ragdoll_activator.h"
#include "content/level_start_gate.h"
#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "ui/ui_manager.h"
#include "ui/ui_panel.h"

namespace skewer::app {
namespace {

// The spear's tip reaches about 3.7 units ahead of the hero, and turning the shield forward
// takes 0.3 s, in which a charging big enemy and the hero close about 3 units: a big enemy must
// be met with the finger up from well beyond the tip.
constexpr float kShieldRange = 10;    // units: lift the finger when the next threat is this close
constexpr float kDangerRange = 8.5f;  // units: a big enemy this close beats any other target
constexpr float kBehind = -0.8f;      // units along the run: enemies further back are passed
constexpr float kSteerSpeed = 5;      // units per second the bot moves the model at most
constexpr int kMaxLateFrames = 21;    // reaction delay at full jitter (0.35 s)
constexpr float kMaxAimSlack = 0.9f;  // units of lateral offset left alone at full jitter
constexpr float kMaxRangeError = 4;   // units the shield ranges may shrink at full jitter
constexpr float kNominalFrame = 1 / 60.0f;
constexpr int kButtonLook = 40;     // frames between a button becoming pressable and the press
constexpr int kMaxButtonLate = 40;  // frames more at full jitter

[[nodiscard]] bool IsThreat(const Npc& npc) {
    if (!npc.enabled() || npc.IsCaptured() || !npc.object().activeInHierarchy()) return false;
    const RagdollActivator* ragdoll = npc.ragdollActivator.get();
    return !ragdoll || !ragdoll->isRagdoll;
}

}  // namespace

AutoplayPointer::AutoplayPointer(AutoplaySettings settings)
    : settings_(settings),
      rng_(settings.seed),
      shieldRange_(kShieldRange),
      dangerRange_(kDangerRange) {
    tracker_.Move({Screen::width() * 0.5f, Screen::height() * 0.3f});
}

AutoplayPointer::Plan AutoplayPointer::MakePlan(const PlayerController& player) {
    const Transform& root = player.transform();
    const Vec3 model = player.modelTransform->position();
    const Vec3 forward = root.forward(), right = root.right();

    npcs_.clear();
    Engine& engine = Engine::Current();
    for (size_t i = 0; i < engine.rootCount(); ++i)
        engine.root(i).GetComponentsInChildren<Npc>(npcs_);

    const Npc* nearest = nullptr;
    const Npc* nearestOrdinary = nullptr;
    float nearestDistance = 1e9f, ordinaryDistance = 1e9f, bigDistance = 1e9f;
    for (const Npc* npc : npcs_) {
        if (!IsThreat(*npc)) continue;
        const Vec3 rel = npc->transform().position() - model;
        if (glm::dot(rel, forward) < kBehind) continue;
        const float distance = std::hypot(rel.x, rel.z);
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = npc;
        }
        if (npc->bigNpc) {
            bigDistance = std::min(bigDistance, distance);
        } else if (distance < ordinaryDistance) {
            ordinaryDistance = distance;
            nearestOrdinary = npc;
        }
    }

    Plan plan;
    const bool bigIsNext = nearest && nearest->bigNpc && nearestDistance < shieldRange_;
    plan.fingerDown = !(bigIsNext || bigDistance < dangerRange_);
    if (nearestOrdinary) {
        const Vec3 rel = nearestOrdinary->transform().position() - model;
        // Loose aim leaves an offset up to the slack uncorrected; it never drifts, because the
        // enemies chase the hero as the hero closes on them.
        const float offset = glm::dot(rel, right);
        plan.steer = std::abs(offset) > aimSlack_ ? offset - std::copysign(aimSlack_, offset) : 0;
    } else {
        plan.steer = -player.modelTransform->localPosition().x;  // back to the middle
    }
    return plan;
}

// Returns the button of the screen that is up, when it can be pressed where it shows: the
// main menu's play, the win screen's next level, the lose screen's restart.
const Button* PressableButton(Vec2& at) {
    const UIManager* screens = UIManager::Instance.get();
    UiSystem* ui = UiSystem::Current();
    if (!screens || !ui) return nullptr;
    const std::pair<const UIPanel*, const Button*> choices[] = {
        {screens->mainMenuPanel.get(), screens->playButton.get()},
        {screens->winPanel.get(), screens->nextLevelButton.get()},
        {screens->losePanel.get(), screens->restartLevelButton.get()}};
    for (const auto& [panel, button] : choices) {
        if (!panel || !button || !panel->isOpen || !button->IsInteractable()) continue;
        auto* rect = button->object().GetComponent<RectTransform>();
        if (!rect) continue;
        const Vec3 pivot = rect->position();
        at = {pivot.x, pivot.y};
        if (ui->HitTest(at).button == button) return button;
    }
    return nullptr;
}

void AutoplayPointer::LiftFinger() {
    if (!held_) return;
    tracker_.Release(tracker_.position());
    held_ = false;
    wantDown_ = false;
    delay_ = 0;
}

bool AutoplayPointer::PressScreenButton() {
    if (buttonHeld_) {  // a tap: released on the frame after the press
        tracker_.Release(tracker_.position());
        buttonHeld_ = false;
        button_ = nullptr;
        return true;
    }
    Vec2 at{0};
    const Button* button = PressableButton(at);
    if (!button) {
        button_ = nullptr;
        return false;
    }
    LiftFinger();
    if (button != button_) {
        button_ = button;
        buttonWait_ = kButtonLook +
                      (settings_.jitter > 0
                           ? rng_.Range(0, static_cast<int>(kMaxButtonLate * settings_.jitter) + 1)
                           : 0);
    }
    if (buttonWait_ > 0) {
        --buttonWait_;
        return true;
    }
    tracker_.Press(at);
    buttonHeld_ = true;
    return true;
}

void AutoplayPointer::Steer(const PlayerController& player, float units) {
    const float dt = Time::deltaTime() > 0 ? Time::deltaTime() : kNominalFrame;
    const float step = std::clamp(units, -kSteerSpeed * dt, kSteerSpeed * dt);
    // The player moves by (pixels / screen width) × sensitivity × time scale.
    const float unitsPerWidth = std::max(1e-4f, player.sensitivity * Time::timeScale());
    const float pixels = step / unitsPerWidth * static_cast<float>(Screen::width());
    const Vec2 at = tracker_.position();
    tracker_.Move({std::clamp(at.x + pixels, 0.0f, static_cast<float>(Screen::width())), at.y});
}

PointerState AutoplayPointer::Read() {
    if (PressScreenButton()) return tracker_.Read();
    // A level that waits for its first press: hold the finger down where the run's presses go.
    if (const LevelStartGate* gate = LevelStartGate::Instance.get();
        gate && gate->waitingForPress() && !held_) {
        if (startWait_ < 0) startWait_ = kButtonLook;  // a look at the start line first
        if (startWait_ > 0) {
            --startWait_;
            return tracker_.Read();
        }
        startWait_ = -1;
        const Vec2 at{Screen::width() * 0.5f, Screen::height() * 0.3f};
        if (UiSystem* ui = UiSystem::Current(); ui && ui->HitTest(at).image) return tracker_.Read();
        tracker_.Press(at);
        held_ = true;
        wantDown_ = true;
        delay_ = 0;
        return tracker_.Read();
    }
    const PlayerController* player = PlayerController::Instance.get();
    if (player && player->enabled()) {
        const Plan plan = MakePlan(*player);
        if (plan.fingerDown != wantDown_) {
            wantDown_ = plan.fingerDown;
            delay_ = settings_.jitter > 0
                         ? rng_.Range(0, static_cast<int>(kMaxLateFrames * settings_.jitter) + 1)
                         : 0;
        }
        if (delay_ > 0) {
            --delay_;
        } else if (wantDown_ && !held_) {
            // Press where the drags to either side of the path stay on the screen: the middle,
            // shifted by as much drag as the model already stands off the path; not while the
            // screens would take the press there (a fade still on, a panel still leaving).
            const float widths =
                player->modelTransform->localPosition().x / std::max(1e-4f, player->sensitivity);
            const float w = static_cast<float>(Screen::width());
            const Vec2 at{std::clamp(w * (0.5f + widths), 0.0f, w), Screen::height() * 0.3f};
            if (UiSystem* ui = UiSystem::Current(); ui && ui->HitTest(at).image)
                return tracker_.Read();
            tracker_.Press(at);
            held_ = true;
            aimSlack_ = settings_.jitter * rng_.Range(0.0f, kMaxAimSlack);
            const float late = settings_.jitter * rng_.Range(0.0f, kMaxRangeError);
            shieldRange_ = kShieldRange - late;
            dangerRange_ = kDangerRange - late;
        } else if (!wantDown_ && held_) {
            tracker_.Release(tracker_.position());
            held_ = false;
        }
        if (held_) Steer(*player, plan.steer);
    } else {
        // The level is over (or not begun): lift the finger, as a person watching the throw
        // or the fall does; the next level starts with a fresh press.
        LiftFinger();
    }
    return tracker_.Read();
}

}  // namespace skewer::app
