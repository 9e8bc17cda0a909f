#pragma once
// The pieces the executable wires together for a windowed run.
//
// Use (app/main.cpp):
//   std::string error;
//   std::unique_ptr<Window> window;                       // none: headless
//   if (!headless) window = Window::Open({.width = w, .height = h}, error);
//   std::unique_ptr<Renderer> renderer = MakeRenderer(window.get(), error);
//   if (!renderer) { Log::Error(error); return 1; }
//   engine.AddService(*renderer);
//   if (window) input.SetSource(std::make_unique<SdlPointerSource>(*window));
//   ... build scenes ...
//   if (window) return RunWindowLoop(engine, *window, *renderer, {.maxFrames = n});
//   engine.RunFrames(n);  // headless
// Declare the window before the renderer so the renderer (and its GL objects) goes first.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/render/renderer.h"
#include "platform/window/window.h"

namespace skewer {

class Engine;

/// Returns a renderer drawing with OpenGL into `window`'s context, or with the null back end
/// when `window` is null; nullptr with `error` when OpenGL cannot be used.
[[nodiscard]] std::unique_ptr<Renderer> MakeRenderer(Window* window, std::string& error);

struct WindowLoopOptions {
    int maxFrames = -1;                     ///< -1: until the user quits
    std::filesystem::path screenshot = {};  ///< when set, the last frame is written here as PNG
    /// Frames per second at most; unset: the display's refresh rate (60 where unknown); 0: no
    /// cap (for offscreen runs that go as fast as they can).
    std::optional<int> fps = std::nullopt;
    /// Asked before every frame; true ends the loop as a quit request does.
    std::function<bool()> stopRequested = nullptr;
};

/// Frames per second the window loop holds to where the display does not tell its rate.
inline constexpr int kDefaultFrameRate = 60;

/// Runs frames until the user quits, `stopRequested` says so, or `maxFrames` have run: pump
/// the window's events, run an engine frame (which draws), write the screenshot after the
/// last one, present, wait for the frame cap. Returns 0, or 1 when a screenshot was asked for
/// and not written (no frame ran, or the file could not be written; the reason goes to the
/// error log).
int RunWindowLoop(Engine& engine, Window& window, const Renderer& renderer,
                  const WindowLoopOptions& options);

}  // namespace skewer
