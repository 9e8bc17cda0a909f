#pragma once
// Counts heap allocations made by the benchmark process (operator new is replaced in
// alloc_counter.cpp), so a benchmark can report allocations per frame or per step.
//
// Use:
//   const uint64_t before = AllocCount();
//   ...steady work...
//   state.counters["allocs_per_frame"] = double(AllocCount() - before) / frames;

#include <cstdint>

namespace skewer::bench {

/// Returns the number of heap allocations made so far by this process.
[[nodiscard]] uint64_t AllocCount();

}  // namespace skewer::bench
