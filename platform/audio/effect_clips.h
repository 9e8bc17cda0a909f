#pragma once
// The game's sound effects (synth.h), kept in an AudioLibrary; each is synthesised the first
// time it is played.
//
// Use: EffectClips clips = AddEffectClips(library, seed);
//      source.SetClip(clips.bodyFall);

#include <cstdint>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_library.h"
#include "platform/core/ref.h"

namespace skewer {

struct EffectClips {
    std::vector<Ref<AudioClip>> npcCries;  ///< "npc_cry_0" .. "npc_cry_3"
    Ref<AudioClip> shieldImpact;           ///< "shield_impact"
    Ref<AudioClip> bodyFall;               ///< "body_fall"
    Ref<AudioClip> spearThrow;             ///< "spear_throw"
};

/// Adds every effect, made from `seed` when first played, to `library` under the names above
/// and returns them.
EffectClips AddEffectClips(AudioLibrary& library, uint64_t seed);

}  // namespace skewer
