// One contract for every score store: each test runs against SQLite and against a real Redis.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <random>
#include <thread>

#include "servers/common/digest.h"
#include "servers/common/http_setup.h"
#include "servers/common/redis_client.h"
#include "servers/scoreboard/redis_score_store.h"
#include "servers/scoreboard/score_service.h"
#include "servers/scoreboard/sqlite_score_store.h"
#include "support/redis_server.h"
#include "support/server_thread.h"
#include "support/temp_dir.h"

namespace {

using scoreboard::ScoreEntry;

enum class Kind { Sqlite, Redis };

// Gives each test an empty store of the kind in its parameter. SQLite gets a new directory for
// each test; Redis is one server for the whole suite, flushed at the first open of each test.
class StoreContract : public ::testing::TestWithParam<Kind> {
 protected:
  // GoogleTest calls this once per suite, so the server is also made when only the SQLite tests
  // are selected. ServiceContract inherits both functions and the pointer, and gets a new server
  // of its own.
  static void SetUpTestSuite() { redis_ = new testsupport::RedisServer(); }
  static void TearDownTestSuite() {
    delete redis_;
    redis_ = nullptr;
  }

  void SetUp() override { store_ = open(); }

  // Can be called again within a test to reopen the same data: the SQLite path stays the same, and
  // flushed_ keeps a second call from wiping Redis.
  std::unique_ptr<scoreboard::ScoreStore> open() {
    if (GetParam() == Kind::Sqlite)
      return std::make_unique<scoreboard::SqliteScoreStore>(dir_.file("scores.db"));
    EXPECT_TRUE(redis_->ready());
    if (!flushed_) {
      servers::RedisConnection c("127.0.0.1", redis_->port());
      c.command({"FLUSHALL"});
      flushed_ = true;
    }
    return std::make_unique<scoreboard::RedisScoreStore>("127.0.0.1", redis_->port(), 4);
  }

  scoreboard::ScoreStore& store() { return *store_; }

  static inline testsupport::RedisServer* redis_ = nullptr;
  testsupport::TempDir dir_;
  bool flushed_ = false;
  // Declared after dir_ so that it is destroyed first, while the directory of its database still
  // exists.
  std::unique_ptr<scoreboard::ScoreStore> store_;
};

std::string kindName(const ::testing::TestParamInfo<Kind>& i) {
  return i.param == Kind::Sqlite ? "Sqlite" : "Redis";
}

TEST_P(StoreContract, KeepsEachDevicesBestPerEgg) {
  // addScore returns true only when the post changed what is stored, here by making a first entry
  // for this device and egg.
  EXPECT_TRUE(store().addScore({"Ann", 2, 300, "id-a"}));
  EXPECT_FALSE(store().addScore({"Annie", 2, 250, "id-a"}));  // lower: nothing changes, not even the name
  EXPECT_FALSE(store().addScore({"Annie", 2, 300, "id-a"}));  // equal: nothing changes
  EXPECT_TRUE(store().addScore({"Ann", 5, 10, "id-a"}));      // another egg is another entry
  EXPECT_EQ(store().top(10), (std::vector<ScoreEntry>{{"Ann", 2, 300, "id-a"}, {"Ann", 5, 10, "id-a"}}));
  EXPECT_TRUE(store().addScore({"Ann B", 2, 301, "id-a"}));  // higher: score and name
  EXPECT_EQ(store().top(1), (std::vector<ScoreEntry>{{"Ann B", 2, 301, "id-a"}}));
}

TEST_P(StoreContract, EqualScoresRankByWhoReachedThemFirst) {
  store().addScore({"first", 0, 200, "a"});
  store().addScore({"second", 0, 200, "b"});
  store().addScore({"low", 0, 100, "c"});
  store().addScore({"top", 0, 300, "d"});
  // If a repeated best counted as newly reached, "first" would fall behind "second" here.
  store().addScore({"first", 0, 200, "a"});  // posting the same best again keeps the earlier place
  store().addScore({"low", 0, 200, "c"});    // reaching 200 now: behind both
  std::vector<std::string> order;
  for (const auto& e : store().top(10)) order.push_back(e.name);
  EXPECT_EQ(order, (std::vector<std::string>{"top", "first", "second", "low"}));
  EXPECT_EQ(store().rank("b", 0)->rank, 3);
  // Equal scores do not share a rank: "first", "second" and "low" all have 200 and stand at 2, 3
  // and 4 below the 300.
  EXPECT_EQ(store().rank("c", 0)->rank, 4);
}

TEST_P(StoreContract, TopNIsTheBestNInOrderAndRankCountsEveryEntry) {
  // A fixed seed gives the same 150 scores on each run. They lie in 0 to 4999 and may repeat, so
  // the list is compared by score alone, not by who holds it.
  std::mt19937 rng(7);
  std::vector<long long> scores;
  for (int i = 0; i < 150; ++i) {
    const long long s = rng() % 5000;
    scores.push_back(s);
    store().addScore({"p" + std::to_string(i), i % 26, s, "dev" + std::to_string(i)});
  }
  auto top = store().top(100);
  ASSERT_EQ(top.size(), 100u);
  // Sorting through reverse iterators leaves the vector in descending order, the order top() must
  // return.
  std::sort(scores.rbegin(), scores.rend());
  for (size_t i = 0; i < top.size(); ++i) EXPECT_EQ(top[i].score, scores[i]) << i;
  EXPECT_EQ(store().top(0).size(), 0u);

  const ScoreEntry& tenth = top[9];
  // Ties the two queries together: the entry at index 9 of the list must have rank 10, also when
  // its score is shared.
  auto r = store().rank(tenth.uniqueID, tenth.egg);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->rank, 10);
  EXPECT_EQ(r->total, 150);
  // Each device posted for one egg only, so its neighbouring egg has no entry. The modulo turns
  // egg 25 into 0.
  EXPECT_FALSE(store().rank(tenth.uniqueID, (tenth.egg + 1) % 26));
  EXPECT_FALSE(store().rank("nobody", 0));
}

TEST_P(StoreContract, ConcurrentPostsKeepEveryDevicesBest) {
  // Posts from many threads at once are committed together; none may be lost or win wrongly.
  constexpr int kThreads = 8, kPosts = 40;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // Seeded with the thread's number and drawn from once per post, so that the loop after the
      // join can replay the same scores and work out the expected bests.
      std::mt19937 rng(static_cast<unsigned>(t));
      for (int i = 0; i < kPosts; ++i)
        store().addScore({"d" + std::to_string(i % 10), 0, static_cast<long long>(rng() % 1000),
                          "dev" + std::to_string(i % 10)});
    });
  for (auto& th : threads) th.join();
  // Scores start at 0, so -1 lies below any of them and the first replayed score replaces it.
  std::vector<long long> best(10, -1);
  for (int t = 0; t < kThreads; ++t) {
    std::mt19937 rng(static_cast<unsigned>(t));
    // Must keep step with the posting loop: one draw for each i, for device i % 10. Another draw
    // in either loop would shift the later scores and make the expected bests wrong.
    for (int i = 0; i < kPosts; ++i) best[i % 10] = std::max<long long>(best[i % 10], rng() % 1000);
  }
  auto top = store().top(20);
  ASSERT_EQ(top.size(), 10u);
  // Cuts off "dev", so "dev7" is checked against best[7].
  for (const auto& e : top) EXPECT_EQ(e.score, best[std::stoi(e.uniqueID.substr(3))]) << e.uniqueID;
}

TEST_P(StoreContract, EntriesOutliveTheStoreObject) {
  store().addScore({"Ann", 1, 42, "id-a"});
  // The old store is closed before the new one opens, so the entry can only come from the file or
  // from Redis, not from the first object's memory.
  store_.reset();
  store_ = open();
  EXPECT_EQ(store().top(5), (std::vector<ScoreEntry>{{"Ann", 1, 42, "id-a"}}));
}

// ---------------------------------------------------------------- the service over HTTP

constexpr const char* kSecret = "12345678901";

// Puts the real service and an HTTP client on top of the store from StoreContract, so the same
// requests are checked over both kinds of store.
class ServiceContract : public StoreContract {
 protected:
  void SetUp() override {
    StoreContract::SetUp();
    cfg_.secret = kSecret;
    cfg_.eggCount = 26;
    cfg_.maxScore = 100000;
    cfg_.deviceRate = 0.001;
    // A device may post five times at once; with so low a rate, its sixth post within a test is
    // refused.
    cfg_.deviceBurst = 5;
    // Tests read the list right after posting, so an older cached answer would fail them.
    cfg_.listCacheMs = 0;
    servers::ServerLimits limits;
    // All requests here come from one address; a limit on it could answer 429 where a test expects
    // another status.
    limits.addressRate = 0;
    setup_ = std::make_unique<servers::ServerSetup>(srv_, limits);
    service_ = std::make_unique<scoreboard::ScoreService>(srv_, store(), cfg_);
    // Port 0 lets the system pick a free port, and the client below needs the number that was
    // picked.
    port_ = servers::bindServer(srv_, {"127.0.0.1", 0});
    serving_.start(srv_);
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client_->set_url_encode(false);  // send each query exactly as written
  }
  // Ends the serving before the service and the store that its requests use are destroyed.
  void TearDown() override { serving_.stop(); }

  // The query exactly as the game builds it: the name %-escaped, the digest over the raw name.
  static std::string query(const std::string& id, const std::string& nameRaw, const std::string& nameWire,
                           const std::string& egg, const std::string& score) {
    // The digest covers name, egg, score and secret joined without separators: for Ann, egg 2 and
    // score 300 it is taken over "Ann2300" followed by the secret.
    return "uniqueID=" + id + "&name=" + nameWire + "&egg=" + egg + "&score=" + score +
           "&hash=" + servers::md5Hex(nameRaw + egg + score + kSecret);
  }
  // Returns -1 when no response came at all, which matches no expected status, so a broken
  // connection fails the test.
  int get(const std::string& target, std::string* body = nullptr) {
    auto r = client_->Get(target.c_str());
    if (!r) return -1;
    if (body) *body = r->body;
    return r->status;
  }
  std::string list() {
    std::string b;
    EXPECT_EQ(get("/display2.php", &b), 200);
    return b;
  }

  scoreboard::ScoreboardConfig cfg_;
  httplib::Server srv_;
  std::unique_ptr<servers::ServerSetup> setup_;
  std::unique_ptr<scoreboard::ScoreService> service_;
  int port_ = 0;
  testsupport::ServerThread serving_;
  std::unique_ptr<httplib::Client> client_;
};

TEST_P(ServiceContract, SignedPostsAppearInTheListInItsWireForm) {
  EXPECT_EQ(get("/addscore2.php?" + query("id-1", "Big Egg", "Big+Egg", "3", "120")), 200);
  EXPECT_EQ(get("/addscore2.php?" + query("id-2", "Tom&Jo", "Tom%26Jo", "0", "250")), 200);
  EXPECT_EQ(get("/addscore2.php?" + query("id-3", "\xc3\xa9t\xc3\xa9", "%c3%a9t%c3%a9", "25", "0")), 200);
  // Best score first, four fields per entry, with a ';' after the last one too. Names come back
  // unescaped, which is why a ';' inside a name has to be refused.
  EXPECT_EQ(list(), "Tom&Jo;0;250;id-2;Big Egg;3;120;id-1;\xc3\xa9t\xc3\xa9;25;0;id-3;");

  std::string body;
  EXPECT_EQ(get("/rank?uniqueID=id-1&egg=3", &body), 200);
  // Of the three entries one is below rank 2, hence 1/3.
  EXPECT_EQ(body, R"({"betterThan":0.3333333333333333,"rank":2,"total":3})");
  // A well-formed question about an entry that does not exist gets 404; one without its egg gets
  // 400.
  EXPECT_EQ(get("/rank?uniqueID=id-1&egg=4", &body), 404);
  EXPECT_EQ(get("/rank?uniqueID=id-1", &body), 400);
}

TEST_P(ServiceContract, EveryMalformedOrForgedPostIsRefusedAndStoresNothing) {
  const std::string longName(25, 'n'), longId(65, 'i');
  struct Case {
    const char* what;
    std::string query;
    int status;
  };
  const std::string ok = query("id", "Ann", "Ann", "2", "300");
  // 400 stands for a malformed request, 403 for a well-formed digest that does not match, 422 for
  // a number outside the allowed range. The cases made with query() carry a matching digest unless
  // they alter it afterwards, so they are refused for the named field alone.
  const Case cases[] = {
      {"no parameters", "", 400},
      {"missing hash", "uniqueID=id&name=Ann&egg=2&score=300", 400},
      {"repeated name", ok + "&name=Bob", 400},
      {"broken escape",
       "uniqueID=id&name=A%2&egg=2&score=300&hash=" + servers::md5Hex("A%22300" + std::string(kSecret)), 400},
      {"digest of another score",
       query("id", "Ann", "Ann", "2", "300").replace(ok.find("score=300"), 9, "score=999"), 403},
      {"digest with another secret",
       "uniqueID=id&name=Ann&egg=2&score=300&hash=" + servers::md5Hex("Ann2300" + std::string("99999999999")),
       403},
      {"digest over the escaped name",
       "uniqueID=id&name=Big+Egg&egg=2&score=3&hash=" + servers::md5Hex("Big+Egg23" + std::string(kSecret)),
       403},
      {"upper-case digest",
       "uniqueID=id&name=Ann&egg=2&score=300&hash=" +
           [] {
             std::string h = servers::md5Hex("Ann2300" + std::string(kSecret));
             // Only the letters a to f change. The answer is 400 and not 403: the form of the
             // digest is refused before its value counts.
             for (char& c : h) c = static_cast<char>(std::toupper(c));
             return h;
           }(),
       400},
      {"egg below the catalogue", query("id", "Ann", "Ann", "-1", "300"), 422},
      {"egg past the catalogue", query("id", "Ann", "Ann", "26", "300"), 422},
      {"negative score", query("id", "Ann", "Ann", "2", "-5"), 422},
      {"implausible score", query("id", "Ann", "Ann", "2", "100001"), 422},
      {"score not a number", query("id", "Ann", "Ann", "2", "3e5"), 400},
      {"score with a leading zero", query("id", "Ann", "Ann", "2", "0300"), 400},
      {"empty name", query("id", "", "", "2", "300"), 400},
      {"name of 25 characters", query("id", longName, longName, "2", "300"), 400},
      {"name with ';'", query("id", "A;B", "A%3bB", "2", "300"), 400},
      {"name with a control character", query("id", "A\tB", "A%09B", "2", "300"), 400},
      {"name not UTF-8", query("id", "A\xff", "A%ff", "2", "300"), 400},
      {"empty id", query("", "Ann", "Ann", "2", "300"), 400},
      {"id of 65 characters", query(longId, "Ann", "Ann", "2", "300"), 400},
      {"id with ';'", query("a%3bb", "Ann", "Ann", "2", "300"), 400},
      {"id with a space", query("a+b", "Ann", "Ann", "2", "300"), 400},
  };
  // Far more than five cases use the id "id", yet each must get its own status and not 429:
  // refused posts may not run into the device's limit.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string body;
    EXPECT_EQ(get("/addscore2.php?" + c.query, &body), c.status);
    EXPECT_FALSE(body.empty());  // every refusal says why
  }
  EXPECT_EQ(list(), "");
  // Limits that still fit: 24 characters (of two bytes each) and a 64-character id.
  const std::string name24 = [] {
    // 24 characters make 48 bytes here, so a limit counted in bytes would wrongly refuse this
    // name.
    std::string s;
    for (int i = 0; i < 24; ++i) s += "\xc3\xa9";
    return s;
  }();
  std::string wire24;
  for (int i = 0; i < 24; ++i) wire24 += "%c3%a9";
  // Egg 25 and score 100000 are the last values allowed by an eggCount of 26 and a maxScore of
  // 100000.
  EXPECT_EQ(get("/addscore2.php?" + query(std::string(64, 'i'), name24, wire24, "25", "100000")), 200);
  EXPECT_EQ(list(), name24 + ";25;100000;" + std::string(64, 'i') + ";");
}

TEST_P(ServiceContract, ADeviceOverItsRateGets429AndOthersGoOn) {
  // Rising scores 0 to 4, so each post is a new best and the fifth leaves 4 in the list.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(get("/addscore2.php?" + query("busy", "B", "B", "1", std::to_string(i))), 200);
  EXPECT_EQ(get("/addscore2.php?" + query("busy", "B", "B", "1", "99")), 429);
  EXPECT_EQ(get("/addscore2.php?" + query("calm", "C", "C", "1", "5")), 200);
  // "busy" still stands at 4, so the refused 99 was not stored. "calm" has an allowance of its own
  // and ranks first with 5.
  EXPECT_EQ(list(), "C;1;5;calm;B;1;4;busy;");
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreContract, ::testing::Values(Kind::Sqlite, Kind::Redis), kindName);
// Tests belong to the fixture they name, so the derived one needs its own instantiation; the store
// tests are not repeated under it.
INSTANTIATE_TEST_SUITE_P(Stores, ServiceContract, ::testing::Values(Kind::Sqlite, Kind::Redis), kindName);

}  // namespace
