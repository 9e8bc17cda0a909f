// Level warnings: one small level for each thing a designer most probably did not mean, each
// giving exactly the warnings it should; a plain level gives none; the shipped levels give
// none; --check-levels prints them after the faults and --strict makes them count.
#include "content/level_warnings.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content/level_file.h"
#include "level_flow/game_manager.h"
#include "platform/host/desktop/desktop_roots.h"

namespace skewer::content {
namespace {

using nlohmann::json;
using testing::HasSubstr;

// A straight run of 30 units over one platform 8 wide, an ordinary NPC on the way, four
// markers past the end: nothing to warn about.
constexpr const char* kPlainLevel = R"({
  "format": 1,
  "path": { "points": [[0, 0, 0], [0, 0, 30]], "speed": 6 },
  "platforms": [{ "center": [0, -0.5, 20], "size": [8, 1, 50] }],
  "npcs": [{ "position": [0, 0, 12] }],
  "markers": [[0, 0, 34], [0, 0, 36.5], [0, 0, 39], [0, 0, 41.5]]
})";

// Stops short of ASSERT, which cannot be used in a function that returns a value. A text with
// faults fails the test and yields a default level, so the caller can carry on.
LevelDesc Parsed(const std::string& text) {
    const LevelFileResult r = ParseLevel(text, "w.json");
    std::string faults;
    for (const LevelFault& f : r.faults) faults += FormatFault(f) + "\n";
    EXPECT_TRUE(r.level) << faults;
    return r.level.value_or(LevelDesc{});
}

// One expected warning. A reason may be given as several parts when the text between them is not
// worth pinning down. The pointers are kept, not copied, so they must be to string literals.
struct Expected {
    Expected(const char* f, const char* r) : field(f), reason{r} {}
    Expected(const char* f, std::initializer_list<const char*> parts) : field(f), reason(parts) {}
    const char* field;
    std::vector<const char*> reason;  // parts of the reason, in order
};

// One change to the plain level and what it must bring about; an empty list means that no warning
// at all may appear.
struct WarningCase {
    const char* name;
    std::function<void(json&)> edit;
    std::vector<Expected> warnings;  // all of them, in order
};

// Shows the case's name in GoogleTest's messages in place of the struct's bytes.
void PrintTo(const WarningCase& c, std::ostream* os) {
    *os << c.name;
}

// An NPC with its feet at y 0, the top of the plain level's platform. Keys in extra are merged
// over the position, so a caller can add any key or replace that one.
json Npc(float x, float z, json extra = json::object()) {
    json npc = {{"position", {x, 0, z}}};
    npc.update(extra);
    return npc;
}

const json kBig = {{"big", true}};

// Fields count from 0 after the edit: the plain level has one NPC and four markers, so an added
// NPC is npcs[1] and an added marker markers[4].
const WarningCase kCases[] = {
    {"PlainLevel", [](json&) {}, {}},
    // Footing.
    {"MarkerPastTheGround",
     [](json& d) {
         // The platform runs from z -5 to 45, so 47 is 2 past its end.
         d["markers"].push_back({0, 0, 47});
     },
     {{"markers[4]", "not on any platform (z 47 is outside every platform)"}}},
    {"MarkerInsideABox",
     [](json& d) {
         // The box spans z 38 to 40 and y 0 to 1, around the marker at z 39. Its neighbours at
         // 36.5 and 41.5 stay clear.
         d["platforms"].push_back({{"center", {0, 0.5, 39}}, {"size", {2, 1, 2}}});
     },
     {{"markers[2]", "buried inside platforms[1]: its posts stand in the box"}}},
    {"PathOverAGap",
     [](json& d) {
         // The two platforms cover z -5 to 18 and 21 to 45. The reported stretch, 18.1 to 20.9,
         // lies just inside the gap; the NPC and the markers still have ground.
         d["platforms"] = {{{"center", {0, -0.5, 6.5}}, {"size", {8, 1, 23}}},
                           {{"center", {0, -0.5, 33}}, {"size", {8, 1, 24}}}};
     },
     {{"path.points",
       "the path runs over empty space from x 0, z 18.1 to x 0, z 20.9, between "
       "points 0 and 1"}}},
    {"PathAboveTheTop",
     [](json& d) {
         // Lifts the whole path half a unit over a top at y 0, so the warning covers its full
         // length.
         d["path"]["points"] = {{0, 0.5, 0}, {0, 0.5, 30}};
     },
     {{"path.points",
       "the path runs off every platform's top from x 0, z 0 to x 0, z 30, "
       "between points 0 and 1 (feet at y 0.5, but the platform under it has its "
       "top at y 0 (platforms[0]))"}}},
    {"PathThroughABox",
     [](json& d) {
         // Spans z 24 to 26 and rises from y 0 to 2 across the full width, right where the path
         // runs at y 0.
         d["platforms"].push_back({{"center", {0, 1, 25}}, {"size", {8, 2, 2}}});
     },
     {{"path.points", "the path runs inside a box from x 0, z 24"}}},
    {"NpcInsideABox",
     [](json& d) {
         // The box below spans y 0.5 to 1.5, so it begins above the NPC's feet and still counts as
         // burying it. At x 1 to 2 it leaves the path at x 0 clear.
         d["npcs"].push_back(Npc(1.5f, 20));
         d["platforms"].push_back({{"center", {1.5, 1, 20}}, {"size", {1, 1, 1}}});
     },
     {{"npcs[1].position", "buried inside platforms[1]: the NPC stands in the box"}}},
    // Reach.
    {"NpcBesideTheWayThatNeverRuns",
     [](json& d) {
         // Still on the platform, which reaches x 4, but beyond the hero's 2.9. Radius 0 rules out
         // that the NPC closes the distance itself.
         d["npcs"].push_back(Npc(3.2f, 12, {{"detectionRadius", 0}}));
     },
     {{"npcs[1].position",
       "the hero can never reach this NPC: it stands 3.2 units to the right "
       "of the path and the hero reaches 2.9, and it never runs "
       "(detectionRadius 0)"}}},
    {"BigBesideTheWayThatStandsStill",
     [](json& d) {
         // A negative x is the left side. For a big NPC the reach is 3.1, and here it is the speed
         // of 0 that keeps it in place.
         d["npcs"].push_back(Npc(-3.8f, 12, {{"big", true}, {"runningSpeed", 0}}));
     },
     {{"npcs[1].position",
       "the hero can never reach this big NPC: it stands 3.8 units to the "
       "left of the path and the hero reaches 3.1, and it never runs "
       "(runningSpeed 0)"}}},
    // The same NPC with the default radius and speed runs at the hero and meets it.
    {"NpcBesideTheWayThatRunsAtTheHero", [](json& d) { d["npcs"].push_back(Npc(3.2f, 12)); }, {}},
    {"NpcTooFarToCatchUp",
     [](json& d) {
         // Widened to x -10 to 10; on the plain width the NPC at 7.5 would be a fault, and the
         // level would not parse.
         d["platforms"][0]["size"][0] = 20;
         d["npcs"].push_back(Npc(7.5f, 12));
     },
     {{"npcs[1].position",
       "it stands 7.5 units to the right of the path and the hero reaches "
       "2.9, and it cannot run close enough to the passing hero"}}},
    // The throw's way.
    {"NpcInTheMarkerRow",
     [](json& d) {
         // Half a unit past the marker at z 39, which is markers[2]: the message says marker 3,
         // since its text counts from 1 while fields count from 0. The path ends at z 30, hence
         // the first warning too.
         d["npcs"].push_back(Npc(1, 39.5f, {{"detectionRadius", 0}}));
     },
     {{"npcs[1].position",
       "the hero can never reach this NPC: it stands beyond the end of the "
       "path, and it never runs (detectionRadius 0)"},
      {"npcs[1].position",
       "the NPC stands in the marker row, by marker 3: the thrown spear will "
       "meet it (it joins the spear in flight, but the throw still lands "
       "where it was aimed)"}}},
    {"NpcInTheThrowsFlight",
     [](json& d) {
         // Moves the row back to z 40, so that z 36 is past the path's end but ahead of the first
         // marker, in the flight and not in the row.
         d["markers"] = {{0, 0, 40}, {0, 0, 42.5}};
         d["npcs"].push_back(Npc(0, 36, {{"detectionRadius", 0}}));
     },
     {{"npcs[1].position", "beyond the end of the path"},
      {"npcs[1].position",
       "the NPC stands in the throw's flight to marker 1: the thrown spear will meet it (it "
       "joins the spear in flight, but the throw still lands where it was aimed)"}}},
    // Once thrown, the spear is not the hero's: a big NPC in its way changes nothing.
    {"BigInTheThrowsFlightChangesNothing",
     [](json& d) {
         // The same layout as in the case before, with a big NPC: the warning about reach stays
         // and the one about the flight must go.
         d["markers"] = {{0, 0, 40}, {0, 0, 42.5}};
         d["npcs"].push_back(Npc(0, 36, {{"big", true}, {"detectionRadius", 0}}));
     },
     {{"npcs[1].position", "beyond the end of the path"}}},
    // Big NPCs' bodies.
    {"BigWhoseBodyLandsPastTheEnd",
     [](json& d) {
         // The strike is 2.2 units before the NPC, at z 21.8. Adding 13.6 gives 35.4 and adding
         // 19.8 gives 41.6, both past the path's end at 30 but on the ground, which ends at 45.
         d["npcs"].push_back(Npc(0, 24, kBig));
         // A fifth marker, as one ordinary NPC and a group of 4 make 5 bodies; with four markers
         // the marker warning would join in.
         d["markers"] = {{0, 0, 34}, {0, 0, 36.5}, {0, 0, 39}, {0, 0, 41.5}, {0, 0, 44}};
     },
     {{"npcs[1].position",
       {"the struck body of this big NPC lands past the end of the path at x 0, z 35.4, 13.6 "
        "units ahead of the strike at x 0, z 21.8, where 2 in 10 bodies land: its group stands "
        "where the hero never runs",
        "; past the end of the path at x 0, z 41.6, 19.8 units ahead"}}}},
    {"OnlyABigOneAndItsBodyFallsOff",
     [](json& d) {
         d["path"]["points"] = {{0, 0, 0}, {0, 0, 16}};
         // Ground at z -5 to 18 and 30 to 45. From the strike at z 7.8 the body comes down at 21.4
         // or 27.6, both in the gap.
         d["platforms"] = {{{"center", {0, -0.5, 6.5}}, {"size", {8, 1, 23}}},
                           {{"center", {0, -0.5, 37.5}}, {"size", {8, 1, 15}}}};
         // Replaces the ordinary NPC, so a group from this one's body would be the sole way to
         // gain bodies; that is why the second warning follows from the first.
         d["npcs"] = {Npc(0, 10, kBig)};
         // Placed on the far platform, so that the markers give no warning of their own.
         d["markers"] = {{0, 0, 31}, {0, 0, 33.5}};
     },
     {{"npcs[0].position",
       {"the struck body of this big NPC lands off the ground at x 0, z 21.4, 13.6 units ahead of "
        "the strike at x 0, z 7.8, where 2 in 10 bodies land: it falls off the level and no "
        "group appears",
        "; off the ground at x 0, z 27.6, 19.8 units ahead"}},
      {"npcs",
       "the level cannot be won: no NPC the hero can take and no big one whose body "
       "gives a group (1 NPC in all), and a throw with no body loses"}}},
    // Bodies and markers.
    {"FewerMarkersThanBodies",
     [](json& d) { d["npcs"].push_back(Npc(0, 4, kBig)); },
     {{"markers",
       "4 markers for up to 5 bodies (1 ordinary NPC the hero can take and 1 group of 4 from "
       "big NPCs whose bodies land on a platform): a throw with more than 4 bodies lands on "
       "marker 4 all the same"}}},
    {"NoNpcAtAll",
     [](json& d) { d["npcs"] = json::array(); },
     {{"npcs", "the level cannot be won"}}},
};

class LevelWarningTest : public testing::TestWithParam<WarningCase> {};

TEST_P(LevelWarningTest, GivesExactlyTheWarningsOfItsCase) {
    // Each case starts from its own copy of the plain level.
    json doc = json::parse(kPlainLevel);
    GetParam().edit(doc);
    const LevelDesc level = Parsed(doc.dump());
    const std::vector<LevelWarning> warnings = FindLevelWarnings(level);
    // All the warnings as lines, shown with whichever check fails.
    std::string all;
    for (const LevelWarning& w : warnings) all += FormatWarning("w.json", w) + "\n";
    const std::vector<Expected>& expected = GetParam().warnings;
    // An ASSERT, since the loop indexes both lists by the same counter. It also makes an
    // unexpected extra warning a failure.
    ASSERT_EQ(warnings.size(), expected.size()) << all;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(warnings[i].field, expected[i].field) << all;
        size_t from = 0;
        for (const char* part : expected[i].reason) {
            const size_t at = warnings[i].reason.find(part, from);
            EXPECT_NE(at, std::string::npos) << "no \"" << part << "\" in\n" << all;
            // The next part is searched from where this one began, so parts given out of order are
            // not found.
            if (at != std::string::npos) from = at;
        }
        // Warnings on the bare npcs field speak of the level as a whole and need not mark a spot.
        if (warnings[i].field != "npcs") {
            EXPECT_FALSE(warnings[i].places.empty()) << "a warning about a place marks it\n" << all;
        }
    }
}

// Case names become test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, LevelWarningTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A level makes at most GameManager::kMaxEnemyGroups groups: a level with more big NPCs is
// warned about, and the forecast counts no group past the bound.
TEST(LevelWarningsTest, MoreBigNpcsThanGroupsALevelMakesAreWarnedAbout) {
    // Read from the game's own constant, so the test follows when the bound changes.
    constexpr int kBound = GameManager::kMaxEnemyGroups;
    const std::string said = fmt::format(
        "{} big NPCs, but a level makes at most {} groups: the bodies of the others shrink away "
        "alone, without a group",
        kBound + 1, kBound);
    // Tries both sides of the limit: exactly the bound must pass in silence, one more must warn.
    for (const int big : {kBound, kBound + 1}) {
        SCOPED_TRACE(big);
        json doc = json::parse(kPlainLevel);
        // Sets the big NPCs one unit apart along z from 2 on, in turn left and right of the path,
        // all on the platform.
        for (int i = 0; i < big; ++i)
            doc["npcs"].push_back(Npc(i % 2 == 0 ? -1.0f : 1.0f, 2 + i, kBig));
        const LevelDesc level = Parsed(doc.dump());
        std::vector<std::string> bound;
        // Such a crowded level may well give other warnings; this keeps the one under test.
        for (const LevelWarning& w : FindLevelWarnings(level))
            if (w.reason.find("a level makes at most") != std::string::npos)
                bound.push_back(w.field + ": " + w.reason);
        if (big > kBound)
            EXPECT_THAT(bound, testing::ElementsAre("npcs: " + said));
        else
            EXPECT_THAT(bound, testing::IsEmpty());
        // Holds in both rounds, so the NPC past the bound must not raise the forecast.
        EXPECT_LE(ForecastLevel(level).groups, kBound);
    }
    EXPECT_THAT(LevelWarningChecks(),
                testing::Contains("no more big NPCs than groups a level makes"));
}

TEST(LevelWarningsTest, ALineNamesFileFieldAndReason) {
    EXPECT_EQ(FormatWarning("03-x.json", {"markers[2]", "not on any platform (...)", {}}),
              "03-x.json: warning: markers[2]: not on any platform (...)");
    // With no field, its colon goes too, and the reason follows the word warning directly.
    EXPECT_EQ(FormatWarning("03-x.json", {"", "odd", {}}), "03-x.json: warning: odd");
}

TEST(LevelWarningsTest, TheShippedLevelsGiveNone) {
    const LevelFolderResult shipped = LoadLevelFolder(DesktopLevelFolder());
    // A level with faults would not be in the list and its warnings would go unseen, so the folder
    // must load whole first.
    ASSERT_TRUE(shipped.faults.empty());
    for (const LevelDesc& level : shipped.levels)
        for (const LevelWarning& w : FindLevelWarnings(level))
            ADD_FAILURE() << FormatWarning(level.file, w);
}

}  // namespace
}  // namespace skewer::content
