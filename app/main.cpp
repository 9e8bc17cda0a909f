// skewer: the game's executable. Parses the command line, sets up the data folder, the logs
// and the engine services, opens the window (or runs headless) and plays. Until the game
// scenes are assembled it shows the test arena.
#include <fmt/format.h>

#include <fstream>
#include <iostream>
#include <memory>

#include "app/arena_scene.h"
#include "app/command_line.h"
#include "app/engine_services.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/render/render_assets.h"
#include "platform/services/analytics_service.h"
#include "platform/services/desktop/desktop_analytics.h"
#include "platform/services/desktop/desktop_phone_bridge.h"
#include "platform/services/desktop/desktop_social_sdk.h"
#include "platform/services/desktop/desktop_vibration_plugin.h"
#include "platform/services/phone_bridge.h"
#include "platform/services/social_sdk.h"
#include "platform/store/prefs_store.h"
#include "platform/window/sdl_pointer_source.h"
#include "platform/window/window_loop.h"

namespace skewer {
namespace {

constexpr float kHeadlessFrameTime = 1.0f / 60;  // seconds
constexpr int kHeadlessFrames = 600;             // 10 s of game time when no limit is given
constexpr int kReportEvery = 120;                // frames between progress lines when headless

/// Appends every log message as one line to log.txt in the data folder.
class LogFile {
  public:
    explicit LogFile(const std::filesystem::path& path) : out_(path, std::ios::app) {
        if (!out_) Log::Error(fmt::format("Cannot write the log file {}", path.string()));
        token_ = Log::AddSink([this](LogLevel, std::string_view message) {
            if (out_) out_ << message << '\n' << std::flush;
        });
    }
    ~LogFile() { Log::RemoveSink(token_); }
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

  private:
    std::ofstream out_;
    int token_;
};

/// Installs the desktop back ends of the outside services for the run, and removes them after.
struct DesktopServices {
    explicit DesktopServices(const std::filesystem::path& dataDir) {
        PrefsStore::Install(std::make_unique<PrefsStore>(dataDir));
        AnalyticsService::Install(
            std::make_unique<DesktopAnalytics>(DesktopAnalyticsSettings{.dataFolder = dataDir}));
        SocialSdk::Install(std::make_unique<DesktopSocialSdk>());
        auto bridge = std::make_unique<DesktopPhoneBridge>();
        RegisterDesktopVibrationPlugin(*bridge);
        PhoneBridge::Install(std::move(bridge));
    }
    ~DesktopServices() {
        PhoneBridge::Install(nullptr);
        SocialSdk::Install(nullptr);
        AnalyticsService::Install(nullptr);
        PrefsStore::Install(nullptr);
    }
    DesktopServices(const DesktopServices&) = delete;
    DesktopServices& operator=(const DesktopServices&) = delete;
};

void ReportHeadless(const EngineServices& services) {
    Log::Debug(
        fmt::format("Frame {}: {:.1f} s of game time, {} bodies in the world, {} particle "
                    "systems, {} draw calls",
                    Time::frameCount(), Time::time(), services.physics.bodyCount(),
                    services.particles.systemCount(), services.renderer->drawCalls()));
}

int Run(const app::Options& options) {
    const auto dataDir = options.dataDir.empty() ? app::DefaultDataDir() : options.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    Application::SetDataFolder(dataDir);
    Application::SetDevelopmentRun(options.dev);
    LogFile logFile(dataDir / "log.txt");
    DesktopServices desktop(dataDir);
    Screen::SetSize(options.width, options.height);

    // A window when asked for one (or offscreen for a headless screenshot); a headless run
    // without a screenshot needs no OpenGL at all.
    std::unique_ptr<Window> window;
    bool headless = options.headless;
    if (!headless || !options.screenshot.empty()) {
        std::string error;
        window = Window::Open(
            {.width = options.width, .height = options.height, .offscreen = headless}, error);
        if (!window && headless) {
            Log::Error("Cannot draw the screenshot: " + error);
            return 1;
        }
        if (!window) {
            Log::Debug("No window could be opened (" + error + "); running headless");
            headless = true;
        }
    }

    RenderAssets assets;
    EngineServices services({.sound = !headless}, window.get());
    if (!services.ok()) {
        Log::Error("Cannot draw: " + services.error());
        return 1;
    }
    Engine engine({.seed = options.seed, .fixedFrameTime = headless ? kHeadlessFrameTime : 0});
    services.Register(engine);
    if (window) services.input.SetSource(std::make_unique<SdlPointerSource>(*window));

    RegisterArenaScene(assets);
    engine.scenes().Load(0);

    int status = 0;
    if (window) {
        status = RunWindowLoop(engine, *window, *services.renderer,
                               {.maxFrames = options.maxFrames, .screenshot = options.screenshot});
    } else {
        const int frames = options.maxFrames >= 0 ? options.maxFrames : kHeadlessFrames;
        for (int i = 1; i <= frames; ++i) {
            engine.Frame();
            if (i % kReportEvery == 0 || i == frames) ReportHeadless(services);
        }
    }
    Log::Debug(
        fmt::format("Ran {} frames, {:.1f} s of game time", Time::frameCount(), Time::time()));
    return status;
}

}  // namespace
}  // namespace skewer

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto parsed = skewer::app::ParseCommandLine(args);
    if (!parsed.options) {
        std::cerr << "skewer: " << parsed.error << "\n\n" << skewer::app::Usage();
        return 2;
    }
    if (parsed.options->help) {
        std::cout << skewer::app::Usage();
        return 0;
    }
    return skewer::Run(*parsed.options);
}
