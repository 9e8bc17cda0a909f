/*
 * Queues scene loads and runs their builders. Requests wait in pending_ until Poll marks those of
 * earlier frames ready; SwitchPending then moves the ready ones to switching_ and runs them in
 * order through Switch. An AsyncLoad works out its state from the id counter and these two lists,
 * through a plain pointer, so the loader must outlive its handles.
 */
#include "platform/core/scene_loader.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace skewer {

bool AsyncLoad::isDone() const {
    // Ids go to loads of registered scenes only, in order: an id handed out that waits neither
    // for its frame nor for its switch has switched.
    if (!loader_ || id_ == 0 || id_ >= loader_->nextId_) return false;
    // Both lists count: SwitchPending takes a load out of pending_ before its builder runs, and
    // its id in switching_ is cleared only after the builder returns.
    auto waits = [this](const std::vector<SceneLoader::Pending>& list) {
        return std::any_of(list.begin(), list.end(),
                           [this](const SceneLoader::Pending& p) { return p.id == id_; });
    };
    return !waits(loader_->pending_) && !waits(loader_->switching_);
}

void SceneLoader::Register(int buildIndex, std::string name, SceneBuilder builder) {
    for (Entry& e : scenes_) {
        if (e.index == buildIndex) {
            e = {buildIndex, std::move(name), std::move(builder)};
            return;
        }
    }
    scenes_.push_back({buildIndex, std::move(name), std::move(builder)});
}

const SceneLoader::Entry* SceneLoader::Find(int index) const {
    for (const Entry& e : scenes_)
        if (e.index == index) return &e;
    return nullptr;
}

std::string SceneLoader::activeSceneName() const {
    const Entry* e = Find(activeIndex_);
    return e ? e->name : std::string();
}

AsyncLoad SceneLoader::LoadAsync(int buildIndex, LoadSceneMode mode) {
    if (!Find(buildIndex)) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not registered");
        return AsyncLoad(this, 0);  // never done
    }
    const uint64_t id = nextId_++;
    pending_.push_back({id, buildIndex, mode, false, engine_.time().frameCount});
    return AsyncLoad(this, id);
}

void SceneLoader::Load(int buildIndex, LoadSceneMode mode) {
    const Entry* scene = Find(buildIndex);
    if (!scene) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not registered");
        return;
    }
    if (!engine_.inFrame()) {
        Switch(*scene, mode);
        return;
    }
    // Queued as ready, so it needs no Poll and goes with the next SwitchPending.
    pending_.push_back({nextId_++, buildIndex, mode, true, engine_.time().frameCount});
}

void SceneLoader::Load(std::string_view name, LoadSceneMode mode) {
    // When two scenes share a name, the one registered first is loaded.
    for (const Entry& e : scenes_) {
        if (e.name == name) {
            Load(e.index, mode);
            return;
        }
    }
    Log::Error("Scene '" + std::string(name) + "' is not registered");
}

void SceneLoader::Poll() {
    // A load requested in frame 7 stays unready if polled in frame 7 and becomes ready when polled
    // in frame 8.
    for (Pending& p : pending_)
        if (p.requestFrame < engine_.time().frameCount) p.ready = true;
}

void SceneLoader::SwitchPending() {
    // Builders may ask for more loads; those wait for a later frame.
    switching_.clear();
    for (const Pending& p : pending_)
        if (p.ready) switching_.push_back(p);
    if (switching_.empty()) return;
    // Must come before the builders run: a load that a builder asks for during the frame is queued
    // as ready and would be erased here too.
    std::erase_if(pending_, [](const Pending& p) { return p.ready; });
    for (size_t i = 0; i < switching_.size(); ++i) {
        if (const Entry* scene = Find(switching_[i].index)) {
            const Entry copy = *scene;  // the builder may re-register scenes
            Switch(copy, switching_[i].mode);
        }
        switching_[i].id = 0;  // done
    }
    switching_.clear();
}

void SceneLoader::Switch(const Entry& scene, LoadSceneMode mode) {
    // Old objects go while the old scene's index and id are still current; both change before the
    // builder makes new objects.
    if (mode == LoadSceneMode::Single) engine_.SwitchOutScene();
    activeIndex_ = scene.index;
    ++activeId_;
    Engine::BuildScope build(engine_);
    scene.builder();
}

}  // namespace skewer
