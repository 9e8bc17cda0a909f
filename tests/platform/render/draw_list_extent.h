#pragma once
// The box a 2D draw list's vertices cover, for tests that check where quads and text land.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/render/screen_draw_list.h"

namespace skewer::test {

/// Returns the box around vertices [first, first + count) of `list`.
inline Rect Extent(const ScreenDrawList& list, size_t first = 0, size_t count = SIZE_MAX) {
    const auto& v = list.vertices();
    count = std::min(count, v.size() - first);
    Vec2 lo(1e9f), hi(-1e9f);
    for (size_t i = first; i < first + count; ++i) {
        lo = glm::min(lo, v[i].position);
        hi = glm::max(hi, v[i].position);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace skewer::test
