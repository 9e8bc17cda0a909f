#pragma once
// Layer names: a scene object's layer is a number 0..31; content gives some of them names
// ("Default" is 0, the game adds "Platform" and others) and code looks them up by name.

#include <string>
#include <string_view>

namespace skewer::Layers {

inline constexpr int kCount = 32;

/// Returns the layer named `name`, or -1 when no layer has that name.
[[nodiscard]] int NameToLayer(std::string_view name);
/// Returns the name of `layer`, or "" when it has none.
[[nodiscard]] std::string LayerToName(int layer);
/// Names `layer` (0..31); an empty name clears it.
void Define(int layer, std::string_view name);

}  // namespace skewer::Layers
