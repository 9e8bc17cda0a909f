#include "platform/core/scene_loader.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace skewer {

bool AsyncLoad::isDone() const {
    if (!loader_) return false;
    const auto& f = loader_->finished_;
    return std::find(f.begin(), f.end(), id_) != f.end();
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
    const uint64_t id = nextId_++;
    if (!Find(buildIndex)) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not registered");
        return AsyncLoad(this, id);
    }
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
    pending_.push_back({nextId_++, buildIndex, mode, true, engine_.time().frameCount});
}

void SceneLoader::Load(std::string_view name, LoadSceneMode mode) {
    for (const Entry& e : scenes_) {
        if (e.name == name) {
            Load(e.index, mode);
            return;
        }
    }
    Log::Error("Scene '" + std::string(name) + "' is not registered");
}

void SceneLoader::Poll() {
    for (Pending& p : pending_)
        if (p.requestFrame < engine_.time().frameCount) p.ready = true;
}

void SceneLoader::SwitchPending() {
    // Builders may ask for more loads; those wait for a later frame.
    std::vector<Pending> ready;
    for (const Pending& p : pending_)
        if (p.ready) ready.push_back(p);
    std::erase_if(pending_, [](const Pending& p) { return p.ready; });
    for (const Pending& p : ready) {
        if (const Entry* scene = Find(p.index)) {
            const Entry copy = *scene;  // the builder may re-register scenes
            Switch(copy, p.mode);
        }
        finished_.push_back(p.id);
    }
}

void SceneLoader::Switch(const Entry& scene, LoadSceneMode mode) {
    if (mode == LoadSceneMode::Single) engine_.SwitchOutScene();
    activeIndex_ = scene.index;
    ++activeId_;
    Engine::BuildScope build(engine_);
    scene.builder();
}

}  // namespace skewer
