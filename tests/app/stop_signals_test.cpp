// Stop signals: SIGINT, SIGTERM and SIGHUP ask the run to stop instead of killing it, and the
// exit status tells which one came.
#include "app/stop_signals.h"

#include <gtest/gtest.h>

namespace skewer::app {
namespace {

TEST(StopSignalsTest, EachStopSignalIsRecordedAndGivesItsExitStatus) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        const StopSignals signals;
        EXPECT_EQ(signals.received(), 0);
        EXPECT_EQ(signals.ExitStatus(1), 1);
        ASSERT_EQ(raise(signal), 0);  // the test process goes on
        EXPECT_EQ(signals.received(), signal);
        EXPECT_EQ(signals.ExitStatus(0), 128 + signal);
        EXPECT_EQ(signals.ExitStatus(1), 128 + signal);
    }
}

TEST(StopSignalsTest, TheFormerHandlersComeBack) {
    struct sigaction before {};
    sigaction(SIGTERM, nullptr, &before);
    { const StopSignals signals; }
    struct sigaction after {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
}  // namespace skewer::app
