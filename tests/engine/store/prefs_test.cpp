// The preference store: kinds, persistence, transactions and broken files.
#include "engine/store/prefs.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/log.h"
#include "support/faulty_vfs.h"
#include "support/temp_dir.h"

using eng::Prefs;
using testsupport::TempDir;

// The inner block closes the first store before the second opens the same file. With both alive,
// the second would only get a copy, as OneProcessHoldsAStoreAtATime shows.
TEST(Prefs, ValuesPersistWithTheirKinds) {
  TempDir dir;
  {
    Prefs p(dir.file("p.db"));
    p.setInt("i", -42);
    p.setFloat("f", 2.5f);
    p.setString("s", "héllo");
    p.setInt("gone", 1);
    p.deleteKey("gone");
  }
  Prefs p(dir.file("p.db"));
  EXPECT_EQ(p.getInt("i"), -42);
  EXPECT_FLOAT_EQ(p.getFloat("f"), 2.5f);
  EXPECT_EQ(p.getString("s"), "héllo");
  EXPECT_FALSE(p.hasKey("gone"));
  EXPECT_EQ(p.getInt("gone", 7), 7);
}

// Kinds are not converted: 3.0 is not read as the integer 3, nor "12" parsed as 12. The caller's
// default comes back instead, while the key stays present with its stored kind.
TEST(Prefs, AKeyReadAsAnotherKindAnswersTheDefault) {
  TempDir dir;
  Prefs p(dir.file("p.db"));
  p.setFloat("COINS", 3.0f);
  p.setString("n", "12");
  EXPECT_EQ(p.getInt("COINS", 0), 0);
  EXPECT_EQ(p.getInt("n", -1), -1);
  EXPECT_EQ(p.getString("COINS", "x"), "x");
  EXPECT_TRUE(p.hasKey("COINS"));
  EXPECT_EQ(p.kindOf("COINS"), Prefs::Kind::Float);
}

TEST(Prefs, TransactionCommitsTogetherOrRollsBack) {
  TempDir dir;
  {
    Prefs p(dir.file("p.db"));
    p.setInt("a", 1);
    {
      // There is no explicit commit: leaving the scope normally commits, and leaving it through an
      // exception rolls back.
      Prefs::Transaction t(p);
      p.setInt("a", 2);
      {
        Prefs::Transaction inner(p);  // nested: only the outer one commits
        p.setInt("b", 3);
      }
    }
    try {
      Prefs::Transaction t(p);
      p.setInt("a", 99);
      p.deleteKey("b");
      p.setInt("c", 5);
      // The throw unwinds through the transaction, which must undo an overwrite, a deletion and a
      // new key together: a goes from 99 back to 2, b returns as 3 and c disappears.
      throw std::runtime_error("boom");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(p.getInt("a"), 2);
    EXPECT_EQ(p.getInt("b"), 3);
    EXPECT_FALSE(p.hasKey("c"));
  }
  // Reopening shows that the file agrees with what memory answered after the rollback.
  Prefs p(dir.file("p.db"));
  EXPECT_EQ(p.getInt("a"), 2);
  EXPECT_EQ(p.getInt("b"), 3);
  EXPECT_FALSE(p.hasKey("c"));
}

TEST(Prefs, OnlyADamagedFileIsMovedAsideAndNeverOverAnotherFile) {
  TempDir dir;
  const std::string path = dir.file("p.db");
  struct Case {
    const char* what;
    std::function<void()> damage;
  };
  const Case cases[] = {
      {"not a database",
       [&] {
         std::ofstream f(path, std::ios::binary);
         f << "this is not a database, just some text that a crash or a user left here........";
       }},
      {"a torn page inside a database",
       [&] {
         {
           // The store is closed at the end of this inner scope, before the raw write below
           // touches the file.
           Prefs p(path);
           Prefs::Transaction t(p);
           // The values alone take 400 * 40 = 16000 bytes, so the database spreads over several
           // pages and the one at offset 4096 is in use.
           for (int i = 0; i < 400; ++i) p.setString("key" + std::to_string(i), std::string(40, 'x'));
         }
         // Opening for both reading and writing keeps the existing contents; an output stream
         // alone would truncate the file.
         std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
         f.seekp(4096);  // the header of the second page
         f << std::string(16, '\x5a');
       }},
  };
  for (const auto& c : cases) {
    // Empties the directory so that nothing the previous case left, including its moved file,
    // affects this one.
    for (auto& e : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove(e.path());
    c.damage();
    // Earlier broken files with the names this one could get are kept as they are.
    const auto now = std::time(nullptr);
    // Names for three successive seconds are taken, so the test still holds if the clock ticks
    // while the store opens.
    for (auto t = now; t <= now + 2; ++t) std::ofstream(path + ".broken-" + std::to_string(t)) << "older";
    // The capture has to exist before the store does, because the message is logged while opening.
    eng::LogCapture log;
    Prefs p(path);
    EXPECT_EQ(log.countContaining("moved it to"), 1) << c.what;
    ASSERT_FALSE(p.movedAsideTo().empty()) << c.what;
    EXPECT_TRUE(std::filesystem::exists(p.movedAsideTo())) << c.what;  // kept, never deleted
    for (auto t = now; t <= now + 2; ++t) {
      std::ifstream f(path + ".broken-" + std::to_string(t));
      std::string s;
      f >> s;
      EXPECT_EQ(s, "older") << c.what << ": an earlier broken file was replaced";
    }
    EXPECT_TRUE(p.notSavedReason().empty()) << c.what << ": a fresh store is saved again";
    EXPECT_TRUE(p.setInt("x", 1));
    EXPECT_EQ(p.getInt("x"), 1);
  }
}

// No directories can be created under /proc, so the open fails. Writes still report success
// because they reach the in-memory store; notSavedReason is how a caller learns that they will not
// last.
TEST(Prefs, AnUnopenableLocationKeepsTheGameRunningInMemory) {
  eng::LogCapture log;
  Prefs p("/proc/definitely/not/here/p.db");
  EXPECT_FALSE(p.notSavedReason().empty());
  EXPECT_TRUE(p.setInt("x", 4));
  EXPECT_EQ(p.getInt("x"), 4);
  EXPECT_EQ(log.countContaining("progress will not be saved"), 1);
}

TEST(Prefs, AFailedWriteOrCommitLeavesMemoryAsTheDiskIs) {
  TempDir dir;
  testsupport::FaultyVfs::install();
  {
    Prefs p(dir.file("p.db"));
    p.setInt("a", 1);
    eng::LogCapture log;
    // Takes the count of writes so far and makes the disk full from the next one on, so opening
    // the store and the first setInt succeed.
    testsupport::FaultyVfs::fullFromWrite = testsupport::FaultyVfs::writes + 1;
    EXPECT_FALSE(p.setInt("a", 2)) << "a write on its own";
    EXPECT_EQ(p.getInt("a"), 1);
    {
      Prefs::Transaction t(p);
      p.setInt("a", 3);
      p.setInt("b", 4);
      p.deleteKey("a");
      // The commit reports the failure by returning false, and the three changes are dropped as
      // one: a is 1 again, although it was set to 3 and then deleted, and b never appears.
      EXPECT_FALSE(t.commit());
    }
    EXPECT_EQ(p.getInt("a"), 1);
    EXPECT_FALSE(p.hasKey("b"));
    // One line belongs to the lone setInt and one to the whole transaction, not one to each key
    // inside it.
    EXPECT_EQ(log.countContaining("could not save a change"), 2) << "one line per refused change";
    EXPECT_NE(p.lastFailure().find("full"), std::string::npos) << p.lastFailure();
    // The fault settings are static, so they are cleared here for the write that must succeed and
    // for later tests. That success also empties lastFailure.
    testsupport::FaultyVfs::reset();
    EXPECT_TRUE(p.setInt("c", 5));
    EXPECT_TRUE(p.lastFailure().empty());
  }
  Prefs p(dir.file("p.db"));
  EXPECT_EQ(p.getInt("a"), 1);
  EXPECT_FALSE(p.hasKey("b"));
  EXPECT_EQ(p.getInt("c"), 5);
}

// The first store stays open throughout, so the later two work on copies. The third one is opened
// to see the file's contents after the second has written its 99.
TEST(Prefs, OneProcessHoldsAStoreAtATime) {
  TempDir dir;
  Prefs first(dir.file("p.db"));
  first.setInt("coins", 40);
  Prefs second(dir.file("p.db"));
  EXPECT_TRUE(second.inUseElsewhere());
  EXPECT_EQ(second.getInt("coins"), 40) << "a copy of what the file holds";
  second.setInt("coins", 99);
  EXPECT_EQ(first.getInt("coins"), 40);
  Prefs again(dir.file("p.db"));
  EXPECT_EQ(again.getInt("coins"), 40) << "nothing the second one did reached the file";
}
