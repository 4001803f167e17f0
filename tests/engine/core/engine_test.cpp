// The engine's object model: lifecycle order, deferred destruction, scenes, lookup and references.
#include "engine/core/engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/random.h"

namespace {

// Events in the order they happened. The list outlives each fixture and its engine, so tests that
// compare it depend on SetUp() having emptied it, and some clear it again between phases.
std::vector<std::string> g_events;

struct Recorder : eng::Component {
  std::string id;
  explicit Recorder(std::string i) : id(std::move(i)) {}
  void created() override { g_events.push_back(id + ".created"); }
  void start() override { g_events.push_back(id + ".start"); }
  void update() override { g_events.push_back(id + ".update"); }
  void destroyed() override { g_events.push_back(id + ".destroyed"); }
};

// Spawns a child template while being created, as the egg spawner does.
struct Spawner : eng::Component {
  // Has to be set before created() dereferences it. The scene test assigns it through the result
  // of add(), so it counts on created() running after add() has returned.
  const eng::Template* t = nullptr;
  void created() override { engine().spawn(*t, {1, 2}, 90); }
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { g_events.clear(); }
  eng::Engine e;
};

}  // namespace

TEST_F(EngineTest, SceneStartRunsAfterEveryCreationOfTheScene) {
  const eng::Template* egg =
      eng::TemplateCatalogue::add("test.egg", [](eng::SceneObject& o) { o.add<Recorder>("egg"); });
  e.registerScene("S", [egg](eng::Engine& en) {
    en.create("A").add<Recorder>("a");
    en.create("Spawner").add<Spawner>().t = egg;
    en.create("B").add<Recorder>("b");
  });
  e.loadSceneNow("S");
  e.step(1.0f / 60);
  // The egg stands between a and b in each phase because it was spawned in the middle of the
  // scene's creation. a.start waits for b.created, so a start() can count on objects made after
  // its own.
  const std::vector<std::string> want = {"a.created", "egg.created", "b.created",  "a.start", "egg.start",
                                         "b.start",   "a.update",    "egg.update", "b.update"};
  EXPECT_EQ(g_events, want);
  EXPECT_EQ(e.find("test.egg")->position(), eng::Vec2(1, 2));
}

TEST_F(EngineTest, DestroyIsDeferredToTheEndOfTheFrame) {
  struct Killer : eng::Component {
    eng::ObjRef victim;
    bool sawIt = false;
    void update() override {
      if (auto* v = victim.get()) {
        engine().destroy(*v);
        // The null check comes first, so v is read only if the reference still resolves after
        // destroy().
        sawIt = victim.get() != nullptr && v->destroyPending();  // still readable this frame
      }
    }
  };
  auto& victim = e.create("victim");
  victim.add<Recorder>("v");
  // destroy() is never called on this object; its end has to follow from its parent's.
  auto& child = e.create("child", &victim);
  child.add<Recorder>("c");
  e.activate(victim);
  auto& k = e.create("killer").add<Killer>();
  k.victim = victim.ref();
  e.activate(k.object());
  // Taken before the step: afterwards the plain reference would name a dead object, and only an
  // ObjRef can tell.
  const eng::ObjRef childRef = child.ref();
  e.step(0.016f);
  EXPECT_TRUE(k.sawIt);
  EXPECT_FALSE(k.victim.get());
  EXPECT_FALSE(childRef.get());
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "v.destroyed"), 1);
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "c.destroyed"), 1);
  EXPECT_EQ(e.liveObjectCount(), 1);
}

TEST_F(EngineTest, DelayedDestroyWaitsInGameTime) {
  auto& o = e.create("o");
  e.activate(o);
  e.destroy(o, 0.5f);
  const eng::ObjRef r = o.ref();
  // Sixty frames of 0.02 s are 1.2 s of real time, well past the 0.5 s delay, but at scale 0 no
  // game time passes.
  e.time.timeScale = 0;
  for (int i = 0; i < 60; ++i) e.step(0.02f);
  EXPECT_TRUE(r.get());
  e.time.timeScale = 1;
  // 25 frames of 0.02 s give 0.5 s only up to float rounding; the 26th reaches 0.52 s and makes
  // the outcome certain.
  for (int i = 0; i < 26; ++i) e.step(0.02f);
  EXPECT_FALSE(r.get());
}

TEST_F(EngineTest, SceneLoadKeepsSurvivorsAndReplacesTheRest) {
  e.registerScene("One", [](eng::Engine& en) {
    en.create("keeper").setSurvivesSceneLoad(true);
    en.create("plain").add<Recorder>("p");
  });
  e.registerScene("Two", [](eng::Engine& en) { en.create("fresh"); });
  e.loadSceneNow("One");
  e.step(0.016f);
  e.loadScene("Two");
  EXPECT_TRUE(e.find("plain"));  // deferred until the frame ends
  e.step(0.016f);
  EXPECT_EQ(e.sceneName(), "Two");
  EXPECT_TRUE(e.find("keeper"));
  EXPECT_TRUE(e.find("fresh"));
  EXPECT_FALSE(e.find("plain"));
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "p.destroyed"), 1);
}

TEST_F(EngineTest, LookupByNameAndTagSkipsInactiveObjects) {
  auto& a = e.create("thing");
  a.setTag("Floor");
  auto& b = e.create("thing");
  b.setTag("Floor");
  e.activate(a);
  e.activate(b);
  // Both objects share name and tag, so switching off the older one shows which lookups skip it:
  // find() moves on to b, while findIncludingInactive() still returns a.
  a.setActive(false);
  EXPECT_EQ(e.find("thing"), &b);
  EXPECT_EQ(e.findIncludingInactive("thing"), &a);
  EXPECT_EQ(e.findAllWithTag("Floor").size(), 1u);
  EXPECT_EQ(e.find("nothing"), nullptr);
}

TEST_F(EngineTest, TransformHierarchyComposesPositionRotationAndScale) {
  auto& parent = e.create("p");
  parent.setPosition({10, 0});
  parent.setRotation(90);
  parent.setLocalScale({2, 2});
  auto& child = e.create("c", &parent);
  // The parent scales the offset (1, 0) to (2, 0), turns it by 90 degrees to (0, 2) and adds (10,
  // 0), giving (10, 2). The checks need a tolerance because the cosine of 90 degrees is not
  // exactly 0 in floating point.
  child.setLocalPosition({1, 0});
  EXPECT_NEAR(child.position().x, 10, 1e-5);
  EXPECT_NEAR(child.position().y, 2, 1e-5);
  EXPECT_FLOAT_EQ(child.rotation(), 90);
  // The way back undoes this in reverse: (10, -4) minus (10, 0) is (0, -4), turned by -90 degrees
  // it is (-4, 0), and divided by the scale 2 it is (-2, 0).
  child.setPosition({10, -4});
  EXPECT_NEAR(child.localPosition().x, -2, 1e-5);
  EXPECT_NEAR(child.localPosition().y, 0, 1e-5);
  EXPECT_EQ(&parent.child(0), &child);
}

TEST_F(EngineTest, ALongFrameRunsAtMostEightPhysicsStepsAndDropsTheBacklog) {
  struct Steps : eng::Component {
    int n = 0;
    void fixedUpdate() override { ++n; }
  };
  auto& s = e.create("s").add<Steps>();
  e.activate(s.object());
  struct Frame {
    float dt;
    int steps;  ///< physics steps of 0.02 s the frame runs
  };
  // The order matters. 1 s holds 50 steps, of which 8 run; the 0.02 s frame after it runs 1,
  // whereas a kept backlog of 42 would make it run 8 again. The last pair repeats this with 25
  // steps due, then 2.
  const Frame frames[] = {{0.1f, 5}, {1.0f, 8}, {0.02f, 1}, {0.5f, 8}, {0.04f, 2}};
  for (const auto& f : frames) {
    const int before = s.n;
    e.step(f.dt);
    EXPECT_EQ(s.n - before, f.steps) << "frame of " << f.dt << " s";
  }
}

// The frame loops visit only the components whose type has its own step hook; overrides that are
// private, inherited from a base, or only of one hook must all still run, in creation order.
namespace hooks {
struct Logs : eng::Component {
  std::string id;
  void fixedUpdate() override { g_events.push_back(id + ".fixed"); }
  void update() override { g_events.push_back(id + ".update"); }
  void lateUpdate() override { g_events.push_back(id + ".late"); }
};
// Declares no hook of its own, so looking at this class alone would miss the three it inherits.
struct FromBase : Logs {};
// The update() override is private. C++ checks access on the static type, so a virtual call
// through the base still reaches it.
class Hidden : public eng::Component {
 public:
  std::string id;

 private:
  void update() override { g_events.push_back(id + ".update"); }
};
struct OnlyLate : eng::Component {
  std::string id;
  void lateUpdate() override { g_events.push_back(id + ".late"); }
};
struct Passive : eng::Component {
  std::string id;
  void start() override { g_events.push_back(id + ".start"); }
};
}  // namespace hooks

TEST_F(EngineTest, StepHooksReachEveryComponentThatHasThem) {
  auto& o = e.create("o");
  o.add<hooks::Passive>().id = "passive";
  o.add<hooks::FromBase>().id = "base";
  o.add<hooks::Hidden>().id = "hidden";
  o.add<hooks::OnlyLate>().id = "late";
  o.add<hooks::Logs>().id = "logs";
  e.activate(o);
  e.step(0.02f);
  // The frame runs phase by phase, not object by object: starts, one fixed step for the 0.02 s,
  // updates, late updates. Within a phase the order is that of the add() calls.
  EXPECT_EQ(g_events, (std::vector<std::string>{"passive.start", "base.fixed", "logs.fixed", "base.update",
                                                "hidden.update", "logs.update", "base.late", "late.late",
                                                "logs.late"}));
  // A disabled one is skipped, a new one joins after the older ones, a destroyed one runs to the end
  // of its frame and then leaves every list.
  g_events.clear();
  auto& later = e.create("later");
  later.add<hooks::Logs>().id = "new";
  e.activate(later);
  o.get<hooks::FromBase>()->setEnabled(false);
  e.destroy(o);
  e.step(0.02f);
  EXPECT_EQ(g_events, (std::vector<std::string>{"logs.fixed", "new.fixed", "hidden.update", "logs.update",
                                                "new.update", "late.late", "logs.late", "new.late"}));
  g_events.clear();
  e.step(0.02f);
  EXPECT_EQ(g_events, (std::vector<std::string>{"new.fixed", "new.update", "new.late"}));
}

namespace lookup {
// Wheel and Axle share this base but only Axle is final, which covers both ways of matching; Seat
// is outside the family and must not match it.
struct Part : eng::Component {};
struct Wheel : Part {};
struct Axle final : Part {};
struct Seat final : eng::Component {};
}  // namespace lookup

// get<T>() finds the first component that is a T, whether T is final (compared, not cast) or not.
TEST_F(EngineTest, ComponentsAreFoundByTheirClassOrABaseOfIt) {
  using namespace lookup;
  auto& o = e.create("cart");
  auto& wheel = o.add<Wheel>();
  auto& axle = o.add<Axle>();
  auto& other = e.create("bench");
  auto& seat = other.add<Seat>();
  EXPECT_EQ(o.get<Axle>(), &axle);
  EXPECT_EQ(o.get<Part>(), &wheel);
  EXPECT_EQ(o.get<Wheel>(), &wheel);
  EXPECT_EQ(o.get<eng::Component>(), &wheel);
  EXPECT_EQ(o.get<Seat>(), nullptr);
  EXPECT_EQ(other.get<Seat>(), &seat);
  EXPECT_EQ(other.get<Axle>(), nullptr);
  EXPECT_EQ(other.get<Part>(), nullptr);
}

// A component that waits to start (disabled, or on an inactive object) starts in the first frame
// after whatever lets it, however many idle frames came before, and a start() may wake another.
TEST_F(EngineTest, AWaitingComponentStartsTheFrameAfterItMayWhateverWokeIt) {
  struct Wake {
    const char* what;
    // prepare runs before activation and makes the Recorder wait; wake later lifts what holds it
    // back. Both get all three references, so a case can act at any level.
    std::function<void(eng::SceneObject&parent, eng::SceneObject&obj, Recorder&r)> prepare, wake;
  };
  const Wake cases[] = {
      {"enabled", [](auto&, auto&, Recorder& r) { r.setEnabled(false); },
       [](auto&, auto&, Recorder& r) { r.setEnabled(true); }},
      {"object activated", [](auto&, eng::SceneObject& o, auto&) { o.setActive(false); },
       [](auto&, eng::SceneObject& o, auto&) { o.setActive(true); }},
      {"parent activated", [](eng::SceneObject& p, auto&, auto&) { p.setActive(false); },
       [](eng::SceneObject& p, auto&, auto&) { p.setActive(true); }},
      {"moved out of an inactive parent", [](eng::SceneObject& p, auto&, auto&) { p.setActive(false); },
       [](auto&, eng::SceneObject& o, auto&) { o.setParent(nullptr); }},
  };
  for (const Wake& c : cases) {
    g_events.clear();
    auto& parent = e.create("parent");
    auto& obj = e.create("obj", &parent);
    auto& r = obj.add<Recorder>("r");
    c.prepare(parent, obj, r);
    e.activate(parent);
    // r.created is logged all the same: creation does not wait for the component to be enabled or
    // active, only start() does.
    for (int i = 0; i < 5; ++i) e.step(0.02f);
    EXPECT_EQ(g_events, (std::vector<std::string>{"r.created"})) << c.what;
    c.wake(parent, obj, r);
    e.step(0.02f);
    EXPECT_EQ(g_events, (std::vector<std::string>{"r.created", "r.start", "r.update"})) << c.what;
    // In the last case obj is no longer a child of parent, so each gets its own call. The step
    // carries the destruction out before the next case begins.
    e.destroy(parent);
    e.destroy(obj);
    e.step(0.02f);
  }
  // One started this frame enables one that waits earlier in the list: it starts next frame.
  struct Waker : eng::Component {
    Recorder* other = nullptr;
    // The Recorder was added before this component, so when this runs the frame's pass over
    // waiting components has already gone by it.
    void start() override { other->setEnabled(true); }
  };
  g_events.clear();
  auto& o = e.create("o");
  auto& early = o.add<Recorder>("early");
  early.setEnabled(false);
  o.add<Waker>().other = &early;
  e.activate(o);
  e.step(0.02f);
  EXPECT_EQ(g_events, (std::vector<std::string>{"early.created"}));
  e.step(0.02f);
  EXPECT_EQ(g_events, (std::vector<std::string>{"early.created", "early.start", "early.update"}));
}

// The world transform composed from the locals up the chain, one parent at a time.
struct World {
  eng::Vec2 pos, scale;
  float rot;
};
// Works from the locals alone, with no cache, as the value to compare against. With root at (4,
// 5), turned 77 degrees and scaled (2, 0.5), mid's local (1, 2) becomes (2, 1), is turned by 77
// degrees and then added to (4, 5). Rotations are summed from the root down and not wrapped.
World composed(const eng::SceneObject& o) {
  if (!o.parent()) return {o.localPosition(), o.localScale(), o.localRotation()};
  const World p = composed(*o.parent());
  const eng::Vec2 l = o.localPosition(), s = o.localScale();
  return {p.pos + eng::rotate({l.x * p.scale.x, l.y * p.scale.y}, p.rot),
          {p.scale.x * s.x, p.scale.y * s.y},
          p.rot + o.localRotation()};
}

TEST_F(EngineTest, WorldTransformsFollowEveryChangeUpTheChain) {
  auto& root = e.create("root");
  auto& mid = e.create("mid", &root);
  auto& leaf = e.create("leaf", &mid);
  auto& other = e.create("other");
  mid.setLocalPosition({1, 2});
  mid.setLocalRotation(30);
  leaf.setLocalPosition({3, -1});
  other.setPosition({-5, 7});
  other.setRotation(-45);
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  // Each change acts on the state the earlier ones left, so the order is part of the test: the old
  // root can only be shown to have no effect once mid has moved under other.
  const Step steps[] = {
      {"root moves",
       [&] {
         root.setPosition({4, 5});
       }},
      {"root turns", [&] { root.setRotation(77); }},
      {"root scales",
       [&] {
         root.setLocalScale({2, 0.5f});
       }},
      {"mid moves in its parent",
       [&] {
         mid.setLocalPosition({-2, 1});
       }},
      {"leaf is placed in world space",
       [&] {
         leaf.setPosition({9, 9});
       }},
      {"mid changes parent, keeping its place", [&] { mid.setParent(&other); }},
      {"the new parent turns", [&] { other.setRotation(10); }},
      {"the old parent moves (no effect)",
       [&] {
         root.setPosition({100, 100});
       }},
      {"mid becomes a root without keeping its place", [&] { mid.setParent(nullptr, false); }},
  };
  for (const Step& st : steps) {
    (void)leaf.position();  // read between changes, so a stale cache would show
    st.change();
    for (const eng::SceneObject* o : {&root, &mid, &leaf, &other}) {
      const World want = composed(*o);
      EXPECT_EQ(o->position(), want.pos) << st.what << ": " << o->name();
      EXPECT_EQ(o->lossyScale(), want.scale) << st.what << ": " << o->name();
      EXPECT_EQ(o->rotation(), want.rot) << st.what << ": " << o->name();
    }
  }
}

TEST_F(EngineTest, ActiveInHierarchyFollowsParentsAndReparenting) {
  auto& root = e.create("root");
  auto& mid = e.create("mid", &root);
  auto& leaf = e.create("leaf", &mid);
  auto& off = e.create("off");
  off.setActive(false);
  auto state = [&] {
    return std::vector<bool>{root.activeInHierarchy(), mid.activeInHierarchy(), leaf.activeInHierarchy()};
  };
  EXPECT_EQ(state(), (std::vector<bool>{true, true, true}));
  root.setActive(false);
  EXPECT_EQ(state(), (std::vector<bool>{false, false, false}));
  // With root already off this changes nothing visible. Once root is back on, mid's own flag still
  // holds back both mid and leaf.
  mid.setActive(false);
  root.setActive(true);
  EXPECT_EQ(state(), (std::vector<bool>{true, false, false}));
  // leaf's own flag was never touched, so leaving mid is enough to make it active again.
  leaf.setParent(&root);
  EXPECT_EQ(state(), (std::vector<bool>{true, false, true}));
  leaf.setParent(&off);
  EXPECT_FALSE(leaf.activeInHierarchy());
  off.setActive(true);
  EXPECT_TRUE(leaf.activeInHierarchy());
  EXPECT_TRUE(leaf.activeSelf());
}

// The cheap path of shortTurn gives std::remainder's value bit for bit, also at half a circle.
TEST(Angles, AShortTurnIsTheRemainderOfAWholeTurn) {
  // The values lie on both sides of half a turn and beyond: 359 gives -1, -361.5 gives -1.5. At an
  // exact half the remainder takes the even number of turns, so 180 stays 180 (zero turns) but 540
  // becomes -180 (two turns).
  for (const float d : {0.0f, -0.0f, 1e-7f, 179.99998f, 180.0f, -180.0f, 180.00002f, -180.00002f, 359.0f,
                        -361.5f, 540.0f, 1e6f}) {
    const float want = std::remainder(d, 360.0f), got = eng::shortTurn(d);
    // 0.0 and -0.0 compare equal, so the sign needs a check of its own.
    EXPECT_EQ(std::signbit(got), std::signbit(want)) << d;
    EXPECT_EQ(got, want) << d;
  }
  EXPECT_TRUE(std::isnan(eng::shortTurn(std::nanf(""))));
}

TEST(Random, RangesIncludeBothEndsAndReplayFromASeed) {
  eng::Random r(7);
  std::vector<float> first;
  float lo = 1, hi = 0;
  for (int i = 0; i < 200000; ++i) {
    const float v = r.value();
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    if (i < 10) first.push_back(r.range(-5, 5));
  }
  EXPECT_GE(lo, 0.0f);
  EXPECT_LE(hi, 1.0f);
  EXPECT_LT(lo, 1e-4f);
  EXPECT_GT(hi, 1 - 1e-4f);
  r.reseed(7);
  std::vector<float> again;
  // Has to draw in the same pattern as the first loop, a value() and then a range() in the first
  // ten rounds, or the two sequences would drift apart.
  for (int i = 0; i < 200000; ++i) {
    (void)r.value();
    if (i < 10) again.push_back(r.range(-5, 5));
  }
  EXPECT_EQ(first, again);
  for (int i = 0; i < 1000; ++i) {
    // For integers the upper bound is excluded: 2 to 5 yields 2, 3 or 4.
    const int k = r.rangeInt(2, 5);
    EXPECT_TRUE(k >= 2 && k < 5);
  }
}

// Each stream replays from the run's seed however much the others drew meanwhile.
TEST(Random, StreamsOfARunAreIndependent) {
  // Seeds the run, then takes eight course values with otherDraws draws from each other stream
  // before every one. At 3 that is 24 extra draws per stream, which would shift the course values
  // if they shared a generator.
  auto courseDraws = [](std::uint64_t runSeed, int otherDraws) {
    eng::Random::seedRun(runSeed);
    std::vector<float> v;
    for (int i = 0; i < 8; ++i) {
      for (int k = 0; k < otherDraws; ++k) {
        (void)eng::Random::cosmetic().value();
        (void)eng::Random::gameplay().value();
      }
      v.push_back(eng::Random::course().value());
    }
    return v;
  };
  EXPECT_EQ(courseDraws(11, 0), courseDraws(11, 3));
  EXPECT_NE(courseDraws(11, 0), courseDraws(12, 0));
  eng::Random::seedRun(11);
  EXPECT_NE(eng::Random::course().value(), eng::Random::cosmetic().value()) << "streams of one seed differ";

  eng::Random::seed(5);
  // Both calls follow one seed(5), so the second value shows that nextRunSeed() moves on.
  const std::uint64_t a = eng::Random::nextRunSeed(), b = eng::Random::nextRunSeed();
  EXPECT_NE(a, b) << "each run of a launch has its own seed";
  eng::Random::seed(5);
  EXPECT_EQ(eng::Random::nextRunSeed(), a) << "a launch seed replays its runs' seeds";
}
