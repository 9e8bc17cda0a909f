/*
 * Registers the sound effects in the library with their lengths known up front and their samples
 * left to maker functions.
 */
#include "platform/audio/effect_clips.h"

#include <fmt/format.h>

#include "platform/audio/synth.h"

namespace skewer {

EffectClips AddEffectClips(AudioLibrary& library, uint64_t seed) {
    EffectClips clips;
    // Made when first played: a run that plays no sound (headless) makes none.
    auto add = [&library](std::string name, SynthSound sound) {
        return Ref<AudioClip>(
            library.Add(std::move(name), kSynthRate, 1, sound.frames, std::move(sound.make)));
    };
    // Pushed in variant order, so npcCries[2] holds variant 2 under the name npc_cry_2; the same
    // seed goes to all variants.
    for (int v = 0; v < kNpcCryVariants; ++v)
        clips.npcCries.push_back(add(fmt::format("npc_cry_{}", v), PlanNpcCry(v, seed)));
    clips.shieldImpact = add("shield_impact", PlanShieldImpact(seed));
    clips.bodyFall = add("body_fall", PlanBodyFall(seed));
    clips.spearThrow = add("spear_throw", PlanSpearThrow(seed));
    return clips;
}

}  // namespace skewer
