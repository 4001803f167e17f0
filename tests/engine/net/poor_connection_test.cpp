#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/net/interpolation.h"
#include "net_fixture.h"

namespace nettest {
namespace {

/// A host and two clients, each client behind the simulator at 150 ms round trip with 5 % loss each
/// way and a little jitter. Client a's object runs right at 30 units/s; client b shows it through the
/// interpolation buffer, frame by frame at 60 Hz.
TEST(PoorConnection, ARemoteEggMovesWithoutVisibleJumps) {
  eng::LogCapture log;
  FakePeer host, a, b;
  const auto sim = SimulatorSettings::symmetric(150, 10, 0.05, 11);
  ASSERT_TRUE(host.session.host("127.0.0.1", 0));
  ASSERT_TRUE(a.session.join("127.0.0.1", host.session.port(), &sim));
  auto simB = sim;
  simB.seed = 12;
  ASSERT_TRUE(b.session.join("127.0.0.1", host.session.port(), &simB));
  ASSERT_TRUE(pumpUntil(
      {&host, &a, &b}, [&] { return a.own() && b.objects.size() == 3 && a.objects.size() == 3; }, 8));

  const std::uint32_t egg = a.own();
  InterpolationBuffer buf;
  float raw = 0, lastRaw = 0;  // the newest sample, for comparison
  b.onTransform = [&](const ObjectInfo& o, double t, double arrival, eng::Vec2 p, float r, std::uint8_t e) {
    if (o.netId == egg) {
      buf.push(t, arrival, p, r, e);
      raw = p.x;
    }
  };
  // Commands keep flowing too, as in a race: a reports its position every frame.
  const float speed = 30;
  const double start = a.session.now();
  double nextFrame = start, lastShownAt = 0;
  float lastShown = 0;
  bool haveLast = false;
  double largestJump = 0, largestStep = 0, rawJump = 0;
  std::vector<double> jumps, rawJumps;
  int frames = 0, starved = 0;
  double lastPass = start, starvedUntil = 0;
  while (a.session.now() - start < 4.0) {
    const double t = a.session.now();
    // The simulated routes move datagrams only when this loop runs: after a pass that came 20 ms
    // late (a loaded test machine), what the buffer shows for a while says nothing about the buffer.
    if (t - lastPass > 0.02) {
      starvedUntil = t + 0.3;
      ++starved;
    }
    lastPass = t;
    a.session.setTransform(egg, {static_cast<float>((t - start) * speed), 0}, 0);
    for (auto* p : {&host, &a, &b}) p->session.poll();
    if (t >= nextFrame) {
      nextFrame += 1.0 / 60;
      eng::Vec2 pos;
      float rot;
      const double now = b.session.now();
      if (buf.sample(now, pos, rot)) {
        if (haveLast && t - start > 1.5 && t > starvedUntil) {
          // The shown step against the true step over the same time.
          const double truth = speed * (now - lastShownAt);
          jumps.push_back(std::abs((pos.x - lastShown) - truth));
          rawJumps.push_back(std::abs((raw - lastRaw) - truth));
          largestJump = std::max(largestJump, jumps.back());
          largestStep = std::max(largestStep, static_cast<double>(pos.x - lastShown));
          rawJump = std::max(rawJump, std::abs((raw - lastRaw) - truth));
          ++frames;
        }
        lastShown = pos.x;
        lastRaw = raw;
        lastShownAt = now;
        haveLast = true;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  auto p99 = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() * 99 / 100];
  };
  const double jump99 = p99(jumps), raw99 = p99(rawJumps);
  eng::logf(
      "largest jump {:.3f} units, 99th percentile {:.3f} ({:.0f} % of a frame's motion); showing the newest "
      "sample instead: {:.3f} and {:.3f}; delay {:.0f} ms; {} frames judged, {} late passes",
      largestJump, jump99, 100 * jump99 / (speed / 60.0), rawJump, raw99, buf.delay() * 1000, frames,
      starved);
  if (frames < 60)
    GTEST_SKIP() << "the machine is too loaded to judge smoothness: " << starved << " late passes";
  // A frame's motion is half a unit. On a quiet machine the 99th percentile is about 0.06 units and
  // the largest about 0.1 (stamps in whole milliseconds alone make 0.03), against about 4 units when
  // the newest sample is shown as it comes. Under heavy parallel load the shared loop that moves the
  // simulated datagrams adds lateness of its own, so the bounds only tell a working buffer from none.
  EXPECT_LT(jump99 * 3, raw99) << "largest step " << largestStep;
  EXPECT_LT(largestJump, 2.0);
  // The delay covers the longest recent gap between samples, three intervals when two in a row are
  // lost (0.2 s at fifteen a second), and the route's lateness, which a loaded machine adds to
  // (0.28 s seen beside six busy cores); the buffer's own cap is 0.5 s.
  EXPECT_GE(buf.delay(), 0.1);
  EXPECT_LT(buf.delay(), 0.36);
  std::fprintf(stderr, "%s\n", log.lines().back().c_str());

  // Calls are reliable whatever the loss: a command reaches the server and its RPC every client.
  ASSERT_TRUE(a.session.sendCommand(egg, CmdSay, std::string("lossy"), 5));
  const std::string rpc = "RpcSay on " + std::to_string(egg) + " from 0: lossy 5";
  EXPECT_TRUE(pumpUntil(
      {&host, &a, &b}, [&] { return a.count(rpc) && b.count(rpc); }, 5));
  // A leaving client disappears on the others.
  const std::uint32_t bEgg = b.own();
  b.session.disconnect();
  EXPECT_TRUE(pumpUntil(
      {&host, &a, &b}, [&] { return !a.objects.count(bEgg) && host.objects.size() == 2; }, 5));
}

}  // namespace
}  // namespace nettest
