#pragma once
// The options a page refuses. A page reads the game's options from its address (web/page/
// page.js turns `?autoplay&levels=3` into `--autoplay --levels=3`) through the same parser as
// the command line; the ones that name files or folders on a disk, or shape a window, make no
// sense there and are refused with the reason, shown on the page and in the console.
//
// Use (app/web_main.cpp):
//   if (std::string why = RefusedInPage(options); !why.empty()) {
//       /* ... show why on the page ... */
//       return 2;
//   }

#include <string>

#include "app/command_line.h"

namespace skewer::app {

/// Returns why `options` cannot be used in a page ("skewer: --content ...: <reason>"), or "".
[[nodiscard]] std::string RefusedInPage(const Options& options);

}  // namespace skewer::app
