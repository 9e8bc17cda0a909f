// The layer rules' checker on small made-up trees, then on the real one.

#include "tests/layers/layer_rules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace skewer::layers {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A small table in the shape of the real one: physics over core, the game above both.
const std::vector<Library> kLibraries = {
    {"skewer_core", {"platform/core"}, {"glm::glm"}},
    {"skewer_physics", {"platform/physics", "platform/physics/bullet"}, {"skewer_core"}},
    {"skewer_helpers", {"helpers"}, {"skewer_core"}},
    {"skewer_combat", {"combat"}, {"skewer_helpers", "skewer_physics"}},
    {"skewer_game_ui", {"ui"}, {"skewer_helpers"}},
    {"skewer_content", {"content"}, {"skewer_combat", "skewer_game_ui"}},
};

// Each case is a tree of one file with one include, so the expected result is either no fault or
// exactly one. The table lists direct dependencies only; content reaching platform/physics/bullet
// through skewer_combat shows that the check follows them transitively.
TEST(LayerRulesTest, EachIncludeIsHeldToTheLayersAndTheLibraryTable) {
    const struct {
        const char* file;
        const char* include;
        const char* fault;  // a part of the one fault, or "" for none
    } cases[] = {
        {"platform/core/a.h", "platform/core/b.h", ""},
        {"platform/physics/a.cpp", "platform/core/b.h", ""},
        {"platform/physics/a.cpp", "platform/physics/bullet/backend.h", ""},
        {"content/a.cpp", "platform/physics/bullet/backend.h", ""},  // through combat
        {"app/main.cpp", "content/a.h", ""},
        {"combat/a.cpp", "helpers/b.h", ""},
        {"platform/core/a.h", "combat/spear.h", "platform never includes a game header"},
        {"platform/core/a.cpp", "helpers/b.h", "platform never includes a game header"},
        {"platform/core/a.cpp", "platform/physics/b.h",
         "skewer_core (platform/core) does not depend on skewer_physics (platform/physics)"},
        {"helpers/a.h", "combat/b.h", "helpers sits below combat"},
        {"combat/a.cpp", "content/b.h", "combat sits below content"},
        {"content/a.cpp", "app/b.h", "content sits below app"},
        {"combat/a.cpp", "ui/b.h", "skewer_combat (combat) does not depend on skewer_game_ui"},
        {"ui/a.cpp", "platform/physics/b.h",
         "skewer_game_ui (ui) does not depend on skewer_physics"},
        // Another platform's back end: held to the layers, not to this build's table.
        {"platform/host/web/a.cpp", "platform/physics/b.h", ""},
        {"platform/host/web/a.cpp", "ui/b.h", "platform never includes a game header"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> faults =
            LayerFaults({{c.file, {{3, c.include}}}}, kLibraries);
        if (*c.fault == '\0') {
            EXPECT_THAT(faults, IsEmpty()) << c.file << " -> " << c.include;
        } else {
            // The fatal assertion protects faults[0] below from an empty vector. It also ends the
            // test, so later cases do not run after a wrong count.
            ASSERT_EQ(faults.size(), 1u) << c.file << " -> " << c.include;
            EXPECT_THAT(faults[0], HasSubstr(std::string(c.file) + ":3: includes " + c.include));
            EXPECT_THAT(faults[0], HasSubstr(c.fault));
        }
    }
}

// Of the eight lines only the third and fourth count. The indented one shows that blanks before
// and after '#' are accepted, as is a trailing comment. "stb_image.h" has no folder, "tests" is
// not a layered folder, and "platformer/x.h" shows that the whole folder name is compared, not a
// prefix.
TEST(LayerRulesTest, OnlyQuotedIncludesOfTheLayeredFoldersCount) {
    const std::vector<Include> found = LayeredIncludes(
        "#pragma once\n"
        "#include <vector>\n"
        "#include \"platform/core/log.h\"\n"
        "  #  include \"combat/spear.h\"  // indented\n"
        "// #include \"ui/panel.h\"\n"
        "#include \"stb_image.h\"\n"
        "#include \"tests/support/fixture.h\"\n"
        "#include \"platformer/x.h\"\n");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].line, 3);
    EXPECT_EQ(found[0].path, "platform/core/log.h");
    EXPECT_EQ(found[1].line, 4);
    EXPECT_EQ(found[1].path, "combat/spear.h");
}

// The second line of the first table has no '|', so it splits into one field instead of three, and
// the error must give its number even though the line before it is valid.
TEST(LayerRulesTest, AMalformedTableLineIsNamed) {
    std::string error;
    EXPECT_FALSE(
        ParseLibraries("skewer_core | platform/core | glm::glm\nskewer_x platform/x\n", error));
    EXPECT_THAT(error, HasSubstr("line 2"));
    // Empty text has no malformed line to name, but is refused all the same for holding no
    // library.
    EXPECT_FALSE(ParseLibraries("", error));
    // The blank middle line is skipped rather than refused. The trailing '|' of the last line
    // supplies the empty third field; without that bar the line would have two fields and fail.
    const auto table = ParseLibraries(
        "skewer_core | platform/core | glm::glm fmt::fmt\n\nskewer_a | a b |\n", error);
    // A fatal check, since the lines below dereference the optional and index the vector.
    ASSERT_TRUE(table);
    ASSERT_EQ(table->size(), 2u);
    EXPECT_THAT((*table)[0].deps, ElementsAre("glm::glm", "fmt::fmt"));
    EXPECT_THAT((*table)[1].folders, ElementsAre("a", "b"));
    EXPECT_THAT((*table)[1].deps, IsEmpty());
}

// The sources as they are, against the libraries this build configured.
TEST(LayerRulesTest, TheSourceTreeKeepsEveryRule) {
    std::ifstream in(SKEWER_LAYERS_TABLE);
    // A table that cannot be opened stops the test here with its path, rather than later as an
    // empty table.
    ASSERT_TRUE(in) << "cannot read " << SKEWER_LAYERS_TABLE;
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const auto libraries = ParseLibraries(text.str(), error);
    ASSERT_TRUE(libraries) << SKEWER_LAYERS_TABLE << ": " << error;
    const std::vector<SourceFile> files = ReadSources(SKEWER_LAYERS_SOURCE, kLayeredFolders);
    // With no files there would be no faults either, and the test would pass without having
    // checked anything.
    ASSERT_FALSE(files.empty());
    // ADD_FAILURE does not end the test, so one run lists all the faults.
    for (const std::string& fault : LayerFaults(files, *libraries)) ADD_FAILURE() << fault;
}

}  // namespace
}  // namespace skewer::layers
