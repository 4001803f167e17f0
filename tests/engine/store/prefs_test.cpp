// The preference store: kinds, persistence, transactions and broken files.
#include "engine/store/prefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "support/temp_dir.h"

using eng::Prefs;
using testsupport::TempDir;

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
      throw std::runtime_error("boom");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(p.getInt("a"), 2);
    EXPECT_EQ(p.getInt("b"), 3);
    EXPECT_FALSE(p.hasKey("c"));
  }
  Prefs p(dir.file("p.db"));
  EXPECT_EQ(p.getInt("a"), 2);
  EXPECT_EQ(p.getInt("b"), 3);
  EXPECT_FALSE(p.hasKey("c"));
}

TEST(Prefs, ABrokenFileIsMovedAsideAndAFreshStoreStarts) {
  TempDir dir;
  const std::string path = dir.file("p.db");
  {
    std::ofstream f(path, std::ios::binary);
    f << "this is not a database, just some text that a crash or a user left here........";
  }
  eng::LogCapture log;
  Prefs p(path);
  EXPECT_EQ(log.countContaining("moved it to"), 1);
  ASSERT_FALSE(p.movedAsideTo().empty());
  EXPECT_TRUE(std::filesystem::exists(p.movedAsideTo()));  // kept, never deleted
  p.setInt("x", 1);
  EXPECT_EQ(p.getInt("x"), 1);
}

TEST(Prefs, AnUnopenableLocationKeepsTheGameRunningInMemory) {
  eng::LogCapture log;
  Prefs p("/proc/definitely/not/here/p.db");
  p.setInt("x", 4);
  EXPECT_EQ(p.getInt("x"), 4);
  EXPECT_GE(log.countContaining("cannot"), 1);
}
