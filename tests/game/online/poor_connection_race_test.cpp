// A racer on a poor connection (150 ms round trip, 10 ms jitter, 5 % loss each way, through the
// networking layer's simulator), seen by the host's race scene at 60 frames a second of real time:
// its egg moves without visible jumps, its crack stage follows within the announcement's second
// and its name label never trails the egg.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/net/net_simulator.h"
#include "engine/net/session.h"
#include "engine/net/session_manager.h"
#include "engine/render/sprite_renderer.h"
#include "game/online/name_text_script.h"
#include "game/online/online_player_script.h"
#include "game/online/race_messages.h"
#include "game/profile/constants.h"
#include "game/run/egg_controller_script.h"
#include "support/headless.h"
#include "support/temp_dir.h"

namespace game {
namespace {

namespace msg = race_messages;

/// A joined racer without an engine: only its session.
class Racer : public eng::net::SessionObserver {
 public:
  Racer() : session(*this, eng::net::SessionConfig{}) { msg::registerAll(); }
  void objectSpawned(const eng::net::ObjectInfo& o) override { objects.push_back(o); }
  std::uint32_t own() const {
    for (const auto& o : objects)
      if (o.owner == session.localConnection()) return o.netId;
    return 0;
  }
  eng::net::Session session;
  std::vector<eng::net::ObjectInfo> objects;
};

bool shows(const OnlinePlayerScript& copy, int egg, int crack) {
  auto* r = copy.object().get<eng::SpriteRenderer>();
  const auto want = OnlinePlayerScript::eggSprite(egg, crack);
  return r && want && r->sprite.texture == want->texture && r->sprite.rectX == want->rectX &&
         r->sprite.rectY == want->rectY;
}

void raceOnAPoorConnection() {
  {
    testsupport::HeadlessGame g;
    g.load("OnlineScene");
    g.step();
    Constants::playerName = "Ann";
    Constants::online_gamemode = "OpenMode";
    auto* mgr = g.engine().findComponent<eng::net::SessionManager>();
    mgr->bindAddress = "127.0.0.1";
    ASSERT_TRUE(mgr->startHost(0));

    Racer bob;
    const auto sim = eng::net::SimulatorSettings::symmetric(150, 10, 0.05, 7);
    ASSERT_TRUE(bob.session.join("127.0.0.1", mgr->port(), &sim));

    // One frame of 1/60 s, kept to the clock: the interpolation works in real time.
    using clock = std::chrono::steady_clock;
    const double frame = 1.0 / 60;
    auto due = clock::now();
    auto step = [&] {
      g.step();
      bob.session.poll();
      due += std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(frame));
      std::this_thread::sleep_until(due);
    };
    OnlinePlayerScript* copy = nullptr;
    for (int i = 0; i < 600 && !copy; ++i) {
      step();
      if (const std::uint32_t b = bob.own())
        if (auto* o = mgr->objectOf(b)) copy = o->get<OnlinePlayerScript>();
    }
    ASSERT_NE(copy, nullptr) << "the racer never arrived";
    const std::uint32_t b = bob.own();
    // As in a lobby, a couple of seconds of announcements first: a new connection resends a lost
    // message only after its first guess of the round trip (half a second, and more while the
    // acknowledgements settle it), so a loss in its first seconds says little about the route.
    for (int i = 0; i < 120; ++i) {
      if (i % 30 == 0) bob.session.sendCommand(b, msg::CmdSetName, std::string("Bob"), 0);
      step();
    }

    // Bob runs at 30 units a second (half a unit a frame) for six seconds, announcing its name and
    // egg every second as the game does; its egg cracks one stage further every 1.5 s.
    const int egg = 0;
    const double speed = 30, seconds = 6, crackEvery = 1.5;
    const auto start = clock::now();
    auto now = [&] { return std::chrono::duration<double>(clock::now() - start).count(); };
    double nextAnnounce = 0;
    int crack = 0;
    std::vector<double> crackSetAt = {0}, crackShownAt = {-1};
    std::vector<float> shownX;
    float worstLabel = 0;
    NameTextScript* labelBefore = nullptr;
    while (now() < seconds) {
      const double t = now();
      bob.session.setTransform(b, {static_cast<float>(speed * t), 0}, 0);
      if (t >= crackEvery * (crack + 1) && crack < 3) {
        ++crack;
        crackSetAt.push_back(t);
        crackShownAt.push_back(-1);
      }
      if (t >= nextAnnounce) {
        nextAnnounce += 1;
        bob.session.sendCommand(b, msg::CmdSetName, std::string("Bob"), 0);
        bob.session.sendCommand(b, msg::CmdSetSprite, egg, crack);
      }
      step();
      shownX.push_back(copy->object().position().x);
      for (int c = 0; c <= crack; ++c)
        if (crackShownAt[static_cast<std::size_t>(c)] < 0 && shows(*copy, egg, c))
          crackShownAt[static_cast<std::size_t>(c)] = now();
      // (The frame a label is made in, it has not been placed yet.)
      NameTextScript* label = copy->made.get();
      if (label && label == labelBefore) {
        const eng::Vec2 want = copy->object().position() + label->offset;
        const eng::Vec2 at = label->object().position();
        worstLabel = std::max(worstLabel, std::hypot(at.x - want.x, at.y - want.y));
      }
      labelBefore = label;
    }

    // Smooth: once moving, every shown step is close to the true half unit of a frame. Showing each
    // sample as it arrives instead would step by two units (15 samples a second) and stop in
    // between, an error of half a unit in most frames and of one and a half in the others; the
    // bounds leave room for a loaded machine, whose late frames this loop cannot tell from late samples.
    std::vector<float> err;
    bool moving = false;
    for (std::size_t i = 1; i < shownX.size(); ++i) {
      const float s = shownX[i] - shownX[i - 1];
      moving = moving || s > 0.1f;
      if (moving && i > 30) err.push_back(std::fabs(s - static_cast<float>(speed * frame)));
    }
    ASSERT_GT(err.size(), 200u);
    std::sort(err.begin(), err.end());
    const float worst = err.back(), p99 = err[err.size() * 99 / 100];
    std::printf(
        "remote egg: |shown step - true step| 99th percentile %.3f, largest %.3f units (true step %.2f)\n",
        static_cast<double>(p99), static_cast<double>(worst), speed * frame);
    EXPECT_LT(worst, 1.0f) << "a jump of two frames' motion or more";
    EXPECT_LT(p99, 0.4f);

    // The crack stage shows within a second and a half of the change (one announcement period,
    // the round trip and a resend).
    for (std::size_t c = 1; c < crackSetAt.size(); ++c) {
      ASSERT_GE(crackShownAt[c], 0) << "crack stage " << c << " never showed";
      std::printf("crack stage %zu shown %.2f s after the change\n", c, crackShownAt[c] - crackSetAt[c]);
      EXPECT_LT(crackShownAt[c] - crackSetAt[c], 1.5) << "crack stage " << c;
    }
    // The name label sits on the egg in every frame, not a frame behind it.
    ASSERT_NE(copy->made.get(), nullptr);
    std::printf("name label: largest distance from its place %.3f units\n", static_cast<double>(worstLabel));
    EXPECT_LT(worstLabel, 0.05f);
    bob.session.disconnect();
    mgr->stopHost();
  }
}

TEST(PoorConnection, ARemoteRacerMovesSmoothlyAndItsCrackStageAndLabelKeepUp) {
  EXPECT_TRUE(testsupport::inFreshProcess(raceOnAPoorConnection));
}

}  // namespace
}  // namespace game
