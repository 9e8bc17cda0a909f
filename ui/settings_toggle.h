#pragma once
// SettingsToggle: a button that switches one of the player's settings, vibration, music or
// sound, and shows the matching on/off picture of GameAssets. Vibration goes through
// InventoryData (store key "Vibration"); music and sound mute SoundManager's music source or
// its effect sources (store keys "Music" and "Sound": 1 on, 0 off, absent reads as on). Every
// change is stored and flushed at once, so it holds across restarts of the process; a stored
// "off" is applied again before the toggle's first frame.
//
// Use:
//   auto& t = button.AddComponent<SettingsToggle>();   // beside a Button
//   t.setting = SettingsToggle::Setting::Music;
//   t.icon = iconImage;
//
// Muting sets a source's volume to 0; switching back on gives it the volume it had when a toggle
// first saw it (shared by every toggle, so the main menu's and the pause panel's agree). A
// toggle shows the stored setting whenever it shows, whichever toggle changed it.

#include <string_view>
#include <utility>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/ui_image.h"

namespace skewer {

class SettingsToggle : public ComponentOf<SettingsToggle> {
  public:
    enum class Setting { Vibration, Music, Sound };
    static constexpr std::string_view kMusicKey = "Music";
    static constexpr std::string_view kSoundKey = "Sound";

    // Scene data.
    Setting setting = Setting::Vibration;
    /// Shows the setting's on or off picture.
    Ref<UiImage> icon;

    /// Reads the stored setting (absent: on).
    [[nodiscard]] static bool IsOn(Setting setting);
    /// Stores the setting and applies it to the running process.
    void Set(bool on);
    /// Switches the setting to its other state.
    void Toggle();

    /// Wires the Button on the same element.
    void OnCreated() override;
    /// Applies the stored setting and shows its picture.
    void OnStart() override;
    /// Shows the stored setting's picture (another toggle may have changed it).
    void OnEnabled() override;

  private:
    void Apply(bool on);
    void ShowPicture(bool on);

    /// The volume each source had when a toggle first saw it, shared by all toggles.
    static std::vector<std::pair<Ref<AudioSource>, float>>& AuthoredVolumes();
};

}  // namespace skewer
