#pragma once
// The OpenGL version a desktop context offers, read from its GL_VERSION string: "<major>.<minor>"
// first, then whatever the driver adds ("4.6 (Core Profile) Mesa 22.3.6", "3.3.0 NVIDIA 535.54").
//
// Use:
//   const std::optional<gl::GlVersion> v = gl::ParseGlVersion("4.6 (Core Profile) Mesa 22.3.6");
//   if (!v || *v < gl::GlVersion{3, 3}) { /* cannot draw */ }

#include <compare>
#include <optional>
#include <string_view>

namespace skewer::gl {

struct GlVersion {
    int major = 0;
    int minor = 0;
    auto operator<=>(const GlVersion&) const = default;
};

/// Returns the version a GL_VERSION string starts with; nullopt when it starts with none,
/// OpenGL ES's "OpenGL ES 3.2 ..." among them (not the desktop's OpenGL).
[[nodiscard]] std::optional<GlVersion> ParseGlVersion(std::string_view version);

}  // namespace skewer::gl
