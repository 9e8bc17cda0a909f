// Test entry point: messages go to LogCapture in the tests, not to the console, and the fonts
// come from the desktop's folder, as the game's desktop host names it.
#include <gtest/gtest.h>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/host/desktop/desktop_roots.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    skewer::Log::SetConsole(false);
    skewer::Application::SetFontFolder(skewer::kDesktopFontFolder);
    return RUN_ALL_TESTS();
}
