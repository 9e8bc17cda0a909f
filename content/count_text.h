#pragma once
// A count with its noun, for the messages about level files: Count(1, {"marker", "markers"}) is
// "1 marker", Count(3, {"marker", "markers"}) is "3 markers".

#include <cstddef>
#include <string>

namespace skewer::content {

/// A noun in the singular and the plural.
struct Noun {
    const char* one;
    const char* many;
};

/// Returns `n` and the noun that goes with it.
[[nodiscard]] std::string Count(size_t n, Noun noun);

}  // namespace skewer::content
