// skewer: the game's executable. Parses the command line, sets up the data folder, the logs
// and the engine services, then runs. Until the game scenes are assembled it runs a small
// built-in scene headless for a few frames and reports what happened.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>

#include <fmt/format.h>

#include "app/command_line.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/services/analytics_service.h"
#include "platform/services/desktop/desktop_analytics.h"
#include "platform/store/prefs_store.h"
#include "platform/tween/tweener.h"

namespace skewer {
namespace {

// Turns at a steady rate; the built-in scene's only behaviour.
class Spinner : public ComponentOf<Spinner> {
  public:
    float degreesPerSecond = 90;
    void OnUpdate() override {
        const Quat step = glm::angleAxis(glm::radians(degreesPerSecond * Time::deltaTime()), kUp);
        transform().SetLocalRotation(step * transform().localRotation());
    }
};

void BuildDemoScene(int& bounces) {
    SceneObject& platform = CreateObject("Platform");
    platform.transform().SetLocalScale({4, 0.2f, 20});
    SceneObject& hero = CreateObject("Hero");
    hero.AddComponent<Spinner>();
    Tweener::Move(hero, {0, 1, 0}, 0.5f).SetEase(TweenEase::InOutSine).SetLoopPingPong();
    Tweener::DelayedCall(&hero, 1.0f, [&bounces] { ++bounces; });
}

int Run(const app::Options& options) {
    const auto dataDir = options.dataDir.empty() ? app::DefaultDataDir() : options.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    Application::SetDataFolder(dataDir);
    Application::SetDevelopmentRun(options.dev);

    std::ofstream logFile(dataDir / "log.txt", std::ios::app);
    const int logSink = Log::AddSink([&logFile](LogLevel, std::string_view message) {
        if (logFile) logFile << message << '\n' << std::flush;
    });
    if (!logFile)
        Log::Error(fmt::format("Cannot write the log file {}", (dataDir / "log.txt").string()));

    PrefsStore::Install(std::make_unique<PrefsStore>(dataDir));
    AnalyticsService::Install(
        std::make_unique<DesktopAnalytics>(DesktopAnalyticsSettings{.dataFolder = dataDir}));

    if (!options.headless) Log::Debug("No window back end is built yet; running headless");
    if (!options.screenshot.empty())
        Log::Error("--screenshot needs the window back end, which is not built yet");

    Engine engine({.seed = options.seed, .fixedFrameTime = 1.0f / 60});
    Tweener tweens;
    Input input(std::make_unique<ScriptedPointer>());
    engine.AddService(input);
    engine.AddService(tweens);
    int bounces = 0;
    engine.scenes().Register(0, "Demo", [&bounces] { BuildDemoScene(bounces); });
    engine.scenes().Load(0);

    const int frames = options.maxFrames >= 0 ? options.maxFrames : 120;
    engine.RunFrames(frames);
    const SceneObject* hero = engine.Find("Hero");
    const Vec3 p = hero ? hero->transform().position() : Vec3(0);
    Log::Debug(fmt::format(
        "Ran {} frames ({:.2f} s of game time) of the built-in scene: {} objects, "
        "{} tweens running, hero at ({:.2f}, {:.2f}, {:.2f}), {} delayed call(s) fired",
        frames, Time::time(), engine.rootCount(), tweens.count(), p.x, p.y, p.z, bounces));
    Log::RemoveSink(logSink);
    PrefsStore::Install(nullptr);
    AnalyticsService::Install(nullptr);
    return 0;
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
