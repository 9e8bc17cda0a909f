/*
 * Keeps one process-wide table of layer names, built on first use with slot 0 already filled,
 * which lookups read and Define overwrites.
 */
#include "platform/core/layers.h"

#include <array>

namespace skewer::Layers {
namespace {

std::array<std::string, kCount>& Names() {
    static std::array<std::string, kCount> names = [] {
        std::array<std::string, kCount> n;
        n[0] = "Default";
        return n;
    }();
    return names;
}

}  // namespace

int NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so without this test an empty name would match the first
    // of them.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < kCount; ++i)
        if (names[i] == name) return i;
    return -1;
}

std::string LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return Names()[layer];
}

void Define(int layer, std::string_view name) {
    if (layer < 0 || layer >= kCount) return;
    Names()[layer] = std::string(name);
}

}  // namespace skewer::Layers
