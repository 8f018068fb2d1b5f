// Micro-benchmarks of the two ticks on the real services and the Qt backend (offscreen), against
// the cost of reading the routing tables once.
//
//   lignoscope_bench [benchmark flags]      Google Benchmark
//   lignoscope_bench --callgrind CASE N     runs CASE (route-read, monitor-tick, motion-tick,
//                                           motion-tick-whole-skin) N times, callgrind
//                                           collecting only those calls
//
// The connected and disconnected monitor ticks need a routing table with and without a default
// route: bench/micro.sh runs this program in network namespaces of both kinds. A case whose
// state the machine is not in is skipped.
#include <benchmark/benchmark.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT  // without valgrind's headers, --callgrind counts nothing
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ProgramOnOffscreen.h"
#include "platform/linux/RouteConnectionState.h"

namespace {

void RouteRead() {
    static platform::RouteConnectionState routes;
    std::uint32_t flags = 0;
    benchmark::DoNotOptimize(routes.InternetGetConnectedState(&flags, 0));
    benchmark::DoNotOptimize(flags);
}

void BM_RouteTablesRead(benchmark::State& state) {
    for (auto _ : state) RouteRead();
    state.counters["connected"] = bench::ProgramOnOffscreen::Connected() ? 1 : 0;
}
BENCHMARK(BM_RouteTablesRead);

void BM_MonitorTick(benchmark::State& state, bool connected, bool wholeSkin) {
    if (bench::ProgramOnOffscreen::Connected() != connected) {
        state.SkipWithError(connected ? "no usable default route here" : "a usable default route is present");
        return;
    }
    bench::ProgramOnOffscreen::ShowWholeSkin(wholeSkin);
    for (auto _ : state) bench::ProgramOnOffscreen::MonitorTick();
    bench::ProgramOnOffscreen::ShowWholeSkin(false);
}
BENCHMARK_CAPTURE(BM_MonitorTick, Disconnected, false, false);
BENCHMARK_CAPTURE(BM_MonitorTick, Connected, true, false);
BENCHMARK_CAPTURE(BM_MonitorTick, ConnectedWholeSkin, true, true);

void BM_MotionTick(benchmark::State& state, bool wholeSkin) {
    bench::ProgramOnOffscreen::ShowWholeSkin(wholeSkin);
    for (auto _ : state) bench::ProgramOnOffscreen::MotionTick();
    bench::ProgramOnOffscreen::ShowWholeSkin(false);
}
BENCHMARK_CAPTURE(BM_MotionTick, PointerOnly, false);
BENCHMARK_CAPTURE(BM_MotionTick, WholeSkin, true);

int RunUnderCallgrind(const char* name, int count) {
    void (*tick)() = nullptr;
    if (std::strcmp(name, "route-read") == 0) tick = RouteRead;
    if (std::strcmp(name, "monitor-tick") == 0) tick = bench::ProgramOnOffscreen::MonitorTick;
    if (std::strcmp(name, "motion-tick") == 0) tick = bench::ProgramOnOffscreen::MotionTick;
    if (std::strcmp(name, "motion-tick-whole-skin") == 0) {
        bench::ProgramOnOffscreen::ShowWholeSkin(true);
        tick = bench::ProgramOnOffscreen::MotionTick;
    }
    if (tick == nullptr || count <= 0) {
        std::fprintf(stderr, "--callgrind route-read|monitor-tick|motion-tick|motion-tick-whole-skin COUNT\n");
        return 2;
    }
    tick();  // first call: lazy set-up (fonts, caches) stays out of the count
    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < count; ++i) tick();
    CALLGRIND_TOGGLE_COLLECT;
    std::printf("%s x%d connected=%d\n", name, count, bench::ProgramOnOffscreen::Connected() ? 1 : 0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bench::ProgramOnOffscreen program(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--callgrind") == 0) return RunUnderCallgrind(argv[2], std::atoi(argv[3]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
