// Start-up and level reloads as the game runs them: the first scene's persistent singletons load
// the game scene, whose own copies of them destroy themselves and leave the first ones untouched.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level_flow/game_manager.h"
#include "level_flow/inventory_data.h"
#include "level_flow/level_manager.h"
#include "level_flow/sdk_manager.h"
#include "level_flow/sound_manager.h"
#include "level_flow_test_support.h"
#include "platform/core/log.h"

namespace skewer::test {
namespace {

class StartupTest : public LevelFlowTest {
  protected:
    StartupTest() {
        firstScene = [this] { BuildManagers("first", firstObjects); };
        gameScene = [this] {
            BuildManagers("copy", copyObjects);
            CreateObject("game").AddComponent<GameManager>().levels = {CreateObject("level")};
        };
    }

    // Puts one persistent singleton on each object, as the scenes are authored.
    void BuildManagers(const std::string& prefix, std::vector<Ref<SceneObject>>& objects) {
        objects.clear();
        SceneObject& levels = CreateObject(prefix + " levels");
        levels.AddComponent<LevelManager>();
        SceneObject& sound = CreateObject(prefix + " sound");
        sound.AddComponent<SoundManager>().EffectsSources = {
            CreateObject("effect", &sound).AddComponent<AudioSource>(),
            CreateObject("effect", &sound).AddComponent<AudioSource>()};
        SceneObject& inventory = CreateObject(prefix + " inventory");
        inventory.AddComponent<InventoryData>();
        SceneObject& sdk = CreateObject(prefix + " sdk");
        sdk.AddComponent<SdkManager>();
        objects = {levels, sound, inventory, sdk};
    }

    // Checks that only the first scene's singletons are alive and are the instances.
    void ExpectOnlyTheFirstManagers() {
        for (const Ref<SceneObject>& copy : copyObjects) EXPECT_FALSE(copy);
        for (const Ref<SceneObject>& first : firstObjects) EXPECT_TRUE(first);
        ASSERT_EQ(firstObjects.size(), 4u);
        EXPECT_EQ(LevelManager::Instance.get(), firstObjects[0]->GetComponent<LevelManager>());
        EXPECT_EQ(SoundManager::Instance.get(), firstObjects[1]->GetComponent<SoundManager>());
        EXPECT_EQ(InventoryData::Instance.get(), firstObjects[2]->GetComponent<InventoryData>());
        EXPECT_EQ(SdkManager::Instance.get(), firstObjects[3]->GetComponent<SdkManager>());
    }

    std::vector<Ref<SceneObject>> firstObjects;
    std::vector<Ref<SceneObject>> copyObjects;
};

TEST_F(StartupTest, CopiesInLoadedGameScenesDestroyThemselvesAndLeaveTheFirstOnesUntouched) {
    LogCapture log;
    engine.scenes().Load(0);
    SoundManager::Instance->Play(MakeClip("thud"), false);
    LevelManager::Instance->SetCurrentLevel(3);
    engine.RunFrames(3);  // load, switch, and the copies' objects go at the end of a frame

    ASSERT_TRUE(LevelManager::hasLoaded);
    EXPECT_EQ(gameBuilds, 1);
    ExpectOnlyTheFirstManagers();
    EXPECT_EQ(LevelManager::Instance->CurrentLevel(), 3);
    EXPECT_EQ(SoundManager::Instance->nextEffectSource(), 1);
    EXPECT_EQ(social->initCount(), 1);
    EXPECT_EQ(analytics->initializeCount(), 1);
    EXPECT_EQ(log.Count("LOADING LEVEL"), 1) << "the copy must not load again";

    // Next level: the screen flow raises the level and reloads the game scene.
    Ref<GameManager> firstGame = GameManager::Instance;
    LevelManager::Instance->SetCurrentLevel(4);
    LevelManager::Instance->LoadCurrentLevel(LoadSceneMode::Single);
    engine.RunFrames(3);
    EXPECT_EQ(gameBuilds, 2);
    ExpectOnlyTheFirstManagers();
    EXPECT_FALSE(firstGame);
    EXPECT_TRUE(GameManager::Instance);
    EXPECT_EQ(LevelManager::Instance->CurrentLevel(), 4);
    EXPECT_EQ(social->initCount(), 1);
    EXPECT_EQ(analytics->initializeCount(), 1);
    EXPECT_EQ(log.Count("LOADING LEVEL"), 1);
    EXPECT_EQ(log.Count("LOADED LEVEL"), 2);
}

}  // namespace
}  // namespace skewer::test
