#include "content/game_scenes.h"

#include "content/camera_rig.h"
#include "content/effect_templates.h"
#include "content/game_layers.h"
#include "content/level_builder.h"
#include "content/npc_builder.h"
#include "level_flow/game_manager.h"
#include "level_flow/inventory_data.h"
#include "level_flow/level_manager.h"
#include "level_flow/sdk_manager.h"
#include "level_flow/sound_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/render/directional_light.h"

namespace skewer::content {
namespace {

constexpr float kEffectVolume = 0.8f;
constexpr float kMusicVolume = 0.35f;

// Starts the music source's clip once the sound manager is up, then leaves.
class MusicStarter : public ComponentOf<MusicStarter> {
  public:
    void OnStart() override {
        if (SoundManager* sound = SoundManager::Instance.get())
            if (AudioSource* music = sound->MusicSource.get())
                sound->PlayMusic(music->clip(), true);
        Destroy(*this);
    }
};

void BuildSound(const Ref<AudioClip>& musicClip) {
    SceneObject& sound = CreateObject("SoundManager");
    auto& manager = sound.AddComponent<SoundManager>();
    for (int i = 0; i < kEffectSources; ++i) {
        auto& source = CreateObject("Effects", &sound).AddComponent<AudioSource>();
        source.SetVolume(kEffectVolume);
        manager.EffectsSources.emplace_back(source);
    }
    auto& music = CreateObject("Music", &sound).AddComponent<AudioSource>();
    music.SetVolume(kMusicVolume);
    music.SetLoop(true);
    music.SetClip(musicClip);
    manager.MusicSource = music;
    if (musicClip) sound.AddComponent<MusicStarter>();
}

// A wide dark-blue sea far below the platforms, so that the level floats over something and
// bodies thrown off it fall out of sight.
void BuildBackdrop(const GameKit& kit) {
    SceneObject& root = CreateObject("Backdrop");
    AddModel(root, "Sea", kit.meshes.box, kit.palette.sea, {0, -6, 60}, {400, 1, 400},
             Quat(1, 0, 0, 0), false);
}

}  // namespace

void RegisterGameScenes(const GameContent& content) {
    SceneLoader& scenes = Engine::Current().scenes();
    scenes.Register(kStartScene, "Start", [&content] { BuildStartScene(content); });
    scenes.Register(kGameScene, "Game", [&content] { BuildGameScene(content); });
}

void BuildStartScene(const GameContent& content) {
    RegisterGameLayers();
    RegisterEffectTemplates();
    RegisterCameraRigTemplate();
    CreateObject("LevelManager").AddComponent<LevelManager>();
    BuildSound(content.music);
    CreateObject("InventoryData").AddComponent<InventoryData>();
    CreateObject("SdkManager").AddComponent<SdkManager>();
    if (content.buildUserInterface) content.buildUserInterface();
}

void BuildGameScene(const GameContent& content) {
    const GameKit& kit = content.kit;
    RegisterGameLayers();
    ConfigureGameCollisions();

    SceneObject& sun = CreateObject("Sun");
    sun.AddComponent<DirectionalLight>().SetDirection({-0.4f, -1, 0.45f});
    BuildBackdrop(kit);
    BuildCameraRig();

    SceneObject& game = CreateObject("GameManager");
    auto& manager = game.AddComponent<GameManager>();
    manager.enemiesGroup = BuildEnemyGroupTemplate(kit);
    manager.npcCryingClips = kit.clips.npcCries;
    manager.shieldImpactClip = kit.clips.shieldImpact;
    manager.bodyFallClip = kit.clips.bodyFall;
    manager.spearShootClip = kit.clips.spearThrow;
    // Only the level to be played is built, named after its place in the cycle: what a load
    // costs in time and memory is one level's, however many level files there are.
    const int index =
        LevelObjectIndex(GameManager::LevelNumber(), static_cast<int>(content.levels.size()));
    manager.levels.emplace_back(
        BuildLevelObject(content.levels[static_cast<size_t>(index)], index + 1, kit));
}

}  // namespace skewer::content
