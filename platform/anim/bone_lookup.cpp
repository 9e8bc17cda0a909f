/*
 * Resolves a track's bone name in one of two ways: a name with a slash is walked one child level
 * at a time, any other is searched through the whole subtree.
 */
#include "platform/anim/bone_lookup.h"

#include "platform/core/scene_object.h"

namespace skewer {
namespace {

SceneObject* ChildNamed(const SceneObject& parent, std::string_view name) {
    for (size_t i = 0; i < parent.childCount(); ++i)
        if (parent.child(i).name() == name) return &parent.child(i);
    return nullptr;
}

SceneObject* Below(const SceneObject& parent, std::string_view name) {
    for (size_t i = 0; i < parent.childCount(); ++i) {
        SceneObject& c = parent.child(i);
        if (c.name() == name) return &c;
        if (SceneObject* found = Below(c, name)) return found;
    }
    return nullptr;
}

}  // namespace

SceneObject* FindBone(SceneObject& root, std::string_view nameOrPath) {
    if (nameOrPath.empty()) return &root;
    if (nameOrPath.find('/') == std::string_view::npos) return Below(root, nameOrPath);
    SceneObject* at = &root;
    while (at) {
        const size_t slash = nameOrPath.find('/');
        // For the last part slash is npos and substr takes all that is left: "A/B" looks for A,
        // then for B under that A.
        at = ChildNamed(*at, nameOrPath.substr(0, slash));
        if (slash == std::string_view::npos) break;
        nameOrPath.remove_prefix(slash + 1);
    }
    return at;
}

}  // namespace skewer
