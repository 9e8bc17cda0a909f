// skewer: the game's executable. Reads the command line, sets up the data folder, the log file
// and the outside services, opens the window (or runs headless), plays the levels, and ends
// with a summary.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/balance_run.h"
#include "app/command_line.h"
#include "app/console_log.h"
#include "app/desktop_services.h"
#include "app/engine_services.h"
#include "app/game_session.h"
#include "app/input_replay.h"
#include "app/level_preview.h"
#include "app/level_watcher.h"
#include "app/log_file.h"
#include "app/run_frames.h"
#include "app/run_mode.h"
#include "app/stop_signals.h"
#include "content/level_file.h"
#include "level_flow/level_manager.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/store/prefs_store.h"
#include "platform/window/sdl_pointer_source.h"

namespace skewer {
namespace {

// Returns the level results after which the run ends: --levels, else 3 for a headless
// autoplay run with no frame limit, else none (0).
int ResultsToPlay(const app::Options& options, bool headless) {
    if (options.levels) return *options.levels;
    if (options.autoplay && headless && options.maxFrames < 0) return app::kHeadlessAutoplayLevels;
    return 0;
}

int Run(app::Options options) {
    // 0. --record, --replay: a replay plays headless with the seed and screen it recorded.
    app::InputReplay replay(options);
    options = replay.Adjust(options);

    // 1. Signals stop the run cleanly from here on. Headless, standard output carries the
    //    result lines only; the log goes to standard error and log.txt.
    const app::StopSignals signals;
    app::ConsoleLog console(options.headless, options.dev);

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
    if (!replay.ok()) {
        Log::Error(replay.error());
        return replay.exitCode();
    }

    // 3. A window, or headless (drawing offscreen for a screenshot).
    Screen::SetSize(options.width, options.height);
    std::optional<app::RunMode> mode = app::ChooseRunMode(options);
    if (!mode) return 1;
    console.SetHeadless(mode->headless);

    // 4. The levels. None to play ends the run here.
    app::GameSession session({.content = options.content,
                              .seed = options.seed,
                              .autoplay = options.autoplay,
                              .autoplayJitter = options.autoplayJitter.value_or(
                                  app::GameSessionSettings{}.autoplayJitter),
                              .screens = !options.noScreens,
                              .maxResults = ResultsToPlay(options, mode->headless),
                              .results = &std::cout,
                              .gameTime = options.gameTime});
    if (!session.Load(std::cerr)) return content::kCheckLevelsFailed;
    if (!replay.CheckContent(session)) {
        Log::Error(replay.error());
        return replay.exitCode();
    }
    if (options.level) PrefsStore::Current().SetInt(LevelManager::kLevelKey, *options.level);

    // 5. The engine and its services, and the game's scenes.
    EngineServices services({.sound = !mode->headless}, mode->window.get());
    if (!services.ok()) {
        Log::Error("Cannot draw: " + services.error());
        return 1;
    }
    const float fixedDt = options.fixedDt.value_or(mode->headless ? app::kHeadlessFrameTime : 0.0f);
    // --watch: made after the services and gone before them, once the engine is gone.
    std::optional<app::LevelWatcher> watcher;
    Engine engine({.seed = options.seed, .fixedFrameTime = fixedDt});
    services.Register(engine);
    if (mode->window && !mode->headless)
        services.input.SetSource(std::make_unique<SdlPointerSource>(*mode->window));
    replay.Begin(engine, services);
    session.Start(engine, services);
    if (options.watch) engine.AddService(watcher.emplace(session, services.renderer.get()));

    // 6. Frames until done, a signal, or the window closes; then save and sum up.
    const bool byResults = session.maxResults() > 0 && options.maxFrames < 0;
    const auto stop = [&] { return signals.received() != 0 || session.done(); };
    const int status =
        replay.replaying()
            ? replay.PlayFrames(engine, services, stop, options.maxFrames)
            : app::RunFrames(engine, services, *mode,
                             {.frames = byResults ? -1 : app::FramesToPlay(options, *mode),
                              .screenshot = options.screenshot,
                              .stopRequested = stop});
    PrefsStore::Current().Flush();
    app::LogSummary();
    return signals.ExitStatus(replay.Finish(status));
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
    if (parsed.options->checkLevels) {
        const std::filesystem::path folder = parsed.options->content.empty()
                                                 ? skewer::content::DefaultLevelFolder()
                                                 : parsed.options->content;
        return skewer::content::CheckLevels(folder, std::cout, parsed.options->strict);
    }
    if (parsed.options->balance) return skewer::app::RunBalance(*parsed.options);
    if (!parsed.options->preview.empty())
        return skewer::app::RunPreview(*parsed.options, std::cout);
    return skewer::Run(*parsed.options);
}
