#pragma once
// What the game tells the page it runs in, besides its output (standard output and error go to
// the browser's console line by line, as a terminal shows them natively).
//
// Use (app/web_main.cpp):
//   if (!InPage()) { /* ... under node: a blocking loop, no page to tell ... */ }
//   ShowOnPage("skewer: --content names a folder; a page has none");

#include <string_view>

namespace skewer {

/// True when the program runs in a browser's page (false under node).
[[nodiscard]] bool InPage();
/// Shows `text` on the page over the game, in place of it (a refused option, a fault).
void ShowOnPage(std::string_view text);

}  // namespace skewer
