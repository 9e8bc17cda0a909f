#include "app/game_run.h"

#include <iostream>

#include "app/output_file.h"
#include "app/standard_streams.h"
#include "content/level_file.h"
#include "level_flow/level_manager.h"
#include "platform/core/application.h"
#include "platform/core/screen.h"
#include "platform/host/sdl/sdl_pointer_source.h"
#include "platform/input/host_requests.h"
#include "platform/store/prefs_store.h"

namespace skewer::app {
namespace {

// Returns the level results after which the run ends: --levels, else 3 for a headless
// autoplay run with no frame limit, else none (0).
int ResultsToPlay(const Options& options, bool headless) {
    if (options.levels) return *options.levels;
    if (options.autoplay && headless && options.maxFrames < 0) return kHeadlessAutoplayLevels;
    return 0;
}

}  // namespace

GameRun::GameRun(Options options, Roots roots)
    : options_(std::move(options)), roots_(std::move(roots)) {}

GameRun::~GameRun() = default;

std::optional<int> GameRun::Start() {
    // 0. --record, --replay: a replay plays headless with the seed and screen it recorded.
    const std::filesystem::path dataDir = options_.dataDir.empty() ? roots_.data : options_.dataDir;
    replay_.emplace(options_, dataDir);
    options_ = replay_->Adjust(options_);
    const Options& options = options_;

    // 1. Signals stop the run cleanly from here on. Headless, standard output carries the
    //    result lines only; the log goes to standard error and log.txt.
    signals_.emplace();
    console_.emplace(options.headless, options.dev);

    // 2. The data folder: settings, the log file and the outside services' files. Each file
    //    that cannot be used says why, and the game goes on without it.
    std::error_code ignored;  // the files below report a folder that cannot be made
    std::filesystem::create_directories(dataDir, ignored);
    Application::SetDataFolder(dataDir);
    Application::SetFontFolder(roots_.fonts);
    Application::SetDevelopmentRun(options.dev);
    logFile_.emplace(dataDir / LogFile::kFileName);
    outside_.emplace(dataDir);
    if (!replay_->ok()) {
        Log::Error(replay_->error());
        return replay_->exitCode();
    }
    if (!options.screenshot.empty()) {
        if (std::string why = RefuseOutputFile(options.screenshot, dataDir); !why.empty()) {
            Log::Error(why);
            return kScreenshotNotWritten;
        }
    }

    // 3. A window, or headless (drawing offscreen for a screenshot).
    Screen::SetSize(options.width, options.height);
    mode_ = ChooseRunMode(options);
    if (!mode_) return 1;
    console_->SetHeadless(mode_->headless);

    // 4. The levels. None to play ends the run here.
    session_.emplace(GameSessionSettings{
        .content = options.content.empty() ? roots_.levels : options.content,
        .seed = options.seed,
        .autoplay = options.autoplay,
        .autoplayJitter = options.autoplayJitter.value_or(GameSessionSettings{}.autoplayJitter),
        .screens = !options.noScreens,
        .maxResults = ResultsToPlay(options, mode_->headless),
        .results = &std::cout,
        .gameTime = options.gameTime});
    if (!session_->Load(std::cerr)) return content::kCheckLevelsFailed;
    if (!replay_->CheckContent(*session_)) {
        Log::Error(replay_->error());
        return replay_->exitCode();
    }
    if (options.level) PrefsStore::Current().SetInt(LevelManager::kLevelKey, *options.level);

    // 5. The engine and its services, and the game's scenes.
    services_.emplace(ServiceOptions{.sound = !mode_->headless}, mode_->window.get());
    if (!services_->ok()) {
        Log::Error("Cannot draw: " + services_->error());
        return 1;
    }
    const float fixedDt = options.fixedDt.value_or(mode_->headless ? kHeadlessFrameTime : 0.0f);
    engine_.emplace(EngineSettings{.seed = options.seed, .fixedFrameTime = fixedDt});
    services_->Register(*engine_);
    if (mode_->window && !mode_->headless)
        services_->input.SetSource(std::make_unique<SdlPointerSource>(*mode_->window));
    replay_->Begin(*engine_, *services_);
    session_->Start(*engine_, *services_);
    if (options.watch) engine_->AddService(watcher_.emplace(*session_, services_->renderer.get()));

    // 6. Frames until done, a signal, or the window closes (Step); then save and sum up
    //    (Finish).
    const bool byResults = session_->maxResults() > 0 && options.maxFrames < 0;
    frames_.emplace(*engine_, *services_, mode_->window.get(),
                    FramePlan{.frames = byResults ? -1 : FramesToPlay(options, *mode_),
                              .screenshot = options.screenshot,
                              .stopRequested = [this] { return stopRequested(); }});
    return std::nullopt;
}

bool GameRun::Step() {
    if (replay_->replaying())
        return replay_->PlayFrame(
            *engine_, *services_, [this] { return stopRequested(); }, options_.maxFrames);
    return frames_->Step();
}

void GameRun::Resume() {
    engine_->RestartFrameClock();
}

int GameRun::Finish() {
    int status = replay_->replaying() ? 0 : frames_->Finish();
    PrefsStore& store = PrefsStore::Current();
    store.Flush();
    if (store.unsaved()) {
        // Said once here, whatever the store said during the run; a headless run is a script's,
        // which must not take lost progress for success.
        Log::Error("The progress of this run is not saved: " + store.saveError());
        if (mode_->headless && status == 0) status = kProgressNotSaved;
    }
    if (const std::string& why = session_->results().outputError(); !why.empty()) {
        Log::Error("Cannot write the result lines to standard output: " + why);
        if (status == 0) status = kOutputNotWritten;
    }
    LogSummary();
    return signals_->ExitStatus(replay_->Finish(status));
}

Window* GameRun::window() const {
    return mode_ ? mode_->window.get() : nullptr;
}

int GameRun::fps() const {
    return mode_ && !mode_->headless ? mode_->fps : 0;
}

bool GameRun::stopRequested() const {
    // The pause panel's Quit ends the run as the window's close button does (where offered).
    return signals_->received() != 0 || session_->done() || HostRequests::quitRaised();
}

}  // namespace skewer::app
