#pragma once
// ScreenNotice: a few lines of text shown over the game, at the top of the screen on a dark
// band, for as long as they are set: how the live reload tells a designer what is wrong with
// the level file just saved.
//
// Use:
//   ScreenNotice notice(*services.renderer);
//   notice.Show({"03-crowd.json: npcs[2].position: not on any platform (...)"});
//   notice.Show({});                      // nothing shown any more
//
// The lines are wrapped to the screen's width and drawn after everything else of the frame.

#include <string>
#include <vector>

#include "platform/core/callback_list.h"

namespace skewer {
class Renderer;
}

namespace skewer::app {

class ScreenNotice {
  public:
    explicit ScreenNotice(Renderer& renderer);
    ~ScreenNotice();
    ScreenNotice(const ScreenNotice&) = delete;
    ScreenNotice& operator=(const ScreenNotice&) = delete;

    /// Shows `lines` from the next frame on, until other lines are shown; none: nothing.
    void Show(std::vector<std::string> lines);
    [[nodiscard]] const std::vector<std::string>& lines() const { return lines_; }

  private:
    void Submit();

    Renderer& renderer_;
    CallbackToken token_;
    std::vector<std::string> lines_;
};

}  // namespace skewer::app
