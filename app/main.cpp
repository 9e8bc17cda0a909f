// skewer: the game's executable on the desktop. Reads the command line, runs a desktop tool
// (--check-levels, --balance, --preview) or the game: the run (app/game_run.h) sets up the
// data folder, the log file, the outside services and the window (or runs headless), and the
// desktop loop plays its frames until it ends with a summary.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/balance_run.h"
#include "app/command_line.h"
#include "app/game_run.h"
#include "app/level_preview.h"
#include "app/standard_streams.h"
#include "content/level_file.h"
#include "platform/core/application.h"
#include "platform/host/desktop/desktop_loop.h"
#include "platform/host/desktop/desktop_roots.h"
#include "platform/input/host_requests.h"

int main(int argc, char** argv) {
    using namespace skewer;
    app::KeepStandardStreamsOpen();
    const app::ParseResult parsed =
        app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::fputs(parsed.message.c_str(), parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode == 0 ? app::AfterStandardOutput(0) : parsed.exitCode;
    }
    const app::Options& options = *parsed.options;
    const Roots roots = DesktopRoots();
    const std::filesystem::path levels = options.content.empty() ? roots.levels : options.content;
    if (options.checkLevels)
        return app::AfterStandardOutput(content::CheckLevels(levels, std::cout, options.strict));
    if (options.balance) return app::RunBalance(options, levels);  // says its own
    if (!options.preview.empty()) {
        Application::SetFontFolder(roots.fonts);
        return app::AfterStandardOutput(app::RunPreview(options, std::cout));
    }

    HostRequests::SetQuitOffered(true);  // the pause panel's Quit ends a desktop run
    app::GameRun run(options, roots);
    if (const std::optional<int> status = run.Start()) return *status;
    return RunDesktopLoop(run, {.window = run.window(), .fps = run.fps(), .stopRequested = [&run] {
                                    return run.stopRequested();
                                }});
}
