/*
 * Checks parsed options against a table of refusals, each pairing a test with an option name and a
 * reason, and returns one finished message or an empty string.
 */
#include "app/page_options.h"

#include <fmt/format.h>

namespace skewer::app {

std::string RefusedInPage(const Options& o) {
    // A size counts as given only when it differs from the default, so `--size` with the default
    // width and height passes.
    const Options defaults;
    struct Refusal {
        bool given;
        const char* option;
        const char* reason;
    };
    const Refusal refusals[] = {
        {!o.dataDir.empty(), "--data-dir",
         "a page keeps the progress in the browser's storage, not in a folder"},
        {!o.content.empty(), "--content",
         "a page plays the levels packed into it; it has no folders"},
        {!o.screenshot.empty(), "--screenshot",
         "a page has no file to write; the browser can save a picture of it"},
        {o.balance, "--balance", "the balancing report starts processes, which a page cannot"},
        {!o.record.empty(), "--record", "a page has no file to write the recording to"},
        {!o.replay.empty(), "--replay", "a page has no file to read a recording from"},
        {o.headless, "--headless", "a page always shows the game (node runs it headless)"},
        {o.width != defaults.width || o.height != defaults.height, "--size",
         "a page is as large as the screen it is shown on"},
    };
    // The first match ends the search: with both --content and --replay given, the message names
    // --content.
    for (const Refusal& r : refusals) {
        if (r.given)
            return fmt::format("skewer: {} makes no sense in a page: {}", r.option, r.reason);
    }
    return {};
}

}  // namespace skewer::app
