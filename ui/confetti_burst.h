#pragma once
// ConfettiBurst: bits of paper of the user interface that burst up from the bottom of their
// element and flutter down over everything drawn before them (the win screen's dimmed backdrop
// and card), then vanish. The pieces are the element's direct children, each a small UiImage
// made by the scene builder; Play throws all of them at once.
//
// Use:
//   auto& confetti = layer.AddComponent<ConfettiBurst>();   // above what it should cover
//   /* ... a few dozen children with a UiImage each ... */
//   confetti.Play();
//
// Pieces fly on scaled game time, each with its own speed, spin and flutter drawn from the
// burst's own random source (seeded in the scene data), so a burst looks the same every time
// and draws nothing from the game's random numbers. No frame allocates.

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/random.h"

namespace skewer {

class ConfettiBurst : public ComponentOf<ConfettiBurst> {
  public:
    // Scene data.
    float seconds = 2.4f;  ///< life of the burst, seconds
    float gravity = 900;   ///< downward pull, canvas units per second squared
    float minSpeed = 700;  ///< launch speed range, canvas units per second
    float maxSpeed = 1250;
    float spread = 28;   ///< degrees either side of straight up
    uint64_t seed = 11;  ///< the burst's own random source

    /// Throws every piece from the bottom of the element; a burst still flying starts anew.
    void Play();
    /// True while pieces fly.
    [[nodiscard]] bool playing() const { return age_ >= 0; }

    /// Seeds the random source and hides the pieces.
    void OnCreated() override;
    /// Moves, turns and fades every piece; hides them all when the burst is over.
    void OnUpdate() override;

  private:
    struct Piece {
        Vec2 at{0};         // anchored position, canvas units
        Vec2 velocity{0};   // canvas units per second
        float turn = 0;     // degrees
        float spin = 0;     // degrees per second
        float flutter = 0;  // phase of the sideways sway
    };
    void Hide();

    std::vector<Piece> pieces_;
    Rng rng_;
    float age_ = -1;  // seconds since Play; negative: not playing
};

}  // namespace skewer
