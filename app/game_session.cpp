/*
 * Turns a folder of level files into a running game. Load fills levels_; Start then builds the
 * kit, the sounds and content_ from it, registers the scenes and opens the first one. The assets,
 * sounds and content stay members because the scenes built later still use them, so the session
 * has to outlive those scenes.
 */
#include "app/game_session.h"

#include "app/autoplay.h"
#include "content/game_music.h"
#include "content/level_file.h"
#include "content/ui_sounds.h"
#include "content/user_interface.h"
#include "level_flow/sound_manager.h"
#include "platform/audio/effect_clips.h"
#include "platform/audio/synth.h"
#include "platform/core/log.h"
#include "platform/core/printable.h"

namespace skewer::app {

// results_ reads settings_, not the moved-from parameter, which works because settings_ is
// declared before it.
GameSession::GameSession(GameSessionSettings settings)
    : settings_(std::move(settings)),
      results_({.maxResults = settings_.maxResults,
                .out = settings_.results,
                .gameTime = settings_.gameTime}) {}

GameSession::~GameSession() = default;

bool GameSession::Load(std::ostream& errors) {
    folder_ = settings_.content;
    const std::filesystem::path& folder = folder_;
    content::LevelFolderResult loaded = content::LoadLevelFolder(folder);
    levels_ = std::move(loaded.levels);
    if (levels_.empty()) {
        // One line: what is wrong, the first reason, and where the whole list is.
        errors << "skewer: no playable level in " << Printable(folder.string());
        // With two faults the line gains " (2 faults, first ...)"; with no faults it ends after
        // the folder name.
        if (!loaded.faults.empty())
            errors << " (" << loaded.faults.size()
                   << (loaded.faults.size() == 1 ? " fault" : " faults") << ", first "
                   << content::FormatFault(loaded.faults.front())
                   << "; skewer --check-levels lists them all)";
        errors << '\n';
        return false;
    }
    // The valid levels are played; each skipped one says why.
    for (const content::LevelFault& fault : loaded.faults) Log::Error(content::FormatFault(fault));
    return true;
}

void GameSession::ReplaceLevels(std::vector<content::LevelDesc> levels) {
    levels_ = std::move(levels);
    // Before Start there is no content_, so the new levels wait in levels_ until Start passes them
    // on.
    if (content_) content_->levels = levels_;
}

void GameSession::Start(Engine& engine, EngineServices& services) {
    kit_.emplace(assets_, AddEffectClips(sounds_, settings_.seed));
    SynthSound loop = content::PlanMusicLoop();
    AudioClip& music = sounds_.Add("music_loop", kSynthRate, 1, loop.frames, std::move(loop.make));
    std::function<void()> screens;
    if (settings_.screens) {
        // Made the first time each plays, like the effects.
        auto add = [this](const char* name, SynthSound sound) -> AudioClip& {
            return sounds_.Add(name, kSynthRate, 1, sound.frames, std::move(sound.make));
        };
        uiSounds_ = {.click = add("ui_click", content::PlanClick()),
                     .win = add("ui_win", content::PlanWinJingle()),
                     .lose = add("ui_lose", content::PlanLoseJingle())};
        // The lambda captures this, so it is valid no longer than the session. Without screens the
        // function stays empty.
        screens = [this] { content::BuildUserInterface(assets_, uiSounds_); };
    }
    content_.emplace(content::GameContent{
        .kit = *kit_, .levels = levels_, .music = music, .buildUserInterface = screens});
    content::RegisterGameScenes(*content_);
    // GameRun sets the window's pointer source before calling Start, so this later call puts the
    // built-in player in its place. A replay has autoplay turned off, which keeps its own pointer
    // source.
    if (settings_.autoplay)
        services.input.SetSource(std::make_unique<AutoplayPointer>(
            AutoplaySettings{.seed = settings_.seed, .jitter = settings_.autoplayJitter}));
    engine.AddService(results_);
    engine.scenes().Load(content::kStartScene);
}

}  // namespace skewer::app
