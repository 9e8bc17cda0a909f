// Benchmark entry point; the benchmarks live in the other files of this folder. The fonts come
// from the desktop's folder, as the game's desktop host names it.
#include <benchmark/benchmark.h>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/host/desktop/desktop_roots.h"

int main(int argc, char** argv) {
    skewer::Log::SetConsole(false);
    skewer::Application::SetFontFolder(skewer::kDesktopFontFolder);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
