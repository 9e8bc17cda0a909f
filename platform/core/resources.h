#pragma once
// Named resources: templates registered by name at start-up and loaded by name.
//
// Use:
//   Resources::Register("ParticlesManager", [](SceneObject& root) { ...fill root... });
//   if (SceneObject* t = Resources::Load("ParticlesManager")) Instantiate(*t);
//
// A template is built the first time it is loaded on an engine and then kept, out of the world
// and across scene loads; Load returns the same template every time.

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

}  // namespace Resources
}  // namespace skewer
