#pragma once
// A test engine on fixed 0.1 s frames with a tween service in it, for tests of what tweens drive.
//
// Use:
//   class FadeTest : public test::TweenEngine {};
//   TEST_F(FadeTest, EndsWhereItWasSent) { ...; engine.RunFrames(3); }

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/tween/tweener.h"

namespace skewer::test {

class TweenEngine : public ::testing::Test {
  protected:
    TweenEngine() { engine.AddService(tweens); }
    Engine engine{{.fixedFrameTime = 0.1f}};
    Tweener tweens;
};

}  // namespace skewer::test
