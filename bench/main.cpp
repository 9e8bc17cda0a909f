// Benchmark entry point; the benchmarks live in the other files of this folder.
#include <benchmark/benchmark.h>

#include "platform/core/log.h"

int main(int argc, char** argv) {
    skewer::Log::SetConsole(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
