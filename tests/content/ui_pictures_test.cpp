// The settings' icons painted in pairs are the very pixels of the icons painted one by one.
#include "content/ui_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace skewer::content::ui_pictures {
namespace {

TEST(UiPictures, BothLooksOfAnIconPaintedAtOnceAreTheIconsPaintedAlone) {
    for (Icon icon : {Icon::Vibration, Icon::Music, Icon::Sound}) {
        const SettingIcons pair = SettingIconPair(icon, 64);
        for (bool on : {true, false}) {
            const auto alone = SettingIcon(icon, on, 64);
            const Texture2D& paired = on ? *pair.on : *pair.off;
            ASSERT_EQ(paired.width(), alone->width());
            EXPECT_TRUE(std::ranges::equal(paired.pixels(), alone->pixels()))
                << static_cast<int>(icon) << (on ? " on" : " off");
        }
        EXPECT_FALSE(std::ranges::equal(pair.on->pixels(), pair.off->pixels()));
    }
}

}  // namespace
}  // namespace skewer::content::ui_pictures
