// A frame of a scene with 1000 objects, each with one trivial component and one idle routine.
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/core/engine.h"

namespace {

struct Spinner : eng::Component {
  float angle = 0;
  void update() override { angle += engine().time.deltaTime * 90.0f; }
  eng::Routine idle() {
    for (;;) co_await eng::wait(3600.0f);
  }
  void start() override { startRoutine(idle()); }
};

void BM_Frame1000Objects(benchmark::State& state) {
  eng::Engine e;
  for (int i = 0; i < 1000; ++i) {
    auto& o = e.create("obj");
    o.add<Spinner>();
    e.activate(o);
  }
  for (int i = 0; i < 10; ++i) e.step(1.0f / 60);  // past the start-up frames
  const long before = benchsupport::g_allocations.load();
  long frames = 0;
  for (auto _ : state) {
    e.step(1.0f / 60);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(benchsupport::g_allocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_Frame1000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
