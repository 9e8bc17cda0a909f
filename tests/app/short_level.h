#pragma once
// A small level file for tests that play the game: a straight 20-unit run over one platform,
// three markers past its end, and the NPCs the test asks for.

#include <string>

namespace skewer::test {

/// Returns the level's JSON with `npcs` (NPC objects, comma-separated) as its enemies.
inline std::string ShortLevel(const std::string& npcs) {
    return R"({ "format": 1,
        "path": { "points": [[0, 0, 0], [0, 0, 20]], "speed": 6 },
        "platforms": [ { "center": [0, -0.5, 15], "size": [8, 1, 40] } ],
        "npcs": [ )" +
           npcs + R"( ],
        "markers": [[0, 0, 24], [0, 0, 26.5], [0, 0, 29]] })";
}

}  // namespace skewer::test
