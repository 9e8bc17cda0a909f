// Invariant checks in a build made the way the shipped game is (NDEBUG, optimised): this file and
// the engine core it tests are compiled so here (see tests/CMakeLists.txt), where assert() is
// gone. Each broken invariant must still stop the program with its reason on stderr and in the
// error log, rather than going on through a null pointer.
#include <gtest/gtest.h>

#include <cstdio>
#include <string_view>

#include "platform/core/check.h"
#include "platform/core/engine.h"
#include "platform/core/inline_function.h"
#include "platform/core/log.h"
#include "platform/core/ref.h"

#ifndef NDEBUG
#error "the release checks must be built with NDEBUG, as the shipped game is"
#endif

namespace skewer {
namespace {

class ReleaseCheckTest : public testing::Test {
  protected:
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ReleaseCheckTest, BrokenInvariantsAbortWithTheirReason) {
    struct Case {
        const char* name;
        void (*breakIt)();
        const char* reason;  // a regular expression for stderr
    };
    const Case cases[] = {
        {"a check of our own", [] { SKEWER_CHECK(1 + 1 == 3, "arithmetic holds"); },
         "Check failed: arithmetic holds \\(.*release_checks_test\\.cpp:[0-9]+\\)"},
        {"a Ref whose target was destroyed",
         [] {
             Engine engine;
             Ref<SceneObject> gone = CreateObject("gone");
             engine.DestroyImmediate(*gone);
             gone->SetName("again");
         },
         "Check failed: Ref used while it names nothing"},
        {"a Ref never set", [] { Ref<SceneObject>()->SetActive(false); },
         "Check failed: Ref used while it names nothing"},
        {"the current engine when none runs", [] { Engine::Current().Frame(); },
         "Check failed: no engine is running"},
        {"an empty callback called", [] { InlineFunction<void()>()(); },
         "Check failed: calling an empty InlineFunction"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool console : {true, false}) {
            Log::SetConsole(console);
            EXPECT_DEATH(c.breakIt(), c.reason) << (console ? "console on" : "console off");
        }
    }
    Log::SetConsole(true);
}

TEST_F(ReleaseCheckTest, TheReasonReachesTheErrorLogBeforeTheAbort) {
    // The log file is a sink: whatever a sink is given before the abort is in the file.
    EXPECT_DEATH(
        {
            Log::SetConsole(false);
            Log::AddSink([](LogLevel level, std::string_view message) {
                if (level == LogLevel::Error)
                    std::fprintf(stderr, "error sink: %.*s\n", static_cast<int>(message.size()),
                                 message.data());
            });
            SKEWER_CHECK(false, "the sink hears this");
        },
        "error sink: Check failed: the sink hears this");
}

TEST_F(ReleaseCheckTest, AHoldingCheckEvaluatesItsConditionOnceAndGoesOn) {
    int evaluated = 0;
    SKEWER_CHECK(++evaluated == 1, "evaluated once");
    EXPECT_EQ(evaluated, 1);
}

}  // namespace
}  // namespace skewer
