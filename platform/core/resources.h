#pragma once
// Named resources: templates registered by name at start-up and loaded by name.
//
// Use:
//   Resources::Register("ParticlesManager", [](SceneObject& root) { /* fill root */ });
//   if (SceneObject* t = Resources::Load("ParticlesManager")) Instantiate(*t);
//
// A template is built the first time it is loaded on an engine and then kept, out of the world
// and across scene loads; Load returns the same template every time. Templates that a resource
// needs (an effect that its pools copy, say) are made under its root with CreateTemplate, so
// they live as long as the resource; copying the resource leaves them out and keeps its
// references on them:
//   Resources::Register("ParticlesManager", [](SceneObject& root) {
//       SceneObject& blood = Resources::CreateTemplate(root, "BloodSplat");
//       ...
//   });

#include <functional>
#include <string>
#include <string_view>

namespace skewer {

class SceneObject;

namespace Resources {

/// Fills the (empty) root of a template.
using TemplateBuilder = std::function<void(SceneObject& root)>;

/// Registers (or replaces) the template builder for `name`.
void Register(std::string name, TemplateBuilder builder);
/// Returns the template named `name`, building it on first use; nullptr and an error line
/// when no template has that name.
[[nodiscard]] SceneObject* Load(std::string_view name);
/// True when a template of that name is registered.
[[nodiscard]] bool Has(std::string_view name);
/// Makes an empty template owned by `owner` (a resource's root or a part of it): it sits under
/// `owner`, lives as long as it does, and is left out when `owner`'s tree is copied.
SceneObject& CreateTemplate(SceneObject& owner, std::string name);

}  // namespace Resources
}  // namespace skewer
