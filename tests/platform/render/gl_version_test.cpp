// The desktop's OpenGL version, read from the GL_VERSION strings drivers give.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "platform/render/gl/desktop/gl_version.h"
#include "platform/render/gl/gl_dialect.h"

namespace skewer::gl {
namespace {

// An empty version means ParseGlVersion must refuse the text and return nothing.
struct VersionCase {
    std::string_view text;
    std::optional<GlVersion> version;
};

TEST(GlVersionTest, ReadsTheVersionAtTheStartOfWhatDriversSay) {
    // Only the first two numbers count: "4.6.14756 ..." gives 4.6, and the rest is left unread.
    // The minor is a whole number and not one digit, so 4.10 has minor 10. The refused texts lack
    // a number on one side of the dot, begin with something other than a digit, or have a major
    // too large for 32 bits.
    const VersionCase cases[] = {
        {"4.6 (Core Profile) Mesa 22.3.6", GlVersion{4, 6}},
        {"4.5 (Core Profile) Mesa 23.2.1-1ubuntu3.1~22.04.2", GlVersion{4, 5}},
        {"3.3 (Core Profile) Mesa 20.0.8", GlVersion{3, 3}},
        {"4.6.0 NVIDIA 535.154.05", GlVersion{4, 6}},
        {"3.3.0 NVIDIA 340.108", GlVersion{3, 3}},
        {"4.6.14756 Core Profile Context 20.45.01.13", GlVersion{4, 6}},
        {"4.1 ATI-4.7.29", GlVersion{4, 1}},
        {"3.1 Mesa 10.1.3", GlVersion{3, 1}},
        {"2.1 Mesa 22.3.6", GlVersion{2, 1}},
        {"3.3", GlVersion{3, 3}},
        {"4.10 Someone", GlVersion{4, 10}},
        {"OpenGL ES 3.2 Mesa 22.3.6", std::nullopt},  // not the desktop's OpenGL
        {"", std::nullopt},
        {"4", std::nullopt},
        {"4.", std::nullopt},
        {"4.x", std::nullopt},
        {".6", std::nullopt},
        {"-3.3", std::nullopt},
        {" 3.3", std::nullopt},
        {"99999999999.1", std::nullopt},
    };
    for (const VersionCase& c : cases) {
        const std::optional<GlVersion> read = ParseGlVersion(c.text);
        // Stops the test on a mismatch, so that c.version holds a value wherever it is
        // dereferenced below.
        ASSERT_EQ(read.has_value(), c.version.has_value()) << '"' << c.text << '"';
        if (read) {
            EXPECT_EQ(read->major, c.version->major) << c.text;
            EXPECT_EQ(read->minor, c.version->minor) << c.text;
        }
    }
}

TEST(GlVersionTest, VersionsCompareByMajorThenMinor) {
    EXPECT_LT((GlVersion{3, 2}), (GlVersion{3, 3}));
    // A large minor never outweighs the major: 3.10 is still older than 4.0.
    EXPECT_LT((GlVersion{3, 10}), (GlVersion{4, 0}));
    EXPECT_GE((GlVersion{4, 0}), (GlVersion{3, 3}));
    EXPECT_EQ((GlVersion{4, 3}), (GlVersion{4, 3}));
}

// The context check the back end makes: OpenGL 3.3 or later, and the desktop's, not ES.
TEST(GlVersionTest, TheBackEndNeedsOpenGl33) {
    // An empty string means the context will do; otherwise the result is a message that quotes the
    // driver's text in full.
    EXPECT_EQ(CheckContext("3.3 (Core Profile) Mesa 22.3.6"), "");
    EXPECT_EQ(CheckContext("4.6.0 NVIDIA 535.154.05"), "");
    EXPECT_EQ(CheckContext("3.2 Mesa 22.3.6"),
              "OpenGL 3.3 is needed, the context offers 3.2 Mesa 22.3.6");
    EXPECT_EQ(CheckContext("OpenGL ES 3.2 Mesa 22.3.6"),
              "OpenGL 3.3 is needed, the context offers OpenGL ES 3.2 Mesa 22.3.6");
    // Text without a readable version gets the same message as a version that is too old.
    EXPECT_EQ(CheckContext("garbled"), "OpenGL 3.3 is needed, the context offers garbled");
}

}  // namespace
}  // namespace skewer::gl
