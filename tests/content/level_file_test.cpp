// Level files: a valid file becomes the LevelDesc it describes; every fault of a broken file is
// reported with file, field and reason; folders load their valid levels in file-name order; the
// shipped levels pass.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fmt/format.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "content/level_file.h"
#include "content/level_warnings.h"
#include "platform/files/temp_folder.h"
#include "platform/host/desktop/desktop_roots.h"

namespace skewer::content {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::ElementsAre;
using testing::HasSubstr;

// Every key of the format, none at its default.
constexpr const char* kFullLevel = R"({
  "format": 1,
  "path": { "points": [[0, 0, 0], [0.5, 0, 20], [0, 0, 40]], "speed": 5.5 },
  "platforms": [
    { "center": [0, -0.5, 25], "size": [8, 1, 60] },
    { "center": [0, 0.5, 60], "size": [4, 1, 10] }
  ],
  "npcs": [
    { "position": [1, 0, 10], "facing": 170, "big": false },
    { "position": [-1, 0, 20], "facing": 180, "big": true, "detectionRadius": 9,
      "runningSpeed": 5 },
    { "position": [0, 1, 58], "facing": -90 }
  ],
  "markers": [[0, 1, 57], [0, 1, 59.5]],
  "player": { "clampX": 1.5, "showSloMo": true, "offsetIncreaseOnNpcCapture": [0, 0.5, -0.3] },
  "spear": { "startOffset": 0.4, "incrementInScaleOnPikcup": [0, 0.2, 0] },
  "cameras": {
    "run": { "offset": [0, 7, -9], "lookOffset": [0, 2, 0] },
    "throw": { "offset": [1, 4, -6], "lookOffset": [0, 0.5, 0] }
  }
})";

// Only the required keys.
constexpr const char* kMinimalLevel = R"({
  "format": 1,
  "path": { "points": [[0, 0, 0], [0, 0, 30]], "speed": 6 },
  "platforms": [{ "center": [0, -0.5, 20], "size": [8, 1, 50] }],
  "npcs": [{ "position": [0, 0, 10] }],
  "markers": [[0, 0, 34]]
})";

// A folder of level files for one test.
struct LevelFolder : TempFolder {
    // Tests assert that path() is not empty before they write: joined to an empty path, a bare
    // file name would land in the working directory.
    LevelFolder() : TempFolder("skewer-levels") {}
    // Writes the bytes as given, in binary mode, so that line breaks and control bytes reach the
    // loader unchanged. A second call with the same name replaces the file.
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(path() / name, std::ios::binary) << text;
    }
};

// Turns faults into the lines a user would read, in the order reported, for whole-line comparison
// and as the message of a failed assertion.
std::vector<std::string> Lines(const std::vector<LevelFault>& faults) {
    std::vector<std::string> lines;
    for (const LevelFault& f : faults) lines.push_back(FormatFault(f));
    return lines;
}

TEST(LevelFileTest, FullFileBecomesTheLevelItDescribes) {
    // The name is just a label here, since the text comes from the constant; it comes back in
    // level.file and in faults.
    const LevelFileResult r = ParseLevel(kFullLevel, "07-full.json");
    // An ASSERT, because the dereference below is undefined on an empty result; the message then
    // lists the faults that stopped the parse.
    ASSERT_TRUE(r.level) << testing::PrintToString(Lines(r.faults));
    EXPECT_TRUE(r.faults.empty());
    const LevelDesc& l = *r.level;
    EXPECT_EQ(l.file, "07-full.json");
    // The file's first path point is 0, 0, 0, so positions relative to it equal the numbers
    // written in the file.
    EXPECT_THAT(l.pathPoints, ElementsAre(Vec3(0, 0, 0), Vec3(0.5f, 0, 20), Vec3(0, 0, 40)));
    EXPECT_FLOAT_EQ(l.pathSpeed, 5.5f);
    ASSERT_EQ(l.platforms.size(), 2u);
    EXPECT_EQ(l.platforms[1].center, Vec3(0, 0.5f, 60));
    EXPECT_EQ(l.platforms[1].size, Vec3(4, 1, 10));
    ASSERT_EQ(l.npcs.size(), 3u);
    EXPECT_EQ(l.npcs[0].position, Vec3(1, 0, 10));
    EXPECT_FLOAT_EQ(l.npcs[0].facing, 170);
    EXPECT_FALSE(l.npcs[0].big);
    // An omitted radius stays unset instead of becoming a number, so that it can be told from a
    // radius of 0.
    EXPECT_FALSE(l.npcs[0].detectionRadius);
    EXPECT_TRUE(l.npcs[1].big);
    EXPECT_EQ(l.npcs[1].detectionRadius, 9.0f);
    EXPECT_EQ(l.npcs[1].runningSpeed, 5.0f);
    // A negative angle is kept as written, not turned into 270.
    EXPECT_FLOAT_EQ(l.npcs[2].facing, -90);
    EXPECT_THAT(l.markers, ElementsAre(Vec3(0, 1, 57), Vec3(0, 1, 59.5f)));
    EXPECT_FLOAT_EQ(l.clampX, 1.5f);
    EXPECT_TRUE(l.showSloMo);
    EXPECT_EQ(l.offsetIncreaseOnNpcCapture, Vec3(0, 0.5f, -0.3f));
    EXPECT_FLOAT_EQ(l.spearStartOffset, 0.4f);
    EXPECT_EQ(l.spearIncrementInScaleOnPikcup, Vec3(0, 0.2f, 0));
    EXPECT_EQ(l.runCamera.offset, Vec3(0, 7, -9));
    EXPECT_EQ(l.runCamera.lookOffset, Vec3(0, 2, 0));
    EXPECT_EQ(l.throwCamera.offset, Vec3(1, 4, -6));
    EXPECT_EQ(l.throwCamera.lookOffset, Vec3(0, 0.5f, 0));
}

// Positions are the level's own, from its first path point, worked out before rounding to
// floats: a level moved anywhere on the map gives the very same numbers. Messages still speak
// of the file's coordinates.
TEST(LevelFileTest, PositionsAreRelativeToTheFirstPathPointWhereverTheLevelSits) {
    // The yardstick for both shifts: the constant unmoved, whose origin is zero.
    const LevelDesc at0 = *ParseLevel(kFullLevel, "a.json").level;
    EXPECT_EQ(at0.origin, glm::dvec3(0));
    // The second shift has a fraction that binary cannot hold. Near 3000, floats lie about 0.00024
    // apart, so rounding before the subtraction would spoil small offsets. In doubles, x 0.5
    // becomes -2999.4, and taking off -2999.9 gives 0.5 again to within far less than a float's
    // step.
    for (const glm::dvec3 shift : {glm::dvec3(0, 0, 700), glm::dvec3(-2999.9, 12.25, 9000)}) {
        // Parsed afresh for each shift, so that the second shift is not added on top of the first.
        json moved = json::parse(kFullLevel);
        // Adds the shift in place, in doubles. Just the positions go through it: sizes, facings
        // and camera offsets do not depend on where the level sits.
        auto move = [&shift](json& p) {
            for (int i = 0; i < 3; ++i) p[i] = p[i].get<double>() + shift[i];
        };
        for (json& p : moved["path"]["points"]) move(p);
        for (json& p : moved["platforms"]) move(p["center"]);
        for (json& n : moved["npcs"]) move(n["position"]);
        for (json& p : moved["markers"]) move(p);
        // dump() writes a double with enough digits to read back as the same value, which lets the
        // origin below be compared exactly.
        const LevelFileResult r = ParseLevel(moved.dump(), "a.json");
        ASSERT_TRUE(r.level) << testing::PrintToString(Lines(r.faults));
        const LevelDesc& l = *r.level;
        EXPECT_EQ(l.origin, shift);
        // Compared without tolerance: one differing bit in a coordinate fails the test.
        EXPECT_EQ(l.pathPoints, at0.pathPoints);
        ASSERT_EQ(l.platforms.size(), at0.platforms.size());
        for (size_t i = 0; i < l.platforms.size(); ++i)
            EXPECT_EQ(l.platforms[i].center, at0.platforms[i].center) << i;
        ASSERT_EQ(l.npcs.size(), at0.npcs.size());
        for (size_t i = 0; i < l.npcs.size(); ++i)
            EXPECT_EQ(l.npcs[i].position, at0.npcs[i].position) << i;
        EXPECT_EQ(l.markers, at0.markers);

        // The platforms reach at most 4 units to the side of the path's start, so 7.5 is outside
        // both. With the second shift the message must say x -2992.4, the file's number, and not
        // the relative 7.5.
        moved["npcs"][0]["position"][0] = shift.x + 7.5;  // off the platform's side
        EXPECT_THAT(Lines(ParseLevel(moved.dump(), "a.json").faults),
                    ElementsAre(HasSubstr(fmt::format("x {} is outside every platform",
                                                      static_cast<float>(shift.x + 7.5)))));
    }
}

// An NPC's feet may stand exactly on a platform's edge ("edges included"), also where the
// edge is not a number a float holds exactly; a hair past the edge is off the platform.
TEST(LevelFileTest, AnNpcOnAPlatformsEdgeStandsOnIt) {
    struct Case {
        float centerX, width;  // the platform's
        float x;               // the NPC's feet
        bool stands;
    };
    // A platform 0.2 wide around 0.3 runs from 0.2 to 0.4, and none of these numbers is exact in
    // binary, so a plain comparison could miss by a rounding error. The last two cases, 0.01 past
    // the edge, keep any tolerance small.
    const Case cases[] = {
        {0, 8, 4, true},          {0, 8, -4, true},     {0.3f, 0.2f, 0.4f, true},
        {0.3f, 0.2f, 0.2f, true}, {0, 8, 4.01f, false}, {0.3f, 0.2f, 0.41f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "x " << c.x << " on " << c.centerX << " +- " << c.width / 2);
        // A fresh copy for each case, so that one platform is added at a time and not one on top
        // of another.
        json level = json::parse(kMinimalLevel);
        // Beyond the first platform's end, so that only this one can hold the NPC.
        level["platforms"].push_back(
            {{"center", {c.centerX, -0.5, 60}}, {"size", {c.width, 1, 2}}});
        // The outer braces make the list and the next ones the single NPC object. Feet at y 0
        // match the new platform's top, -0.5 + 0.5, which leaves x as the one thing judged.
        level["npcs"] = {{{"position", {c.x, 0, 60}}}};
        const LevelFileResult r = ParseLevel(level.dump(), "edge.json");
        // The fault list is printed in either direction of failure; it is empty when an NPC past
        // the edge was wrongly accepted.
        EXPECT_EQ(r.level.has_value(), c.stands) << testing::PrintToString(Lines(r.faults));
    }
}

TEST(LevelFileTest, OmittedOptionalKeysTakeTheDefaults) {
    const LevelFileResult r = ParseLevel(kMinimalLevel, "m.json");
    ASSERT_TRUE(r.level) << testing::PrintToString(Lines(r.faults));
    const LevelDesc& l = *r.level;
    // The expected values come from default-built structs, not from numbers repeated here, so a
    // changed default needs no change in this test. What is checked is that the parser leaves them
    // alone.
    const LevelDesc d;
    const NpcDesc npc;
    EXPECT_FLOAT_EQ(l.npcs[0].facing, npc.facing);
    EXPECT_EQ(l.npcs[0].big, npc.big);
    EXPECT_FALSE(l.npcs[0].detectionRadius);
    EXPECT_FALSE(l.npcs[0].runningSpeed);
    EXPECT_FLOAT_EQ(l.clampX, d.clampX);
    EXPECT_EQ(l.showSloMo, d.showSloMo);
    EXPECT_EQ(l.offsetIncreaseOnNpcCapture, d.offsetIncreaseOnNpcCapture);
    EXPECT_FLOAT_EQ(l.spearStartOffset, d.spearStartOffset);
    EXPECT_EQ(l.spearIncrementInScaleOnPikcup, d.spearIncrementInScaleOnPikcup);
    EXPECT_EQ(l.runCamera.offset, d.runCamera.offset);
    EXPECT_EQ(l.runCamera.lookOffset, d.runCamera.lookOffset);
    EXPECT_EQ(l.throwCamera.offset, d.throwCamera.offset);
    EXPECT_EQ(l.throwCamera.lookOffset, d.throwCamera.lookOffset);
}

// One fault put into the full level, and the one fault it must give.
struct BrokenCase {
    const char* name;
    // A function and not a string, so that a text is built when its test runs; the table itself
    // does not hold the 2 MiB one.
    std::function<std::string()> text;
    // The exact path of the key, with list indices from 0. Empty when the fault belongs to the
    // file as a whole, such as text that is not JSON.
    const char* field;
    const char* reason;  // part of the reason
};

// GoogleTest finds this by its name and argument type. Without it a failing case would be shown as
// the raw bytes of the struct.
void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}

// For faults that a well-formed document can hold: parses the full level, edits it and writes it
// out again. The output is laid out anew with sorted keys, so a case that checks a line and column
// must not use this. The edit is captured by value because the returned function outlives the
// call.
std::function<std::string()> Edited(std::function<void(json&)> edit) {
    return [edit] {
        json doc = json::parse(kFullLevel);
        edit(doc);
        return doc.dump(2);
    };
}

// For faults that a parsed document cannot hold, such as a key given twice, 1e999 or a comment.
// Changes the first match in the raw text and leaves every other line where it was, so line
// numbers can be checked.
std::function<std::string()> Replaced(std::string from, std::string to) {
    return [from, to] {
        std::string text = kFullLevel;
        const size_t at = text.find(from);
        // When the searched text is no longer in the level, the level comes back whole, parses
        // without a fault, and the case fails instead of passing on nothing.
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
}

// Holds no state; it exists to tie the test below to the table of cases.
class BrokenLevelTest : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenLevelTest, GivesOneFaultNamingFileAndField) {
    const BrokenCase& c = GetParam();
    const LevelFileResult r = ParseLevel(c.text(), "03-big-ones.json");
    EXPECT_FALSE(r.level);
    // Exactly one: a fault must not drag further complaints behind it. An ASSERT, since the lines
    // below index the list.
    ASSERT_EQ(r.faults.size(), 1u) << testing::PrintToString(Lines(r.faults));
    EXPECT_EQ(r.faults[0].file, "03-big-ones.json");
    EXPECT_EQ(r.faults[0].field, c.field);
    EXPECT_THAT(r.faults[0].reason, HasSubstr(c.reason));
}

const BrokenCase kBrokenCases[] = {
    {"NotJson", [] { return std::string("{\n  \"format\": 1,\n  \"path\": }"); }, "",
     "not valid JSON at line 3, column 11"},
    {"NulByte", [] { return std::string(kFullLevel) + "\n" + std::string(1, '\0') + "junk"; }, "",
     "not valid JSON at line 22, column 1: a NUL byte"},
    {"TooLarge", [] { return std::string(kFullLevel) + std::string(size_t{2} << 20, ' '); }, "",
     "the file is larger than"},
    {"EmptyFile", [] { return std::string(" \n"); }, "", "the file is empty"},
    {"NotAnObject", [] { return std::string("[1, 2]"); }, "", "expected a JSON object"},
    {"KeyGivenTwice", Replaced(R"("facing": 170,)", R"("facing": 170, "facing": 160,)"),
     "npcs[0].facing", "given twice"},
    {"MissingMarkers", Edited([](json& d) { d.erase("markers"); }), "markers",
     "required key is missing"},
    {"MissingNpcPosition", Edited([](json& d) { d["npcs"][2].erase("position"); }),
     "npcs[2].position", "required key is missing"},
    {"SpeedIsText", Edited([](json& d) { d["path"]["speed"] = "fast"; }), "path.speed",
     "expected a number, found the string \"fast\""},
    {"NaNAsString", Edited([](json& d) { d["npcs"][1]["position"][1] = "NaN"; }),
     "npcs[1].position[1]", "expected a number, found the string \"NaN\""},
    {"InfiniteNumber", Replaced("\"speed\": 5.5", "\"speed\": 1e999"), "path.speed",
     "not a finite number"},
    {"BigIsNumber", Edited([](json& d) { d["npcs"][0]["big"] = 1; }), "npcs[0].big",
     "expected true or false, found the number 1"},
    {"VectorOfTwo", Edited([](json& d) {
         // Both items are good numbers, so the fault is laid on the whole list and not on an item
         // that is not there.
         d["platforms"][0]["size"] = {8, 1};
     }),
     "platforms[0].size", "found 2 items"},
    {"OnePathPoint", Edited([](json& d) {
         // The outer braces are the list and the inner ones its single point, so the list is well
         // formed and fails on its count alone.
         d["path"]["points"] = {{0, 0, 0}};
     }),
     "path.points", "needs at least 2 points, found 1"},
    {"PathWithoutLength", Edited([](json& d) {
         // Two points satisfy the count, but they are 0.2 apart, less than the 1 unit asked for.
         d["path"]["points"] = {{0, 0, 5}, {0, 0, 5.2}};
     }),
     "path.points", "must be at least 1 unit long"},
    {"NoMarker", Edited([](json& d) { d["markers"] = json::array(); }), "markers",
     "needs at least 1 marker; the list is empty"},
    {"NoPlatform", Edited([](json& d) { d["platforms"] = json::array(); }), "platforms",
     "needs at least 1 platform"},
    {"NpcBesideEveryPlatform", Edited([](json& d) { d["npcs"][1]["position"][0] = -7.5; }),
     "npcs[1].position", "not on any platform (x -7.5 is outside every platform)"},
    {"NpcBeyondEveryPlatform", Edited([](json& d) { d["npcs"][1]["position"][2] = 80; }),
     "npcs[1].position", "not on any platform (z 80 is outside every platform)"},
    {"NpcInTheAir", Edited([](json& d) { d["npcs"][0]["position"][1] = 1.2; }), "npcs[0].position",
     "feet at y 1.2, but the platform under it has its top at y 0"},
    {"NpcInTheGapBetweenFootprints", Edited([](json& d) {
         // Platform 1 now covers x 4 to 8 and z 55 to 65, while platform 0 covers x -4 to 4 and z
         // -5 to 55. The markers stay behind at x 0, off the platform, which is no fault in
         // ParseLevel.
         d["platforms"][1]["center"][0] = 6;
         // Moved along with its platform; left at x 0 it would add a second fault.
         d["npcs"][2]["position"][0] = 6;
         // x 6 fits platform 1 and z 30 fits platform 0, but no single platform holds both.
         // Neither number is wrong by itself, so the reason has to name the two together.
         d["npcs"][0]["position"] = {6, 0, 30};
     }),
     "npcs[0].position", "x 6, z 30 lies outside every platform"},
    {"UnknownTopKey", Edited([](json& d) { d["music"] = "loud"; }), "music", "unknown key"},
    // A key is cut like a value, so that a line stays short.
    {"LongKeyIsCut", Edited([](json& d) { d[std::string(500000, 'k')] = 1; }),
     "[\""
     "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk"
     "...\"]",
     "unknown key"},
    {"UnknownNestedKey", Edited([](json& d) { d["cameras"]["run"]["fov"] = 40; }),
     "cameras.run.fov", "unknown key (known keys here: offset, lookOffset)"},
    {"ClampXOutOfRange", Edited([](json& d) { d["player"]["clampX"] = 25; }), "player.clampX",
     "25 is out of range (must be from 0 to 20)"},
    {"ZeroPlatformHeight", Edited([](json& d) { d["platforms"][1]["size"][1] = 0; }),
     "platforms[1].size[1]", "0 is out of range (must be from 0.01 to 10000)"},
    // Numbers are judged as the game uses them, as floats: these are more than 0 as doubles and
    // 0 as floats (a hero that never gets anywhere, a box of no size).
    {"SpeedZeroAsAFloat", Replaced("\"speed\": 5.5", "\"speed\": 1e-320"), "path.speed",
     "1e-320 is out of range (must be from 0.5 to 100)"},
    {"PlatformWidthZeroAsAFloat", Edited([](json& d) { d["platforms"][0]["size"][0] = 1e-320; }),
     "platforms[0].size[0]", "is out of range (must be from 0.01 to 10000)"},
    {"PlatformHeightZeroAsAFloat", Edited([](json& d) { d["platforms"][0]["size"][1] = 1e-46; }),
     "platforms[0].size[1]", "is out of range (must be from 0.01 to 10000)"},
    {"PlatformLengthZeroAsAFloat", Edited([](json& d) { d["platforms"][1]["size"][2] = 4.9e-324; }),
     "platforms[1].size[2]", "is out of range (must be from 0.01 to 10000)"},
    // A level ends in reasonable time: the hero walks at 0.5 units/s at least, and the run
    // along the path takes 10 minutes at most.
    {"SpeedTooSlow", Replaced("\"speed\": 5.5", "\"speed\": 0.4"), "path.speed",
     "0.4 is out of range (must be from 0.5 to 100)"},
    {"RunTooLong", Edited([](json& d) {
         // 350 units over two stretches of 20 and 330; the length must be summed along the path.
         d["path"]["points"] = {{0, 0, 0}, {0, 0, 20}, {0, 0, 350}};
         // The slowest speed the range allows, so the range check passes and the time check has to
         // catch it: 350 / 0.5 = 700 s.
         d["path"]["speed"] = 0.5;
     }),
     "path.speed",
     "at 0.5 units/s the path of 350 units takes 700 s; a level's run takes at most 600 s"},
    {"HugeCoordinate", Edited([](json& d) { d["markers"][0][2] = 1e300; }), "markers[0][2]",
     "out of range"},
    // A broken platform leaves the NPCs on it unjudged rather than blamed.
    {"BrokenPlatformBlamesNoNpc", Edited([](json& d) { d["platforms"][1]["center"] = "top"; }),
     "platforms[1].center", "expected [x, y, z]"},
    {"FormatIsText", Edited([](json& d) { d["format"] = "1"; }), "format",
     "expected the format version (an integer)"},
    {"MissingFormat", Edited([](json& d) { d.erase("format"); }), "format",
     "required key is missing"},
    // Unknown keys close to a known one say which one was probably meant.
    {"MisspeltKey", Replaced(R"("runningSpeed": 5)", R"("runingSpeed": 5)"), "npcs[1].runingSpeed",
     "unknown key: did you mean \"runningSpeed\"? (known keys here: position, facing, big, "
     "detectionRadius, runningSpeed)"},
    {"KeyInOtherCase", Replaced(R"("facing": 170)", R"("Facing": 170)"), "npcs[0].Facing",
     "did you mean \"facing\"?"},
    {"SwappedLetters", Replaced(R"("clampX")", R"("calmpX")"), "player.calmpX",
     "did you mean \"clampX\"?"},
    // The commonest JSON slips are named where they are.
    {"TrailingCommaInObject", [] { return std::string("{\n  \"format\": 1,\n}"); }, "",
     "not valid JSON at line 2, column 14: a comma after the last item (JSON allows no comma "
     "before '}': remove it)"},
    {"TrailingCommaInArray", Replaced("[0, 1, 59.5]]", "[0, 1, 59.5],\n  ]"), "",
     "a comma after the last item (JSON allows no comma before ']': remove it)"},
    {"LineComment", Replaced(R"("format": 1,)", R"("format": 1, // version)"), "",
     "not valid JSON at line 2, column 16: a comment (JSON has no comments"},
    {"BlockComment", Replaced(R"("big": false)", R"("big": /* not yet */ true)"), "",
     "a comment (JSON has no comments"},
    {"NaNWritten", Replaced(R"("facing": 170)", R"("facing": NaN)"), "",
     "NaN and Infinity are not JSON numbers"},
    {"MinusInfinityWritten", Replaced(R"("facing": 170)", R"("facing": -Infinity)"), "",
     "NaN and Infinity are not JSON numbers"},
    // Several platforms under a foot, none at its height: each is named with its top.
    {"NpcBetweenTwoPlatformTops", Edited([](json& d) {
         // Becomes platforms[2], with its top at 1 + 1 / 2 = 1.5, over x -2 to 2 and z 8 to 12.
         // The first NPC, at x 1, z 10, is thus over this one and platforms[0].
         d["platforms"].push_back({{"center", {0, 1, 10}}, {"size", {4, 1, 4}}});
         // Between the tops at 0 and 1.5 and on neither of them.
         d["npcs"][0]["position"][1] = 0.8;
     }),
     "npcs[0].position",
     "not on any platform (feet at y 0.8, but the 2 platforms under it have their tops at y 0 "
     "(platforms[0]) and y 1.5 (platforms[2]))"},
    {"BothSpellingsOfTheRodGrowth",
     Replaced(R"("incrementInScaleOnPikcup": [0, 0.2, 0])",
              R"("incrementInScaleOnPikcup": [0, 0.2, 0],
                                                "incrementInScaleOnPickup": [0, 0.2, 0])"),
     "spear.incrementInScaleOnPikcup",
     "the old spelling of incrementInScaleOnPickup, which is given too; keep one of them"},
    // Another version's keys mean nothing here: only the version is reported.
    {"UnknownFormatVersion", Edited([](json& d) {
         // An integer, unlike the text in FormatIsText, so it passes the type check and is refused
         // for its value.
         d["format"] = 2;
         // Under version 1 this would be an unknown key, and so a second fault.
         d["paths"] = 3;
     }),
     "format", "unknown format version 2 (this game reads version 1)"},
};

// The case's name becomes the end of the test's name, so names in the table must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Faults, BrokenLevelTest, testing::ValuesIn(kBrokenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Puts one fault into each of five parts of the file. The parser must go on after a bad value, so
// that a designer sees the whole list in one run.
TEST(LevelFileTest, ReportsEveryFaultOfAFile) {
    json doc = json::parse(kFullLevel);
    doc["path"]["speed"] = "fast";
    // Appended after three NPCs, so it is npcs[3]. z 30 is over the first platform, which leaves x
    // as the reason.
    doc["npcs"].push_back({{"position", {-7.5, 0, 30}}});
    // Too far from the known spear keys for a suggestion, so the line lists them without "did you
    // mean".
    doc["spear"]["lenght"] = 2;
    // nullptr becomes a JSON null, which counts as a wrong type and not as an omitted number.
    doc["markers"][1][0] = nullptr;
    doc["cameras"]["throw"]["offset"] = {0, 500, 0};
    const LevelFileResult r = ParseLevel(doc.dump(), "03-big-ones.json");
    EXPECT_FALSE(r.level);
    // Compared without regard to order: the test asks for these five lines and no others, in
    // whatever sequence the parser finds them.
    EXPECT_THAT(
        Lines(r.faults),
        testing::UnorderedElementsAre(
            "03-big-ones.json: path.speed: expected a number, found the string \"fast\"",
            "03-big-ones.json: npcs[3].position: not on any platform (x -7.5 is outside every "
            "platform)",
            "03-big-ones.json: markers[1][0]: expected a number, found null",
            "03-big-ones.json: spear.lenght: unknown key (known keys here: startOffset, "
            "incrementInScaleOnPickup, incrementInScaleOnPikcup)",
            "03-big-ones.json: cameras.throw.offset[1]: 500 is out of range (must be from -100 "
            "to 100)"));
}

// Both spellings fill the same field, which carries the old one. Giving the two together is the
// fault BothSpellingsOfTheRodGrowth checks.
TEST(LevelFileTest, TheRodGrowthKeyIsReadInBothSpellings) {
    for (const char* key : {"incrementInScaleOnPickup", "incrementInScaleOnPikcup"}) {
        json doc = json::parse(kMinimalLevel);
        doc["spear"] = {{key, {0.1, 0.2, 0.3}}};
        const LevelFileResult r = ParseLevel(doc.dump(), "m.json");
        ASSERT_TRUE(r.level) << key << testing::PrintToString(Lines(r.faults));
        EXPECT_EQ(r.level->spearIncrementInScaleOnPikcup, Vec3(0.1f, 0.2f, 0.3f)) << key;
    }
}

TEST(LevelFileTest, HostileInputGivesFaultsNotCrashes) {
    // Nesting this deep can exhaust the stack of a parser that calls itself once per bracket.
    const std::string deep(200000, '[');
    // The same depth behind a sound beginning, so that the nesting is met inside a known key.
    const std::string deepInside = R"({"format": 1, "npcs": [)" + deep;
    std::string manyKeys = "{";
    // Each pair ends in a comma, and the format key added after the loop closes the list properly.
    // The text is valid JSON, then, and its faults are unknown and absent keys.
    for (int i = 0; i < 5000; ++i) manyKeys += "\"k" + std::to_string(i) + "\": 0,";
    manyKeys += "\"format\": 1}";
    // The NUL text needs its length given, or the string would end at the first NUL and be empty.
    // The two long integers lie just outside 64 bits: 2^64, and one below the least signed value.
    // The bytes ff and fe cannot occur in UTF-8, and c3 must be followed by a continuation byte,
    // which the letter i is not.
    const std::string inputs[] = {
        deep,
        deepInside,
        std::string("\0\0\0", 3),
        "{\"format\": 1, \"path\": \"\xff\xfe\"}",
        R"({"format": 1e400, "path": {"points": [[1e400, -1e400, 0]], "speed": -1e400}})",
        R"({"format": 18446744073709551616, "path": 0})",
        R"({"format": -9223372036854775809})",
        R"({"format": 1, "path": [], "platforms": {}, "npcs": "x", "markers": 7,
            "player": [], "spear": null, "cameras": true})",
        R"({"format": 1, "path": {"points": [null, [], {}, "a", [1, 2, 3, 4]], "speed": {}}})",
        R"({"format": 1, "npcs": [1, null, [], {"position": {"x": 1}}]})",
        manyKeys,
        R"({"format": 1} trailing)",
        "{\"bad\nkey\": 1, \"format\": 1}",
        "{\"format\": 1, \"fac\xc3ing\": 1}",
    };
    for (const std::string& text : inputs) {
        const LevelFileResult r = ParseLevel(text, "x.json");
        EXPECT_FALSE(r.level) << text.substr(0, 80);
        // Without this, an empty list would skip the checks in the loop below and pass. The cut to
        // 80 characters keeps the 200000 brackets out of the message.
        ASSERT_FALSE(r.faults.empty()) << text.substr(0, 80);
        for (const std::string& line : Lines(r.faults)) {
            EXPECT_THAT(line, testing::StartsWith("x.json: "));
            // One fault is one line, even when the key it names contains a line break.
            EXPECT_EQ(line.find('\n'), std::string::npos) << line;
            // Printable text even where the input was not: dump() throws on bytes that are
            // not well-formed UTF-8.
            EXPECT_NO_THROW(json(line).dump()) << line;
        }
    }
}

TEST(LevelFileTest, FolderLoadsItsValidLevelsInFileNameOrderAndReportsTheRest) {
    LevelFolder folder;
    ASSERT_FALSE(folder.path().empty());
    // Written before the file that must come first, so that creation order cannot pass for name
    // order.
    folder.Write("10-later.json", kMinimalLevel);
    folder.Write("02-sooner.json", kFullLevel);
    folder.Write("05-bad.json", R"({"format": 1, "path": 3})");
    // Hidden files and files with another ending are passed over without a word; neither may
    // appear among the faults below.
    folder.Write(".05-editor-copy.json", "not a level");
    folder.Write("notes.txt", "not a level either");
    // Has a level's ending but is a folder: this one is reported, not skipped.
    fs::create_directory(folder.path() / "x.json");

    const LevelFolderResult r = LoadLevelFolder(folder.path());
    ASSERT_EQ(r.levels.size(), 2u);
    EXPECT_EQ(r.levels[0].file, "02-sooner.json");
    EXPECT_EQ(r.levels[1].file, "10-later.json");
    // A bad file may give several faults; the set keeps each name once, and sorted, which gives
    // ElementsAre a fixed order.
    std::set<std::string> faulty;
    for (const LevelFault& f : r.faults) faulty.insert(f.file);
    EXPECT_THAT(faulty, ElementsAre("05-bad.json", "x.json"));
    EXPECT_THAT(Lines(r.faults), testing::Contains("x.json: is a folder, not a level file"));

    std::ostringstream out;
    // CheckLevels reads the folder again for itself. Two valid levels do not outweigh a fault: the
    // result is still a failure.
    EXPECT_EQ(CheckLevels(folder.path(), out), kCheckLevelsFailed);
    for (const std::string& line : Lines(r.faults)) EXPECT_THAT(out.str(), HasSubstr(line + "\n"));
}

// A file name is printed as the folder holds it, but with its control bytes escaped: a line
// break in a name cannot add a line of its own to the check's output.
TEST(LevelFileTest, AFileNameCannotForgeALineOfTheCheck) {
    LevelFolder folder;
    ASSERT_FALSE(folder.path().empty());
    // The part after the line break looks like a line about another file. The carriage return and
    // the escape sequence, which erases a line, would let a terminal overwrite what was printed.
    const std::string name = "01-a\nfake.json: all is well\r\x1b[2K.json";
    folder.Write(name, R"({"format": 1, "path": 3})");
    std::ostringstream out;
    EXPECT_EQ(CheckLevels(folder.path(), out), kCheckLevelsFailed);
    const std::string text = out.str();
    const LevelFolderResult r = LoadLevelFolder(folder.path());
    // One line per fault and one for the summary. No level here is valid, so no warning adds a
    // line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(r.faults.size()) + 1)
        << text;
    // The escapes are spelt out as visible characters, a backslash and what follows it, so the
    // name can still be recognised.
    EXPECT_THAT(text, HasSubstr("01-a\\nfake.json: all is well\\r\\x1b[2K.json: "));
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
}

TEST(LevelFileTest, MissingOrEmptyFolderIsAFault) {
    LevelFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const fs::path missing = folder.path() / "nowhere";
    // A fault of the folder itself carries the folder's full path where a file's fault has the
    // file name.
    EXPECT_THAT(Lines(LoadLevelFolder(missing).faults),
                ElementsAre(missing.string() + ": no such folder"));
    EXPECT_THAT(Lines(LoadLevelFolder(folder.path()).faults),
                ElementsAre(folder.path().string() + ": holds no level files (*.json)"));
    // A single file is named without its folder, as in the faults of a folder load.
    EXPECT_THAT(Lines(LoadLevelFile(folder.path() / "gone.json").faults),
                ElementsAre("gone.json: no such file"));
    // A loop of symbolic links is not a missing file or folder: the reason says what it is.
    fs::create_symlink(folder.path() / "loop.json", folder.path() / "loop.json");
    // The words in brackets are the system's own text for the error, as Linux gives it.
    EXPECT_THAT(Lines(LoadLevelFile(folder.path() / "loop.json").faults),
                ElementsAre("loop.json: cannot be opened (Too many levels of symbolic links)"));
    const fs::path loop = folder.path() / "loop";
    // The link points at itself, so following it cannot end.
    fs::create_symlink(loop, loop);
    EXPECT_THAT(
        Lines(LoadLevelFolder(loop).faults),
        ElementsAre(loop.string() + ": cannot be read (Too many levels of symbolic links)"));
    // Removed so that the next load finds a single fault. The other link, loop, may stay: without
    // the .json ending it is no level file.
    fs::remove(folder.path() / "loop.json");
    // A link left behind by a moved file names where it points.
    fs::create_symlink("../moved/04-big.json", folder.path() / "04-big.json");
    // The target is printed as the link stores it, relative, and not resolved to a full path.
    EXPECT_THAT(Lines(LoadLevelFolder(folder.path()).faults),
                ElementsAre("04-big.json: a symbolic link to ../moved/04-big.json, which does "
                            "not exist"));
    std::ostringstream out;
    // A folder that is not there must fail the check, and not pass as a folder with nothing wrong
    // in it.
    EXPECT_EQ(CheckLevels(missing, out), kCheckLevelsFailed);
}

TEST(LevelFileTest, CheckPrintsWarningsAfterTheFaultsAndStrictCountsThem) {
    LevelFolder folder;
    ASSERT_FALSE(folder.path().empty());
    json warned = json::parse(kMinimalLevel);
    // The ground is 50 long around z 20, so it ends at z 45.
    warned["markers"].push_back({0, 0, 50});  // past the end of the ground
    folder.Write("01-warned.json", warned.dump());
    folder.Write("02-fine.json", kMinimalLevel);
    const std::string warning =
        "01-warned.json: warning: markers[1]: not on any platform (z 50 is outside every "
        "platform)\n";

    std::ostringstream out;
    // Warnings alone leave the result at success unless strict is asked for.
    EXPECT_EQ(CheckLevels(folder.path(), out), kCheckLevelsOk) << out.str();
    // The whole output is compared, so the second level must add no line of its own.
    EXPECT_EQ(out.str(), warning + folder.path().string() + ": 2 levels, all valid; 1 warning\n");

    std::ostringstream strict;
    // The third argument turns strict on. The levels are still called valid; what changes is the
    // result and the note in the summary.
    EXPECT_EQ(CheckLevels(folder.path(), strict, true), kCheckLevelsFailed);
    EXPECT_THAT(strict.str(), testing::EndsWith("all valid; 1 warning (faults with --strict)\n"));

    folder.Write("03-broken.json", R"({"format": 1, "path": 3})");
    std::ostringstream both;
    EXPECT_EQ(CheckLevels(folder.path(), both), kCheckLevelsFailed);
    const std::string text = both.str();
    // By file name 01 would come before 03, so this shows that the output is sorted by kind first.
    EXPECT_LT(text.find("03-broken.json: "), text.find(warning)) << "faults come first";
    EXPECT_THAT(text, HasSubstr("faults; 2 valid levels can be played; 1 warning\n"));
}

TEST(LevelFileTest, ShippedLevelsAllPass) {
    const fs::path folder = DesktopLevelFolder();
    EXPECT_EQ(folder.filename(), "levels");
    std::ostringstream out;
    EXPECT_EQ(CheckLevels(folder, out), kCheckLevelsOk) << out.str();
    EXPECT_THAT(out.str(), HasSubstr("all valid"));
    // A lower bound, so that adding a level needs no change here.
    EXPECT_GE(LoadLevelFolder(folder).levels.size(), 4u);
}

TEST(LevelFileTest, TheDocumentedExampleIsAValidLevel) {
    // The level folder lies two steps below the project's root, so two parents up and then docs
    // leads to the page.
    const fs::path page = DesktopLevelFolder().parent_path().parent_path() / "docs" / "levels.md";
    std::ifstream in(page);
    ASSERT_TRUE(in) << page;
    // The extra brackets around the first iterator keep the line from being read as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Takes the first JSON block of the page. The opening mark is 8 characters long with its line
    // break, so start + 8 is the first character of the level, and the search for the closing mark
    // begins there.
    const size_t start = text.find("```json\n");
    ASSERT_NE(start, std::string::npos);
    const size_t end = text.find("```", start + 8);
    const LevelFileResult r = ParseLevel(text.substr(start + 8, end - start - 8), "example.json");
    ASSERT_TRUE(r.level) << testing::PrintToString(Lines(r.faults));
    // Its markers fit its bodies, and it does all it means to.
    for (const LevelWarning& w : FindLevelWarnings(*r.level))
        ADD_FAILURE() << FormatWarning("example.json", w);
}

}  // namespace
}  // namespace skewer::content
