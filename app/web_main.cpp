// skewer in a browser: the same game, with the page as its host. The options come from the
// page's address (web/page/page.js makes them the arguments) through the same parser as the
// command line; options that make no sense in a page are refused with the reason. The result
// lines go to the browser's console as they go to standard output natively. Under node (the
// headless figures of docs/performance.md) the same program runs headless in a plain loop.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/game_run.h"
#include "app/page_options.h"
#include "content/level_file.h"
#include "platform/host/web/page.h"
#include "platform/host/web/web_loop.h"
#include "platform/host/web/web_roots.h"

int main(int argc, char** argv) {
    using namespace skewer;
    const app::ParseResult parsed =
        app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::fputs(parsed.message.c_str(), parsed.exitCode == 0 ? stdout : stderr);
        if (parsed.exitCode != 0 && InPage())
            ShowOnPage(parsed.message.substr(0, parsed.message.find('\n')));
        return parsed.exitCode;
    }
    const app::Options& options = *parsed.options;
    if (InPage()) {
        if (const std::string why = app::RefusedInPage(options); !why.empty()) {
            std::cerr << why << '\n';
            ShowOnPage(why);
            return 2;
        }
    }
    const Roots roots = WebRoots();
    if (options.checkLevels)
        return content::CheckLevels(options.content.empty() ? roots.levels : options.content,
                                    std::cout);

    auto run = std::make_unique<app::GameRun>(options, roots);
    if (const std::optional<int> status = run->Start()) return *status;
    if (!InPage()) {
        while (run->Step()) {
        }
        return run->Finish();
    }
    Window* window = run->window();
    RunWebLoop(std::move(run), window, options.fps.value_or(0));  // 0: the display's frames
    return 0;
}
