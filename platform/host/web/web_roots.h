#pragma once
// The browser host's roots (roots.h): the page's data file (web/web_site.cmake packs it) holds
// the shipped levels and the fonts under /game; the data folder /data is kept in the browser's
// storage (IDBFS, mounted and read back before the game starts: web/page/pre.js).
//
// Use (app/web_main.cpp): GameRun run(options, WebRoots());

#include "platform/host/roots.h"

namespace skewer {

/// Returns the roots of a page.
[[nodiscard]] Roots WebRoots();

}  // namespace skewer
