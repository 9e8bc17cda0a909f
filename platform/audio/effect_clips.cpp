#include "platform/audio/effect_clips.h"

#include <fmt/format.h>

#include "platform/audio/synth.h"

namespace skewer {

EffectClips AddEffectClips(AudioLibrary& library, uint64_t seed) {
    EffectClips clips;
    for (int v = 0; v < kNpcCryVariants; ++v) {
        clips.npcCries.emplace_back(
            library.Add(fmt::format("npc_cry_{}", v), kSynthRate, 1, SynthNpcCry(v, seed)));
    }
    clips.shieldImpact = library.Add("shield_impact", kSynthRate, 1, SynthShieldImpact(seed));
    clips.bodyFall = library.Add("body_fall", kSynthRate, 1, SynthBodyFall(seed));
    clips.spearThrow = library.Add("spear_throw", kSynthRate, 1, SynthSpearThrow(seed));
    return clips;
}

}  // namespace skewer
