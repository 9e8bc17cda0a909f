#pragma once
// CatchUp: how many frames of a deterministic run (a fixed frame time) a host plays at one
// refresh of its screen, and which of them it draws. The run keeps to real time as it would on
// a device that draws fast: each refresh plays the frames that fell due since the last one (one
// every frame time), all of them unseen but the last, which is drawn. A page that draws slowly
// (software WebGL: a third of a second a frame) so plays the game at its own speed, the same
// frames as a run drawn throughout, and the screen still shows it moving.
//
// Use (platform/host/web/web_loop.cpp, in the page's frame callback):
//   CatchUp catchUp({.frameMs = 1000.0 / 60});  // kept from one refresh to the next
//   catchUp.Begin(Now());
//   for (;;) {
//       const FrameView view = catchUp.Next(Now());
//       const bool more = driver.Step(view);
//       catchUp.Played();
//       if (!more || view == FrameView::kShown) break;
//   }
//   catchUp.Restart();  // after a pause (the page hidden): the time away is not caught up
//
// A refresh plays at least one frame, the drawn one, even when none is due yet (a display
// faster than the frame time plays the game faster, as it did before). It plays unseen frames
// for at most `budgetMs` of real time, so that a game slower than real time still gives the
// browser its turn; and it never catches up more than `maxBehindMs` (a stall of the page, the
// level's loading), so the game does not race after a hitch.

#include <algorithm>

#include "platform/host/frame_driver.h"

namespace skewer {

struct CatchUpSettings {
    double frameMs = 1000.0 / 60;  ///< game time a frame plays, milliseconds
    double budgetMs = 12;          ///< real time a refresh plays unseen frames for, at most
    double maxBehindMs = 1000;     ///< real time the run catches up at most
};

class CatchUp {
  public:
    explicit CatchUp(CatchUpSettings settings) : settings_(settings) {}

    /// Starts a refresh of the screen at `nowMs` (milliseconds on any steady clock).
    void Begin(double nowMs) {
        beginMs_ = nowMs;
        dueMs_ = started_ ? std::clamp(dueMs_, nowMs - settings_.maxBehindMs, nowMs) : nowMs;
        started_ = true;
    }
    /// Returns how the next frame of this refresh, starting at `nowMs`, is played: unseen
    /// while the frame after it is due too and the budget lasts, else drawn (the last).
    [[nodiscard]] FrameView Next(double nowMs) const {
        const bool nextDue = dueMs_ + settings_.frameMs <= beginMs_;
        const bool inBudget = nowMs - beginMs_ < settings_.budgetMs;
        return nextDue && inBudget ? FrameView::kUnseen : FrameView::kShown;
    }
    /// Tells that the frame Next gave was played.
    void Played() { dueMs_ += settings_.frameMs; }
    /// Forgets the time since the last refresh (the host held its frames back).
    void Restart() { started_ = false; }

  private:
    CatchUpSettings settings_;
    bool started_ = false;
    double beginMs_ = 0;  // this refresh's start
    double dueMs_ = 0;    // when the next frame falls due
};

}  // namespace skewer
