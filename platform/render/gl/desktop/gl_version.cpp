#include "platform/render/gl/desktop/gl_version.h"

#include <charconv>

namespace skewer::gl {
namespace {

// Reads the decimal digits at the front of `text` and drops them from it; nullopt when it
// starts with none (or they overflow an int).
std::optional<int> TakeNumber(std::string_view& text) {
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc()) return std::nullopt;
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    return value;
}

}  // namespace

std::optional<GlVersion> ParseGlVersion(std::string_view version) {
    const std::optional<int> major = TakeNumber(version);
    if (!major || !version.starts_with('.')) return std::nullopt;
    version.remove_prefix(1);
    const std::optional<int> minor = TakeNumber(version);
    if (!minor) return std::nullopt;
    return GlVersion{*major, *minor};
}

}  // namespace skewer::gl
