#pragma once
// Breaks text at spaces into lines that fit a width on screen, for the 2D pass's labels.
//
// Use:
//   for (const std::string& line : WrapText(screen, reason, 500, 13, "  "))
//       screen.AddText(line, box, 13, color, TextAlign::Left);

#include <string>
#include <string_view>
#include <vector>

#include "platform/render/screen_draw_list.h"

namespace skewer::app {

/// Returns `text` broken into lines at most `width` pixels wide at `pixelHeight` (a single word
/// wider than that stands alone on its line); lines after the first start with `indent`.
[[nodiscard]] std::vector<std::string> WrapText(ScreenDrawList& screen, std::string_view text,
                                                float width, float pixelHeight,
                                                std::string_view indent);

}  // namespace skewer::app
