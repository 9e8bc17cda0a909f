#include "app/run_frames.h"

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/window/window_loop.h"

namespace skewer::app {
void ReportProgress(const EngineServices& services) {
    Log::Debug(
        fmt::format("Frame {}: {:.1f} s of game time, {} bodies in the world, {} particle "
                    "systems, {} draw calls",
                    Time::frameCount(), Time::time(), services.physics.bodyCount(),
                    services.particles.systemCount(), services.renderer->drawCalls()));
}

int FramesToPlay(const Options& options, const RunMode& mode) {
    if (options.maxFrames >= 0) return options.maxFrames;
    return mode.headless ? kHeadlessFrames : -1;
}

int RunFrames(Engine& engine, const EngineServices& services, RunMode& mode,
              const FramePlan& plan) {
    if (mode.window) {
        return RunWindowLoop(engine, *mode.window, *services.renderer,
                             {.maxFrames = plan.frames,
                              .screenshot = plan.screenshot,
                              .fps = mode.headless ? 0 : mode.fps,
                              .stopRequested = plan.stopRequested});
    }
    for (int i = 1; plan.frames < 0 || i <= plan.frames; ++i) {
        if (plan.stopRequested && plan.stopRequested()) break;
        engine.Frame();
        if (i % kProgressEvery == 0 || i == plan.frames) ReportProgress(services);
    }
    return 0;
}

void LogSummary() {
    Log::Debug(
        fmt::format("Ran {} frames, {:.1f} s of game time", Time::frameCount(), Time::time()));
}

}  // namespace skewer::app
