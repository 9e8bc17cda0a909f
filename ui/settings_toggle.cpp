/*
 * Switches one stored setting and carries it to the sound sources and the icon. Toggle flips what
 * IsOn reads, and Set stores the result, applies it and redraws the picture. Toggles keep no copy
 * of the state, so each one redraws from the store when enabled. The volumes needed to undo a mute
 * sit in one static list, which lets one toggle undo the mute of another.
 */
#include "ui/settings_toggle.h"

#include <algorithm>

#include "level_flow/inventory_data.h"
#include "level_flow/sound_manager.h"
#include "platform/core/scene_object.h"
#include "platform/store/prefs_store.h"
#include "platform/ui/button.h"
#include "ui/game_assets.h"

namespace skewer {
namespace {

std::string_view KeyOf(SettingsToggle::Setting setting) {
    switch (setting) {
        case SettingsToggle::Setting::Music:
            return SettingsToggle::kMusicKey;
        case SettingsToggle::Setting::Sound:
            return SettingsToggle::kSoundKey;
        case SettingsToggle::Setting::Vibration:
            break;
    }
    return InventoryData::kVibrationKey;
}

}  // namespace

bool SettingsToggle::IsOn(Setting setting) {
    if (setting == Setting::Vibration) return InventoryData::Vibration();
    // A stored value other than 1 reads as off; only a missing key falls back to on.
    return PrefsStore::Current().GetInt(KeyOf(setting), 1) == 1;
}

void SettingsToggle::OnCreated() {
    if (auto* button = object().GetComponent<Button>())
        button->onClick.Add(this, &SettingsToggle::Toggle);
}

void SettingsToggle::OnStart() {
    const bool on = IsOn(setting);
    if (setting != Setting::Vibration) Apply(on);  // GameManager applies vibration per level
    ShowPicture(on);
}

void SettingsToggle::OnEnabled() {
    ShowPicture(IsOn(setting));
}

// Entries of destroyed sources are dropped on each call, before the list is handed out, so the
// caller's iterators are taken after the erasing.
std::vector<std::pair<Ref<AudioSource>, float>>& SettingsToggle::AuthoredVolumes() {
    static std::vector<std::pair<Ref<AudioSource>, float>> volumes;
    std::erase_if(volumes, [](const auto& entry) { return !entry.first; });  // gone sources
    return volumes;
}

void SettingsToggle::Toggle() {
    Set(!IsOn(setting));
}

void SettingsToggle::Set(bool on) {
    if (setting == Setting::Vibration) {
        InventoryData::SetVibration(on);  // stores, flushes and switches the running process
    } else {
        PrefsStore& prefs = PrefsStore::Current();
        prefs.SetInt(KeyOf(setting), on ? 1 : 0);
        prefs.Flush();
        Apply(on);
    }
    ShowPicture(on);
}

// Without a SoundManager nothing is muted, but the stored value stands and a later OnStart applies
// it.
void SettingsToggle::Apply(bool on) {
    SoundManager* sound = SoundManager::Instance.get();
    if (!sound) return;
    std::vector<Ref<AudioSource>> sources;
    if (setting == Setting::Music)
        sources.push_back(sound->MusicSource);
    else
        sources = sound->EffectsSources;
    std::vector<std::pair<Ref<AudioSource>, float>>& authored = AuthoredVolumes();
    for (const Ref<AudioSource>& ref : sources) {
        AudioSource* source = ref.get();
        if (!source) continue;
        auto known = std::find_if(authored.begin(), authored.end(),
                                  [&](const auto& entry) { return entry.first == source; });
        // The volume must be recorded before the first SetVolume, or a muted 0 would be
        // remembered. A source at 0.6 is noted as 0.6, drops to 0 when switched off and returns to
        // 0.6.
        if (known == authored.end())
            known = authored.insert(authored.end(), {ref, source->volume()});
        source->SetVolume(on ? known->second : 0);
    }
}

void SettingsToggle::ShowPicture(bool on) {
    UiImage* image = icon.get();
    // The assets are asked for only when there is an icon, so a toggle without one loads nothing.
    GameAssets* assets = image ? GameAssets::i() : nullptr;
    if (!assets) return;
    switch (setting) {
        case Setting::Vibration:
            image->sprite = on ? assets->vibrationOnSprite : assets->vibrationOffSprite;
            break;
        case Setting::Music:
            image->sprite = on ? assets->musicOnSprite : assets->musicOffSprite;
            break;
        case Setting::Sound:
            image->sprite = on ? assets->soundOnSprite : assets->soundOffSprite;
            break;
    }
}

}  // namespace skewer
