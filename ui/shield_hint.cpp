/*
 * Follows one level's big enemies and shows the callout for one that comes close. A new player
 * restarts the watch through Watch; OnUpdate then waits until first_ is picked, keeps the callout
 * up for that enemy, and sets done_ at the end. From then on the callout stays hidden until
 * another player appears.
 */
#include "ui/shield_hint.h"

#include "combat/ragdoll_activator.h"
#include "level_flow/level_manager.h"
#include "platform/core/engine.h"

namespace skewer {

void ShieldHint::OnStart() {
    Show(false);
}

void ShieldHint::Show(bool show) {
    showing_ = show;
    // OnUpdate calls this every frame or nearly so, hence the object is touched only when its
    // state differs.
    if (SceneObject* c = callout.get(); c && c->activeSelf() != show) c->SetActive(show);
}

void ShieldHint::Watch(PlayerController& player) {
    player_ = &player;
    first_.Reset();
    bigOnes_.clear();
    const LevelManager* levels = LevelManager::Instance.get();
    const int level = levels ? levels->CurrentLevel() : 0;
    // A missing LevelManager gives level 0, which falls outside the range and ends the watch.
    done_ = level < 1 || level > kLastLevel;
    if (done_) return;
    std::vector<Npc*> npcs;
    Engine& engine = Engine::Current();
    for (size_t i = 0; i < engine.rootCount(); ++i) engine.root(i).GetComponentsInChildren(npcs);
    for (Npc* npc : npcs)
        if (npc->bigNpc) bigOnes_.emplace_back(npc);
}

void ShieldHint::OnUpdate() {
    PlayerController* player = PlayerController::Instance.get();
    if (player && player != player_.get()) {
        Show(false);
        Watch(*player);
    }
    if (done_ || !player || !player->modelTransform) {
        Show(false);
        return;
    }
    const Vec3 hero = player->modelTransform->position();
    if (!first_) {
        for (const Ref<Npc>& ref : bigOnes_) {
            const Npc* npc = ref.get();
            // An inactive enemy is skipped but stays listed, so it can still be picked once it is
            // active.
            if (!npc || !npc->object().activeInHierarchy()) continue;
            const RagdollActivator* r = npc->ragdollActivator.get();
            if (r && r->isRagdoll) continue;
            if (glm::distance(npc->transform().position(), hero) < kRange) first_ = ref;
        }
        if (!first_) return;
    }
    const Npc* npc = first_.get();
    const RagdollActivator* r = npc ? npc->ragdollActivator.get() : nullptr;
    if (!npc || (r && r->isRagdoll) || !player->enabled()) {
        done_ = true;  // struck, gone, or the run is over
        Show(false);
        return;
    }
    Show(true);
}

}  // namespace skewer
