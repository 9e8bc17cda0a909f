/*
 * Plays a run's frames against a FramePlan. Step runs one engine frame, counts it in played_ and
 * says whether another follows; Finish then turns the outcome of the screenshot into an exit
 * status. The two share shotError_, which starts non-empty, so a windowed run that ends before its
 * first frame still reports the screenshot as not written.
 */
#include "app/run_frames.h"

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/host/sdl/window.h"
#include "platform/render/png_writer.h"

namespace skewer::app {

void ReportProgress(const EngineServices& services) {
    Log::Debug(
        fmt::format("Frame {}: {:.1f} s of game time, {} bodies in the world, {} particle "
                    "systems, {} draw calls",
                    Time::frameCount(), Time::time(), services.physics.bodyCount(),
                    services.particles.systemCount(), services.renderer->drawCalls()));
}

int FramesToPlay(const Options& options, const RunMode& mode) {
    // Zero counts as given and plays no frame; only a negative value falls through to the mode's
    // default.
    if (options.maxFrames >= 0) return options.maxFrames;
    return mode.headless ? kHeadlessFrames : -1;
}

FrameSteps::FrameSteps(Engine& engine, const EngineServices& services, Window* window,
                       FramePlan plan)
    : engine_(engine), services_(services), window_(window), plan_(std::move(plan)) {}

bool FrameSteps::Step() {
    if (planDone()) return false;
    if (!window_) {
        if (stopRequested()) return false;
        engine_.Frame();
        ++played_;
        // With 300 frames planned and a line every 120, lines appear after frames 120, 240 and
        // 300.
        if (played_ % kProgressEvery == 0 || played_ == plan_.frames) ReportProgress(services_);
        return !planDone();
    }
    // Asked before the frame, so a stop that arrives while it runs is seen by the next Step, which
    // plays one more frame if the plan has one.
    const bool quit = window_->quitRequested() || stopRequested();
    engine_.Frame();
    ++played_;
    const bool last = quit || planDone();
    if (last && !plan_.screenshot.empty())
        shotError_ = WritePng(plan_.screenshot, services_.renderer->ReadFrame());
    window_->Present();
    return !last;
}

int FrameSteps::Finish() const {
    if (plan_.screenshot.empty() || !window_) return 0;
    if (!shotError_.empty()) {
        // WritePng names the file itself; the reasons of the steps need it added.
        Log::Error(shotError_.starts_with("Cannot write ")
                       ? shotError_
                       : fmt::format("Cannot write {}: {}", plan_.screenshot.string(), shotError_));
        return kScreenshotNotWritten;
    }
    Log::Debug("Wrote the screenshot " + plan_.screenshot.string());
    return 0;
}

void LogSummary() {
    Log::Debug(
        fmt::format("Ran {} frames, {:.1f} s of game time", Time::frameCount(), Time::time()));
}

}  // namespace skewer::app
