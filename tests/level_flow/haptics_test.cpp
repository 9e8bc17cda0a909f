// Haptics: the feedback table, the switch, the lazily made plugin handles as the phone bridge
// sees them, and the stored vibration setting.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "level_flow/android_vibration_plugin.h"
#include "level_flow/haptic_feedback.h"
#include "level_flow/inventory_data.h"
#include "level_flow_test_support.h"
#include "platform/core/log.h"

namespace skewer::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

using HapticsTest = LevelFlowTest;

// Only the three impact kinds give a pulse. Each case gets a new recording bridge, so its calls
// can be compared without subtracting those of earlier cases.
TEST_F(HapticsTest, EachFeedbackKindGivesItsPulseOrNone) {
    struct Case {
        UIFeedbackType type;
        std::vector<std::vector<int>> vibrations;
    };
    const Case cases[] = {
        {UIFeedbackType::ImpactLight, {{30, 160}}},
        {UIFeedbackType::ImpactMedium, {{30, 210}}},
        {UIFeedbackType::ImpactHeavy, {{50, 255}}},
        {UIFeedbackType::Selection, {}},
        {UIFeedbackType::Success, {}},
        {UIFeedbackType::Warning, {}},
        {UIFeedbackType::Error, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        auto rec = std::make_unique<RecordingPhoneBridge>();
        // The raw pointer is taken before the move, because Install takes over ownership and
        // leaves `rec` empty.
        bridge = rec.get();
        PhoneBridge::Install(std::move(rec));
        // The plugin keeps its handles after first use. Without this reset the second case would
        // go on using handles made through the previous bridge.
        AndroidVibrationPlugin::ResetForTests();
        HapticFeedback::Generate();
        HapticFeedback::Vibrate(c.type);
        EXPECT_EQ(PluginVibrations(), c.vibrations);
        // For the silent kinds not even the handles may be made, which the vibration list alone
        // would not show.
        if (c.vibrations.empty()) {
            EXPECT_THAT(bridge->calls(), IsEmpty());
        }
    }
}

// The handles are numbered as they are made: class 1, plugin object 2, activity 3. The context has
// to be set on object 2 before it is first asked to vibrate, so the order of the five calls
// matters.
TEST_F(HapticsTest, FirstVibrationMakesTheHandlesInOrderAndLaterOnesOnlyVibrate) {
    LogCapture log;
    HapticFeedback::Generate();
    EXPECT_THAT(bridge->calls(), IsEmpty()) << "handles are made on first use, not before";

    HapticFeedback::Vibrate(UIFeedbackType::ImpactHeavy);
    EXPECT_THAT(
        bridge->Describe(),
        ElementsAre("find-class org.skewer.plugins.Vibration", "static getInstance() on class 1",
                    "current-activity", "instance SetContext(object 3) on object 2",
                    "instance Vibrate(50, 255) on object 2"));
    EXPECT_THAT(log.debug(), ElementsAre("Plugin class created"));

    HapticFeedback::Vibrate(UIFeedbackType::ImpactLight);
    AndroidVibrationPlugin::Vibrate(40, 90);
    // Five calls for the first vibration plus one for each of the next two make 7. The direct
    // AndroidVibrationPlugin call uses the same kept handle, so it adds no setup calls either.
    EXPECT_EQ(bridge->calls().size(), 7u);
    EXPECT_EQ(bridge->Describe()[5], "instance Vibrate(30, 160) on object 2");
    EXPECT_EQ(bridge->Describe()[6], "instance Vibrate(40, 90) on object 2");
    EXPECT_EQ(log.Count("Plugin class created"), 1);
}

TEST_F(HapticsTest, SwitchedOffNothingReachesThePluginUntilSwitchedOnAgain) {
    HapticFeedback::Vibrate(UIFeedbackType::ImpactHeavy);  // no back end at process start
    EXPECT_THAT(bridge->calls(), IsEmpty());

    HapticFeedback::Generate();
    // Kept only to compare addresses; ownership stays with HapticFeedback::vibrator.
    const IVibrator* first = HapticFeedback::vibrator.get();
    HapticFeedback::Generate();
    EXPECT_EQ(HapticFeedback::vibrator.get(), first) << "Generate keeps the back end it has";

    // Switching off makes Vibrate do nothing, and switching on is enough to bring it back without
    // another Generate.
    HapticFeedback::SetVibrationOn(false);
    HapticFeedback::Vibrate(UIFeedbackType::ImpactHeavy);
    EXPECT_THAT(PluginVibrations(), IsEmpty());

    HapticFeedback::SetVibrationOn(true);
    HapticFeedback::Vibrate(UIFeedbackType::ImpactMedium);
    EXPECT_THAT(PluginVibrations(), ElementsAre(ElementsAre(30, 210)));
}

TEST_F(HapticsTest, WithoutABridgeVibrationsAreDroppedQuietly) {
    PhoneBridge::Install(nullptr);  // the empty bridge: every handle is null
    LogCapture log;
    HapticFeedback::Generate();
    HapticFeedback::Vibrate(UIFeedbackType::ImpactHeavy);
    // The second call matters: no handle was kept from the first, and trying again must stay just
    // as quiet, with no log line and no error.
    HapticFeedback::Vibrate(UIFeedbackType::ImpactHeavy);
    EXPECT_FALSE(AndroidVibrationPlugin::PluginObject());
    EXPECT_THAT(log.debug(), IsEmpty());
    EXPECT_THAT(log.errors(), IsEmpty());
}

TEST_F(HapticsTest, VibrationSettingReadsOnWhenAbsentAndWritesSwitchTheBackEnd) {
    // Nothing is stored yet, so this reads the default, which is on.
    EXPECT_TRUE(InventoryData::Vibration());

    InventoryData::SetVibration(false);
    EXPECT_FALSE(InventoryData::Vibration());
    // Writing the setting also acts at once: off drops the back end and on makes one, without
    // waiting for the next level start.
    EXPECT_EQ(HapticFeedback::vibrator, nullptr);
    // The value is already on disk after the setter, with no separate save call in the test.
    EXPECT_THAT(OnDisk(), ElementsAre(Pair("Vibration", 0)));

    InventoryData::SetVibration(true);
    EXPECT_TRUE(InventoryData::Vibration());
    EXPECT_NE(HapticFeedback::vibrator, nullptr);
    EXPECT_THAT(OnDisk(), ElementsAre(Pair("Vibration", 1)));

    // Written straight to the store, past SetVibration, to reach a value that the setter did not
    // produce above.
    PrefsStore::Current().SetInt("Vibration", 2);
    EXPECT_FALSE(InventoryData::Vibration()) << "only 1 reads as on";
}

}  // namespace
}  // namespace skewer::test
