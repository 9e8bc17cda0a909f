#include "app/command_line.h"

#include <charconv>
#include <cstdlib>

namespace skewer::app {
namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

bool ParseSize(const std::string& text, int& w, int& h) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) && w >= 64 &&
           h >= 64 && w <= 8192 && h <= 8192;
}

}  // namespace

std::string Usage() {
    return "Usage: skewer [options]\n"
           "\n"
           "Options:\n"
           "  --help             show this text and exit\n"
           "  --headless         run without a window or sound, at a fixed 1/60 s frame time\n"
           "  --size WxH         window size in pixels (default 540x960)\n"
           "  --max-frames N     stop after N frames (default: until the window closes;\n"
           "                     headless: 600)\n"
           "  --screenshot FILE  write a PNG of the last frame (headless: drawn offscreen;\n"
           "                     exits with status 1 when no OpenGL context can be had)\n"
           "  --data-dir DIR     folder for prefs.db, analytics.jsonl and log.txt\n"
           "                     (default: skewer under $XDG_DATA_HOME or ~/.local/share)\n"
           "  --seed N           seed of the random numbers (default 1)\n"
           "  --dev              development run\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    Options o;
    auto fail = [](std::string why) { return ParseResult{std::nullopt, std::move(why)}; };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--dev") {
            o.dev = true;
        } else if (a == "--size") {
            if (!value(v) || !ParseSize(v, o.width, o.height))
                return fail("--size needs WxH with sides from 64 to 8192, e.g. 540x960");
        } else if (a == "--max-frames") {
            if (!value(v) || !ParseNumber(v, o.maxFrames) || o.maxFrames < 0)
                return fail("--max-frames needs a whole number of 0 or more");
        } else if (a == "--seed") {
            if (!value(v) || !ParseNumber(v, o.seed)) return fail("--seed needs a whole number");
        } else if (a == "--data-dir") {
            if (!value(v) || v.empty()) return fail("--data-dir needs a folder");
            o.dataDir = v;
        } else if (a == "--screenshot") {
            if (!value(v) || v.empty()) return fail("--screenshot needs a file name");
            o.screenshot = v;
        } else {
            return fail("unknown argument '" + a + "'");
        }
    }
    return {o, {}};
}

std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "skewer";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "skewer";
    return std::filesystem::path("skewer-data");
}

}  // namespace skewer::app
