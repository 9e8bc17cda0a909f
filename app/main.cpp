// skewer: the game's executable. Reads the command line, sets up the data folder, the log file
// and the outside services, opens the window (or runs headless), plays, and ends with a
// summary. Until the game scenes are assembled it plays the test arena.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/arena_scene.h"
#include "app/command_line.h"
#include "app/desktop_services.h"
#include "app/engine_services.h"
#include "app/log_file.h"
#include "app/run_frames.h"
#include "app/run_mode.h"
#include "app/stop_signals.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/render/render_assets.h"
#include "platform/store/prefs_store.h"
#include "platform/window/sdl_pointer_source.h"

namespace skewer {
namespace {

int Run(const app::Options& options) {
    // 1. Signals stop the run cleanly from here on.
    const app::StopSignals signals;

    // 2. The data folder: settings, the log file and the outside services' files. Each file
    //    that cannot be used says why, and the game goes on without it.
    const std::filesystem::path dataDir =
        options.dataDir.empty()
            ? app::DefaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"))
            : options.dataDir;
    std::error_code ignored;  // the files below report a folder that cannot be made
    std::filesystem::create_directories(dataDir, ignored);
    Application::SetDataFolder(dataDir);
    Application::SetDevelopmentRun(options.dev);
    const app::LogFile logFile(dataDir / "log.txt");
    const app::DesktopServices desktop(dataDir);

    // 3. A window, or headless (drawing offscreen for a screenshot).
    Screen::SetSize(options.width, options.height);
    std::optional<app::RunMode> mode = app::ChooseRunMode(options);
    if (!mode) return 1;

    // 4. The engine and its services.
    RenderAssets assets;
    EngineServices services({.sound = !mode->headless}, mode->window.get());
    if (!services.ok()) {
        Log::Error("Cannot draw: " + services.error());
        return 1;
    }
    Engine engine(
        {.seed = options.seed, .fixedFrameTime = mode->headless ? app::kHeadlessFrameTime : 0});
    services.Register(engine);
    if (mode->window && !mode->headless)
        services.input.SetSource(std::make_unique<SdlPointerSource>(*mode->window));

    // 5. What the run plays.
    PlayArena(assets);

    // 6. Frames until done, a signal, or the window closes; then save and sum up.
    const int status =
        app::RunFrames(engine, services, *mode,
                       {.frames = app::FramesToPlay(options, *mode),
                        .screenshot = options.screenshot,
                        .stopRequested = [&signals] { return signals.received() != 0; }});
    PrefsStore::Current().Flush();
    app::LogSummary();
    return signals.ExitStatus(status);
}

}  // namespace
}  // namespace skewer

int main(int argc, char** argv) {
    const skewer::app::ParseResult parsed =
        skewer::app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::fputs(parsed.message.c_str(), parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode;
    }
    return skewer::Run(*parsed.options);
}
