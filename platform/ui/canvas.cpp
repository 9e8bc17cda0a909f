/*
 * Turns the tree of elements under a canvas into a flat list of screen quads, which hit testing
 * walks backwards to find the topmost one. Layout() fits the root to the screen, then recurses,
 * deriving each quad from its parent's axes and writing the matching local position into the
 * element's Transform. The list is reused, so another Layout() call overwrites the nodes handed
 * out before.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/core/screen.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"

namespace skewer {
namespace {

// The turn of a UI element about the screen's normal, in radians (UI elements turn only
// about z).
float ZAngle(const Quat& q) {
    // A pure z turn stores the cosine and sine of half the angle, hence the doubling: a quarter
    // turn has w = z ≈ 0.707 and gives π/2.
    return 2.0f * std::atan2(q.z, q.w);
}

}  // namespace

// Inverts ToScreen by Cramer's rule: with axes (2, 0) and (0, 2) and `p` at (10, 6) from the
// origin, det is 4 and the result is (5, 3).
Vec2 UiNode::ToLocal(Vec2 p) const {
    const float det = axisX.x * axisY.y - axisX.y * axisY.x;
    if (det == 0) return Vec2(0);
    const Vec2 d = p - origin;
    return {(d.x * axisY.y - d.y * axisY.x) / det, (axisX.x * d.y - axisX.y * d.x) / det};
}

bool UiNode::Contains(Vec2 p) const {
    const float det = axisX.x * axisY.y - axisX.y * axisY.x;
    // Checked before ToLocal, whose fallback (0, 0) is the pivot and often lies inside the
    // rectangle: an element scaled to zero would then count as hit.
    if (det == 0) return false;
    const Vec2 l = ToLocal(p);
    return l.x >= local.x && l.x <= local.x + local.width && l.y >= local.y &&
           l.y <= local.y + local.height;
}

float Canvas::scaleFactor() const {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    const float rx = referenceResolution.x > 0 ? w / referenceResolution.x : 1;
    const float ry = referenceResolution.y > 0 ? h / referenceResolution.y : 1;
    // A 1080 × 2400 screen with the 540 × 960 reference gives ratios 2 and 2.5, so the factor is 2
    // and size() is 540 × 1200. The floor keeps size() from dividing by zero when the screen has
    // no width or height.
    return std::max(std::min(rx, ry), 1e-4f);
}

Vec2 Canvas::size() const {
    return Vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())) /
           scaleFactor();
}

void Canvas::PlaceRoot() {
    if (auto* rt = object().GetComponent<RectTransform>()) {
        rt->anchorMin = Vec2(0);
        rt->anchorMax = Vec2(1);
        rt->pivot = Vec2(0.5f);
        rt->sizeDelta = Vec2(0);
        rt->anchoredPosition = Vec2(0);
    }
    const float s = scaleFactor();
    Transform& t = transform();
    t.SetLocalPosition({static_cast<float>(Screen::width()) * 0.5f,
                        static_cast<float>(Screen::height()) * 0.5f, 0});
    t.SetLocalRotation(Quat(1, 0, 0, 0));
    t.SetLocalScale({s, s, 1});
}

std::span<const UiNode> Canvas::Layout() {
    nodes_.clear();
    PlaceRoot();
    const float s = scaleFactor();
    const Vec2 sz = size();
    UiNode root;
    root.rect = object().GetComponent<RectTransform>();
    root.graphic = object().GetComponent<Graphic>();
    // Only the graphic is dropped: the node stays, because the children are placed from its
    // rectangle and axes.
    if (root.graphic && !root.graphic->isLive()) root.graphic = nullptr;
    root.local = {-0.5f * sz.x, -0.5f * sz.y, sz.x, sz.y};
    root.origin =
        Vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())) * 0.5f;
    root.axisX = {s, 0};
    root.axisY = {0, s};
    nodes_.push_back(root);
    LayoutChildren(object(), root);
    return nodes_;
}

void Canvas::LayoutChildren(const SceneObject& object, const UiNode& parent) {
    for (size_t i = 0; i < object.childCount(); ++i) {
        SceneObject& child = object.child(i);
        if (!child.activeSelf()) continue;
        auto* rt = child.GetComponent<RectTransform>();
        // Skipping a child here, as for an inactive one, leaves out its whole subtree too.
        if (!rt) continue;
        UiNode node;
        node.rect = rt;
        node.graphic = child.GetComponent<Graphic>();
        if (node.graphic && !node.graphic->isLive()) node.graphic = nullptr;
        node.local = rt->RectIn({parent.local.width, parent.local.height});
        Transform& t = child.transform();
        const Vec2 lp = rt->LocalPositionIn(parent.local);
        t.SetLocalPosition({lp.x, lp.y, t.localPosition().z});
        const Vec3 scale = t.localScale();
        const float a = ZAngle(t.localRotation());
        const float c = std::cos(a), sn = std::sin(a);
        node.origin = parent.ToScreen(lp);
        // The child's x axis is its parent's, turned by `a` and stretched by its scale.
        node.axisX = (parent.axisX * c + parent.axisY * sn) * scale.x;
        // Within the parent's axes the turned y axis is (−sin, cos), hence the minus.
        node.axisY = (parent.axisY * c - parent.axisX * sn) * scale.y;
        nodes_.push_back(node);
        LayoutChildren(child, node);  // by value: the vector may grow meanwhile
    }
}

void Canvas::OnCreated() {
    PlaceRoot();
}

void Canvas::OnEnabled() {
    if (UiSystem* ui = UiSystem::Current()) ui->Add(*this);
}

void Canvas::OnDisabled() {
    if (UiSystem* ui = UiSystem::Current()) ui->Remove(*this);
}

}  // namespace skewer
