#pragma once
// What the window and OpenGL tests do on a machine that cannot give them a window: skip on a
// developer's machine, but fail under continuous integration (CI=true in the environment), so
// that the renderer never goes untested there without anyone noticing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace skewer::test {

/// True when the environment says this is a continuous-integration run (CI=true or CI=1).
inline bool UnderContinuousIntegration() {
    const char* ci = std::getenv("CI");
    return ci && (std::string_view(ci) == "true" || std::string_view(ci) == "1");
}

}  // namespace skewer::test

/// Skips the test (fails it under CI) with `reason` streamed after it; use in a test body or
/// SetUp.
#define SKEWER_SKIP_WITHOUT_GL(reason)                                                 \
    if (::skewer::test::UnderContinuousIntegration())                                  \
        FAIL() << reason << " (CI=true: the renderer and window must be tested here)"; \
    else                                                                               \
        GTEST_SKIP() << reason
