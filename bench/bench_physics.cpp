// Spawning and destroying many bodies at once: each object has a dynamic body and a circle. The cost
// per body must not grow with the number of bodies already there (100, 1,000, 10,000 show the growth).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

const eng::Template& ball() {
  static const eng::Template t{"Ball",
                               [](eng::SceneObject& o) {
                                 o.add<eng::RigidBody>();
                                 o.add<eng::CircleCollider>(0.4f);
                               },
                               -1};
  return t;
}

eng::Vec2 place(int i) { return {static_cast<float>(i % 100) * 2.0f, static_cast<float>(i / 100) * 2.0f}; }

/// 100, 1,000 and 10,000 bodies, timed by the benchmark itself around the part measured.
void growth(benchmark::internal::Benchmark* b) {
  b->Arg(100)
      ->Arg(1000)
      ->Arg(10000)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Complexity(benchmark::oN);
}

void BM_SpawnBodies(benchmark::State& state) {
  eng::setConsoleLog(false);
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    eng::Engine e;
    e.system<eng::PhysicsWorld>();
    e.time.timeScale = 0;  // no physics step: only the bookkeeping is measured
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) e.spawn(ball(), place(i));
    state.SetIterationTime(secondsSince(t0));
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_SpawnBodies)->Apply(growth);

void BM_DestroyBodies(benchmark::State& state) {
  eng::setConsoleLog(false);
  const int n = static_cast<int>(state.range(0));
  std::vector<eng::SceneObject*> objs;
  for (auto _ : state) {
    eng::Engine e;
    e.system<eng::PhysicsWorld>();
    e.time.timeScale = 0;
    objs.clear();
    for (int i = 0; i < n; ++i) objs.push_back(&e.spawn(ball(), place(i)));
    // One physics step, as bodies in play have had: Box2D searches the proxies created since its
    // last step linearly on every removal, so bodies that never stepped would measure Box2D alone.
    e.time.timeScale = 1;
    e.step(e.time.fixedDeltaTime);
    e.time.timeScale = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto* o : objs) e.destroy(*o);
    e.step(1.0f / 60);  // destruction happens at the frame's end
    state.SetIterationTime(secondsSince(t0));
    if (e.liveObjectCount() != 0) state.SkipWithError("objects left");
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_DestroyBodies)->Apply(growth);

}  // namespace

BENCHMARK_MAIN();
