#pragma once
// Finds a bone of a character by the name a clip's track gives it (see BoneTrack::bone).
//
// Use: if (SceneObject* hips = FindBone(characterRoot, "Hips")) hips->SetActive(false);

#include <string_view>

namespace skewer {

class SceneObject;

/// Returns the bone `nameOrPath` names under `root`: "" is `root` itself, "A/B/C" a path of
/// child names, a plain name the first object of that name below `root` in depth-first
/// pre-order; inactive objects count. Returns nullptr when there is none.
[[nodiscard]] SceneObject* FindBone(SceneObject& root, std::string_view nameOrPath);

}  // namespace skewer
