#pragma once
// SceneLoader: scenes registered by build index and name, each a function that builds its
// objects, loaded synchronously or asynchronously.
//
// Use:
//   engine.scenes().Register(1, "Game", BuildGameScene);
//   AsyncLoad load = engine.scenes().LoadAsync(1);
//   if (load.isDone()) { /* ... in a later frame: the scene is there */ }
//
// A single-mode load destroys every object that is not marked to survive scene loads, then builds
// the new scene; its objects' components are created when the build has finished. The switch
// happens in step 11 of a frame: a synchronous load asked for during a frame switches at the end
// of that frame (at once when asked for between frames); an asynchronous load is polled in step 6
// of the next frame and switches in step 11 of it, after which isDone() is true.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace skewer {

class Engine;
class SceneLoader;

enum class LoadSceneMode { Single, Additive };

/// Builds a scene's objects (with CreateObject and friends).
using SceneBuilder = std::function<void()>;

/// Handle of an asynchronous load.
class AsyncLoad {
  public:
    AsyncLoad() = default;
    /// True once the load's scene switch has happened.
    [[nodiscard]] bool isDone() const;

  private:
    friend class SceneLoader;
    AsyncLoad(const SceneLoader* loader, uint64_t id) : loader_(loader), id_(id) {}
    const SceneLoader* loader_ = nullptr;
    uint64_t id_ = 0;
};

class SceneLoader {
  public:
    explicit SceneLoader(Engine& engine) : engine_(engine) {}

    /// Registers the scene with this build index and name (replacing an earlier registration).
    void Register(int buildIndex, std::string name, SceneBuilder builder);

    /// Starts an asynchronous load; an unknown index logs an error and never completes. Nothing
    /// is kept of a load once it is done.
    AsyncLoad LoadAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    /// Loads by build index (see the header comment for when the switch happens).
    void Load(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    /// Loads by name.
    void Load(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);

    [[nodiscard]] int activeSceneIndex() const { return activeIndex_; }
    [[nodiscard]] std::string activeSceneName() const;
    /// Id of the scene now open; objects made now belong to it. Changes with every switch.
    [[nodiscard]] int activeSceneId() const { return activeId_; }
    /// True while a load is waiting for its switch.
    [[nodiscard]] bool hasPendingLoads() const { return !pending_.empty(); }

    // Called by the engine's frame.
    void Poll();
    void SwitchPending();

  private:
    friend class AsyncLoad;
    struct Entry {
        int index;
        std::string name;
        SceneBuilder builder;
    };
    struct Pending {
        uint64_t id;
        int index;
        LoadSceneMode mode;
        bool ready;
        uint64_t requestFrame;
    };

    const Entry* Find(int index) const;
    void Switch(const Entry& scene, LoadSceneMode mode);

    Engine& engine_;
    std::vector<Entry> scenes_;
    std::vector<Pending> pending_;
    std::vector<Pending> switching_;  // taken from pending_ by SwitchPending; id 0 once switched
    uint64_t nextId_ = 1;  // a load is done once its id is below this and it waits no more
    int activeIndex_ = -1;
    int activeId_ = 0;
};

}  // namespace skewer
