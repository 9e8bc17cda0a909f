#pragma once
// The user interface's pictures, painted in code from simple anti-aliased shapes (there are no
// image files to install): a rounded square for nine-sliced buttons and cards, a disc, a ring,
// a coin, a pointing hand, a vertical gradient, and the on/off icons of the vibration, music and
// sound settings. All are 8-bit RGBA textures with bilinear filtering, uploaded.
//
// Use:
//   std::unique_ptr<Texture2D> round = ui_pictures::RoundedSquare(64, 24);
//   image.sprite = {.texture = *round, .border = {28, 28, 28, 28}, .textureSize = {64, 64}};

#include <memory>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace skewer::content::ui_pictures {

enum class Icon { Vibration, Music, Sound };

/// A white square of `size` pixels with corners rounded by `radius` pixels.
[[nodiscard]] std::unique_ptr<Texture2D> RoundedSquare(int size, int radius);
/// A white disc filling `size` pixels.
[[nodiscard]] std::unique_ptr<Texture2D> Disc(int size);
/// A white ring of `width` pixels at the edge of `size` pixels, its centre faintly filled.
[[nodiscard]] std::unique_ptr<Texture2D> Ring(int size, int width);
/// A gold coin with a rim and a highlight.
[[nodiscard]] std::unique_ptr<Texture2D> Coin(int size);
/// A white hand pointing up, outlined in dark grey.
[[nodiscard]] std::unique_ptr<Texture2D> Hand(int size);
/// `height` pixels from `bottom` to `top`, one pixel wide.
[[nodiscard]] std::unique_ptr<Texture2D> VerticalGradient(int height, Color bottom, Color top);
/// A white icon of the setting; `on` false dims it and crosses it out in red.
[[nodiscard]] std::unique_ptr<Texture2D> SettingIcon(Icon icon, bool on, int size);

/// Both looks of a setting's icon, the same pixels as SettingIcon gives, the icon's shape
/// painted once for the two.
struct SettingIcons {
    std::unique_ptr<Texture2D> on, off;
};
[[nodiscard]] SettingIcons SettingIconPair(Icon icon, int size);

}  // namespace skewer::content::ui_pictures
