#include "platform/host/web/web_loop.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <optional>
#include <utility>

#include "platform/host/catch_up.h"
#include "platform/host/sdl/window.h"
#include "platform/input/host_requests.h"
#include "platform/input/pointer_tracker.h"

namespace skewer {
namespace {

// Tells the page the run ended with `status` (web/page/page.js shows a status other than 0).
EM_JS(void, TellPageFinished, (int status), {
    if (typeof Module.skewerFinished == 'function') Module.skewerFinished(status);
});

// Tells the page the first frame is drawn (it takes the loading screen away then).
EM_JS(void, TellPageFirstFrame, (), {
    if (typeof Module.skewerFirstFrame == 'function') Module.skewerFirstFrame();
});

// Counts the frames played, and those of them drawn, where the page can read them
// (Module.skewerFrames, Module.skewerDrawnFrames: tests, the console).
EM_JS(void, CountPageFrames, (int played, int drawn), {
    Module.skewerFrames = (Module.skewerFrames || 0) + played;
    Module.skewerDrawnFrames = (Module.skewerDrawnFrames || 0) + drawn;
});

// Shows the pointer the game reads (the first finger down, or the mouse) where the page can
// read it (Module.skewerPointer: tests, the console): whether it is down, and where, in the
// canvas's pixels from its bottom left.
EM_JS(void, ShowPagePointer, (int held, float x, float y),
      { Module.skewerPointer = {held : held != 0, x : x, y : y}; });

// The one run of the page, from RunWebLoop until its Finish.
struct WebRun {
    std::unique_ptr<FrameDriver> driver;
    WebLoopOptions options;
    std::optional<CatchUp> catchUp;  // a deterministic run's
    bool hidden = false;
    bool drawn = false;  // a frame has been drawn
};

WebRun& Current() {
    static WebRun run;
    return run;
}

// Plays this callback's frames: one, or those the catch-up gives; returns whether the run
// goes on.
bool PlayFrames(WebRun& run) {
    if (!run.catchUp) {
        const bool more = run.driver->Step(FrameView::kShown);
        CountPageFrames(1, 1);
        return more;
    }
    run.catchUp->Begin(emscripten_get_now());
    for (int played = 1;; ++played) {
        const FrameView view = run.catchUp->Next(emscripten_get_now());
        const bool more = run.driver->Step(view);
        run.catchUp->Played();
        if (!more || view == FrameView::kShown) {
            CountPageFrames(played, 1);
            return more;
        }
    }
}

void Frame() {
    WebRun& run = Current();
    if (!run.driver || run.hidden) return;
    if (Window* window = run.options.window) {
        (void)window->PumpEvents();  // a page is never asked to quit
        const PointerTracker& pointer = *window->pointer();
        ShowPagePointer(pointer.held(), pointer.position().x, pointer.position().y);
    }
    const bool more = PlayFrames(run);
    if (!run.drawn) {
        run.drawn = true;
        TellPageFirstFrame();
    }
    if (more) return;
    run.options.window = nullptr;
    emscripten_cancel_main_loop();
    const int status = run.driver->Finish();
    run.driver.reset();
    TellPageFinished(status);
}

EM_BOOL VisibilityChanged(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    WebRun& run = Current();
    if (!run.driver || static_cast<bool>(event->hidden) == run.hidden) return EM_FALSE;
    run.hidden = event->hidden;
    if (run.hidden) {
        // The game pauses (its panel is up when the page shows again), and no frame runs.
        HostRequests::RaisePause();
        emscripten_pause_main_loop();
    } else {
        run.driver->Resume();
        if (run.catchUp) run.catchUp->Restart();
        emscripten_resume_main_loop();
    }
    return EM_FALSE;
}

}  // namespace

void RunWebLoop(std::unique_ptr<FrameDriver> driver, const WebLoopOptions& options) {
    Current().driver = std::move(driver);
    Current().options = options;
    if (options.catchUpFrameMs > 0)
        Current().catchUp.emplace(CatchUpSettings{.frameMs = options.catchUpFrameMs});
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &VisibilityChanged);
    emscripten_set_main_loop(&Frame, options.fps, EM_FALSE);
}

}  // namespace skewer
