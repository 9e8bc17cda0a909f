/*
 * Steps a 64-bit state and scrambles it into 32-bit numbers, from which the ranged draws are made.
 * Callers of the Random functions share the current engine's sequence, so the order of their draws
 * affects the results.
 */
#include "platform/core/random.h"

#include "platform/core/engine.h"

namespace skewer {

void Rng::Seed(uint64_t seed) {
    state_ = 0;
    // The increment must be odd for the generator to reach its full period.
    inc_ = (seed << 1u) | 1u;
    Next();
    state_ += 0x853c49e6748fea9bULL ^ seed;
    Next();
}

uint32_t Rng::Next() {
    const uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    // A rotation to the right; the mask keeps the left shift below 32 when rot is 0.
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

int Rng::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // Reject the top sliver of 32-bit values that would make some results more likely.
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    // For a span of 10, 2^32 leaves remainder 6, so limit is 4294967290 and the top 6 values are
    // redrawn.
    uint64_t r;
    do {
        r = Next();
    } while (r >= limit);
    return static_cast<int>(min + static_cast<int64_t>(r % span));
}

float Rng::Value() {
    return static_cast<float>(Next() / 4294967295.0);
}

float Rng::Range(float min, float max) {
    return min + (max - min) * Value();
}

namespace Random {
void InitState(uint64_t seed) {
    Engine::Current().random().Seed(seed);
}
int Range(int min, int maxExclusive) {
    return Engine::Current().random().Range(min, maxExclusive);
}
float Range(float min, float max) {
    return Engine::Current().random().Range(min, max);
}
float Value() {
    return Engine::Current().random().Value();
}
}  // namespace Random

}  // namespace skewer
