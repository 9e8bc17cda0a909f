// Test entry point: messages go to LogCapture in the tests, not to the console.
#include <gtest/gtest.h>

#include "platform/core/log.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    skewer::Log::SetConsole(false);
    return RUN_ALL_TESTS();
}
