#pragma once
// `skewer --preview FILE.json --screenshot out.png`: draws the map of one level file
// (app/level_map.h) offscreen, with no window and no display needed, and writes it as a PNG.
// The level's faults, or else its warnings, go to standard output as --check-levels prints
// them.
//
// Use (app/main.cpp):
//   if (!options.preview.empty()) return app::RunPreview(options, std::cout);

#include <ostream>

#include "app/command_line.h"

namespace skewer::app {

/// Draws the map of `options.preview` into `options.screenshot` at `options.width` x
/// `options.height` pixels; returns the exit status: 0; 1 when it cannot be drawn or written
/// (the reason goes to the error log); 3 when the level file has a fault (nothing is drawn).
[[nodiscard]] int RunPreview(const Options& options, std::ostream& out);

}  // namespace skewer::app
