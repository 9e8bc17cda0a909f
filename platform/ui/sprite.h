#pragma once
// Sprite: the picture of a UiImage, a part of a texture. With a border the picture is drawn
// sliced in nine: the corners keep their size and the edges and centre stretch, so one small
// rounded-rectangle texture serves buttons and panels of any size.
//
// Use:
//   Sprite round{.texture = tex, .border = {24, 24, 24, 24}};
//   image.sprite = round;

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/ui/rect_transform.h"

namespace skewer {

class Texture;

struct Sprite {
    Ref<Texture> texture;     ///< none: the image is a plain coloured rectangle
    Rect uv{0, 0, 1, 1};      ///< part of the texture, 0..1, v up
    Vec4 border{0};           ///< left, bottom, right, top, in texture pixels
    float pixelsPerUnit = 1;  ///< texture pixels per canvas unit, for the border
    Vec2 textureSize{0};      ///< pixels of the uv part; needed when there is a border

    /// True when the sprite is drawn in nine slices.
    [[nodiscard]] bool sliced() const {
        return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0;
    }
};

}  // namespace skewer
