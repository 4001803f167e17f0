// Timed routines: game time, real time, conditions, next frame, and their end with the component.
#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace {

struct Waiter : eng::Component {
  std::vector<std::string> log;
  bool flag = false;
  int* resumed = nullptr;  ///< counts game() resumptions; outlives the component
  eng::Routine game(float s) {
    co_await eng::wait(s);
    // Counted through the pointer before the component's own log is touched, so a resumption after
    // the component's end would still be noticed.
    if (resumed) ++*resumed;
    log.push_back("game");
  }
  eng::Routine real(float s) {
    co_await eng::waitRealtime(s);
    log.push_back("real");
  }
  eng::Routine until() {
    co_await eng::waitUntil([this] { return flag; });
    log.push_back("until");
  }
  eng::Routine frames() {
    log.push_back("f0");
    co_await eng::nextFrame();
    log.push_back("f1");
    co_await eng::nextFrame();
    log.push_back("f2");
  }
};

// Returns how many 0.1 s frames it took until the entry appeared, counting from 1, or -1 if the
// limit ran out.
int framesUntil(eng::Engine& e, Waiter& w, const std::string& what, int limit = 1000) {
  for (int f = 1; f <= limit; ++f) {
    e.step(0.1f);
    if (std::find(w.log.begin(), w.log.end(), what) != w.log.end()) return f;
  }
  return -1;
}

}  // namespace

TEST(Routine, GameTimeStopsWhenPausedRealTimeDoesNot) {
  eng::Engine e;
  auto& w = e.create("w").add<Waiter>();
  e.activate(w.object());
  e.time.timeScale = 0;
  w.startRoutine(w.game(0.5f));
  w.startRoutine(w.real(0.5f));
  // 0.5 s at 0.1 s a frame makes 5 frames, even at time scale 0.
  EXPECT_EQ(framesUntil(e, w, "real"), 5);
  for (int i = 0; i < 20; ++i) e.step(0.1f);
  EXPECT_EQ(std::count(w.log.begin(), w.log.end(), "game"), 0);
  e.time.timeScale = 1;
  // Again the full 5 frames: none of the paused ones counted towards the game wait.
  EXPECT_EQ(framesUntil(e, w, "game"), 5);
}

TEST(Routine, ConditionsAndFramesResumeOnLaterFrames) {
  eng::Engine e;
  auto& w = e.create("w").add<Waiter>();
  e.activate(w.object());
  w.startRoutine(w.frames());
  EXPECT_EQ(w.log, std::vector<std::string>{"f0"});  // runs to its first wait at once
  w.startRoutine(w.until());
  e.step(0.1f);
  e.step(0.1f);
  // Each nextFrame() costs one step, so two steps bring f1 and f2, while until() keeps waiting for
  // its flag.
  EXPECT_EQ(w.log, (std::vector<std::string>{"f0", "f1", "f2"}));
  w.flag = true;
  e.step(0.1f);
  EXPECT_EQ(w.log.back(), "until");
}

TEST(Routine, EndsWithItsComponentAndOnStop) {
  eng::Engine e;
  auto& w = e.create("w").add<Waiter>();
  e.activate(w.object());
  w.startRoutine(w.game(0.2f));
  const auto id = w.startRoutine(w.real(0.2f));
  w.stopRoutine(id);
  // 0.5 s passes, enough for both 0.2 s waits, so the missing "real" is due to stopRoutine().
  for (int i = 0; i < 5; ++i) e.step(0.1f);
  EXPECT_EQ(w.log, std::vector<std::string>{"game"});

  int resumed = 0;
  auto& v = e.create("v").add<Waiter>();
  v.resumed = &resumed;
  e.activate(v.object());
  v.startRoutine(v.game(1));
  e.destroy(v.object());
  // Two seconds, twice the wait, so a routine still alive would have resumed by now.
  for (int i = 0; i < 20; ++i) e.step(0.1f);
  EXPECT_EQ(resumed, 0) << "a routine outlived its component";
}

TEST(Routine, PausedWhileItsObjectIsInactive) {
  eng::Engine e;
  auto& w = e.create("w").add<Waiter>();
  e.activate(w.object());
  w.startRoutine(w.real(0.1f));
  w.object().setActive(false);
  // These frames add up to 0.5 s, well past the 0.1 s wait, yet the routine resumes only in the
  // first frame after reactivation.
  for (int i = 0; i < 5; ++i) e.step(0.1f);
  EXPECT_TRUE(w.log.empty());
  w.object().setActive(true);
  e.step(0.1f);
  EXPECT_EQ(w.log, std::vector<std::string>{"real"});
}
