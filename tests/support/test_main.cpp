// Test entry point: messages go to LogCapture in the tests, not to the console, and the fonts
// come from the desktop's folder, as the game's desktop host names it.
#include <gtest/gtest.h>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/host/desktop/desktop_roots.h"

// In the sanitizer build the leak check at exit does not follow blocks of dynamic thread-local
// storage: there it can read a block the OpenGL driver's threads left behind as garbage
// ("DTLS ... at 0x...839", then "Tracer caught signal 11") and end the test with a fatal error,
// depending only on where things lie in memory (a test more in the same program was enough).
// ASAN_OPTIONS still overrides it; the programs the tests run read their own.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    skewer::Log::SetConsole(false);
    skewer::Application::SetFontFolder(skewer::kDesktopFontFolder);
    return RUN_ALL_TESTS();
}
