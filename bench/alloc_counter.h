#pragma once
// Counts heap allocations made by the process (operator new is replaced in alloc_counter.cpp),
// so a benchmark can report allocations per frame or per step and a test can assert that a hot
// path allocates nothing. Link it only into programs that measure allocations: it takes over
// operator new for the whole program.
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
