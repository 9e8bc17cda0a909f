#include "platform/host/web/web_loop.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <utility>

#include "platform/host/sdl/window.h"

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

// Counts the frames where the page can read them (Module.skewerFrames: tests, the console).
EM_JS(void, CountPageFrame, (), { Module.skewerFrames = (Module.skewerFrames || 0) + 1; });

// The one run of the page, from RunWebLoop until its Finish.
struct WebRun {
    std::unique_ptr<FrameDriver> driver;
    Window* window = nullptr;  // the driver's
    bool hidden = false;
    bool drawn = false;  // a frame has been drawn
};

WebRun& Current() {
    static WebRun run;
    return run;
}

void Frame() {
    WebRun& run = Current();
    if (!run.driver || run.hidden) return;
    if (run.window) (void)run.window->PumpEvents();  // a page is never asked to quit
    const bool more = run.driver->Step();
    CountPageFrame();
    if (!run.drawn) {
        run.drawn = true;
        TellPageFirstFrame();
    }
    if (more) return;
    run.window = nullptr;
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
        emscripten_pause_main_loop();
    } else {
        run.driver->Resume();
        emscripten_resume_main_loop();
    }
    return EM_FALSE;
}

}  // namespace

void RunWebLoop(std::unique_ptr<FrameDriver> driver, Window* window, int fps) {
    Current().driver = std::move(driver);
    Current().window = window;
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &VisibilityChanged);
    emscripten_set_main_loop(&Frame, fps, EM_FALSE);
}

}  // namespace skewer
