#pragma once
// LevelResults: watches every game scene that opens, prints one result line on standard output
// for each level that ends, and (while no screen flow is alive to do it through its buttons)
// goes on to the next level after a win and retries after a loss, the way the screens do:
// through LevelManager.
//
// Result lines, exactly:
//   level <n> won bodies=<k> marker=<m> frames=<f>
//   level <n> lost bodies=<k> frames=<f> reason=<r>
// n is the saved level number played, k the bodies on the spear, m the 1-based marker the throw
// aimed at (0 when it had none), f the frames from the scene's opening to the end, r why the
// level was lost: knocked-over (a big enemy met the spear) or empty-spear (the throw reached no
// marker). With `gameTime`, each line ends with " time=<s>": the seconds of game time from the
// scene's opening to the end (a frame of slow motion counts a tenth of one at normal speed).
//
// Use:
//   LevelResults results({.maxResults = 3, .out = &std::cout});
//   engine.AddService(results);
//   while (!results.done()) engine.Frame();

#include <cstdint>
#include <ostream>
#include <string>

#include "combat/player_controller.h"
#include "level_flow/game_manager.h"
#include "platform/core/frame_service.h"
#include "platform/core/ref.h"

namespace skewer::app {

struct LevelResultsSettings {
    int maxResults = 0;           ///< > 0: done() right after this many results
    std::ostream* out = nullptr;  ///< where result lines go; none: nowhere
    /// Frames between a result and the reload that goes on (no screen flow only), so that the
    /// landing or the fall is seen.
    int advanceDelayFrames = 60;
    bool gameTime = false;  ///< lines end with the level's seconds of game time
};

class LevelResults final : public FrameService {
  public:
    explicit LevelResults(LevelResultsSettings settings);

    /// True once maxResults results have been printed.
    [[nodiscard]] bool done() const { return done_; }
    [[nodiscard]] int resultCount() const { return results_; }
    /// Returns the last result line printed ("" before the first).
    [[nodiscard]] const std::string& lastLine() const { return lastLine_; }
    /// Returns why a result line could not be written ("" while every one was).
    [[nodiscard]] const std::string& outputError() const { return outputError_; }

    void OnAfterUpdate() override;

  private:
    void OnLevelComplete(bool win);
    void Advance();

  public:
    /// Returns the result line's name of `reason` ("knocked-over", "empty-spear").
    [[nodiscard]] static const char* ReasonName(skewer::LossReason reason);

  private:
    LevelResultsSettings settings_;
    Ref<GameManager> watched_;
    Ref<PlayerController> player_;
    uint64_t openedFrame_ = 0;
    double openedTime_ = 0;  // game time, seconds
    bool ended_ = false;     // this scene's level has ended (only its first end counts)
    bool won_ = false;
    int advanceIn_ = -1;  // frames until the next level or the retry; -1: none pending
    int results_ = 0;
    bool done_ = false;
    std::string lastLine_;
    std::string outputError_;  // of the first line that could not be written
};

}  // namespace skewer::app
