/*
 * Writes one line of text for the end of each level and, when there is no ScreenFlow, moves the
 * game on by itself. OnAfterUpdate hooks onto each new GameManager and runs the countdown; the
 * manager's completion event leads to OnLevelComplete, which writes the line and starts that
 * countdown; Advance then loads a level.
 */
#include "app/level_results.h"

#include <fmt/format.h>

#include "app/standard_streams.h"
#include "level_flow/level_manager.h"
#include "level_flow/screen_flow.h"
#include "platform/core/time.h"

namespace skewer::app {

LevelResults::LevelResults(LevelResultsSettings settings) : settings_(settings) {}

void LevelResults::OnAfterUpdate() {
    GameManager* game = GameManager::Instance.get();
    if (game && game != watched_.get()) {
        // A new game scene has opened: its level plays from this frame on.
        watched_ = game;
        player_ = PlayerController::Instance;
        openedFrame_ = Time::frameCount();
        openedTime_ = Time::time() - Time::deltaTime();  // this frame counts
        ended_ = false;
        advanceIn_ = -1;
        game->OnLevelComplete.Add(this, &LevelResults::OnLevelComplete);
    }
    // Idle at -1. A count of 3 calls Advance on the third pass through here.
    if (advanceIn_ > 0 && --advanceIn_ == 0) Advance();
}

void LevelResults::OnLevelComplete(bool win) {
    // Lets one result through for each game, and none once the limit is reached.
    if (ended_ || done_) return;
    ended_ = true;
    won_ = win;
    const int level = LevelManager::Instance ? LevelManager::Instance->CurrentLevel() : 0;
    const PlayerController* player = player_.get();
    const size_t bodies = player ? player->collectedNpcs.size() : 0;
    // Counts both ends: a level opened and ended in frame 100 took 1 frame.
    const uint64_t frames = Time::frameCount() - openedFrame_ + 1;
    lastLine_ =
        win ? fmt::format("level {} won bodies={} marker={} frames={}", level, bodies,
                          player ? player->thrownMarker() : 0, frames)
            : fmt::format("level {} lost bodies={} frames={} reason={}", level, bodies, frames,
                          ReasonName(player ? player->lossReason() : skewer::LossReason::None));
    if (settings_.gameTime) lastLine_ += fmt::format(" time={:.2f}", Time::time() - openedTime_);
    if (settings_.out) {
        *settings_.out << lastLine_ << '\n';
        // Keeps the first stream error; later ones do not replace it.
        if (std::string why = StreamError(*settings_.out); !why.empty() && outputError_.empty())
            outputError_ = std::move(why);
    }
    ++results_;
    // A limit of 0 or less means no limit.
    if (settings_.maxResults > 0 && results_ >= settings_.maxResults) {
        done_ = true;  // the step that would follow is not taken
        return;
    }
    // With screens, the player's press on next or restart goes on; without, this does.
    if (!ScreenFlow::Instance) advanceIn_ = std::max(1, settings_.advanceDelayFrames);
}

const char* LevelResults::ReasonName(skewer::LossReason reason) {
    switch (reason) {
        case skewer::LossReason::KnockedOver:
            return "knocked-over";
        case skewer::LossReason::EmptySpear:
            return "empty-spear";
        case skewer::LossReason::None:
            break;
    }
    return "unknown";  // a loss the player did not record (never in the game)
}

void LevelResults::Advance() {
    advanceIn_ = -1;
    LevelManager* levels = LevelManager::Instance.get();
    if (!levels) return;
    // After a loss the number stays, so the same level loads again.
    if (won_) levels->SetCurrentLevel(levels->CurrentLevel() + 1);
    levels->LoadCurrentLevel(LoadSceneMode::Single);
}

}  // namespace skewer::app
