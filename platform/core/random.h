#pragma once
// Seeded random numbers: one source per engine, so that a run with the same seed is the same
// run. Game code uses the Random functions, which draw from the current engine's source.
//
// Use: int i = Random::Range(0, count);  float d = Random::Range(0.0f, 0.3f);

#include <cstdint>

namespace skewer {

/// A small PCG32 generator; the same seed gives the same numbers on every machine.
class Rng {
  public:
    explicit Rng(uint64_t seed = 0) { Seed(seed); }
    void Seed(uint64_t seed);
    /// Returns 32 random bits.
    uint32_t Next();
    /// Returns an integer in min..max-1 (min when max <= min), without modulo bias.
    int Range(int min, int maxExclusive);
    /// Returns a float in min..max, both ends included.
    float Range(float min, float max);
    /// Returns a float in 0..1, both ends included.
    float Value();

  private:
    uint64_t state_ = 0;
    uint64_t inc_ = 1;
};

namespace Random {
/// Restarts the current engine's source from `seed`.
void InitState(uint64_t seed);
[[nodiscard]] int Range(int min, int maxExclusive);
[[nodiscard]] float Range(float min, float max);
[[nodiscard]] float Value();
}  // namespace Random

}  // namespace skewer
