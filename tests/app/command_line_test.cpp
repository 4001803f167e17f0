// The program's command line: every bad value gets one clear line and a non-zero exit, before
// anything runs; a second instance on a profile that is in use stops the same way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "engine/store/prefs.h"
#include "support/temp_dir.h"

namespace {

// Keeps these defaults, with both texts empty, when the program is killed at the deadline.
struct Exit {
  int code = -1;  // -1: did not finish in time
  std::string out, err;
};

// Runs the game with `args` (after --headless and a scratch profile), for at most 60 s.
Exit play(const std::string& profileDir, const std::vector<std::string>& args) {
  testsupport::TempDir io;
  std::vector<std::string> all = {TD_APP_BINARY, "--headless", "--profile-dir", profileDir};
  all.insert(all.end(), args.begin(), args.end());
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // Output goes to files, not pipes: the parent reads nothing until the child has ended, and a
    // full pipe would block the child.
    const int out = ::open(io.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(io.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv;
    // The pointers refer to the strings in `all`, which must stay unchanged until execv; the list
    // has to end with a null pointer.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit ends the forked copy without running the test process's
    // exit handlers.
    _exit(127);
  }
  Exit e;
  int status = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // WNOHANG makes waitpid return 0 while the child still runs, which leaves room to check the
  // deadline between sleeps.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      kill(pid, SIGKILL);
      // SIGKILL cannot be caught, so this wait ends soon; it reaps the child so that no zombie
      // stays behind.
      waitpid(pid, &status, 0);
      return e;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Death by a signal maps to 128 plus its number, so a segmentation fault (11) gives 139 and
  // cannot pass for exit code 0.
  e.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  e.out = testsupport::fileText(io.file("out"));
  e.err = testsupport::fileText(io.file("err"));
  return e;
}

// Counts newline characters, so text after the last newline adds nothing.
int lines(const std::string& s) {
  int n = 0;
  for (char c : s) n += c == '\n';
  return n;
}

}  // namespace

TEST(CommandLine, EveryBadValueGetsOneLineAndANonZeroExit) {
  // Some values sit just past a limit: 18446744073709551616 is 2^64, one more than an unsigned
  // 64-bit integer holds. Others differ from a good value by one character, such as the blank in "
  // 2".
  const std::vector<std::vector<std::string>> cases = {
      {"--frame-dt", "nan"},
      {"--frame-dt", "0.5"},
      {"--frame-dt", "0x1p-6"},
      {"--pace", " 2"},
      {"--pace", "2 "},
      {"--seed", "-1"},
      {"--seed", "18446744073709551616"},
      {"--egg", "-1"},
      {"--egg", ""},
      {"--egg", "2x"},
      {"--scene", ""},
      {"--runs", "0"},
      {"--frames", "-5"},
      {"--size", "100"},
      {"--no-such-option"},
      {"--scene", "Nowhere"},
      {"--scene", "Nowhere", "--runs", "1"},
      {"--egg", "999"},
      {"--score-server", ":80"},
      {"--score-server", "127.0.0.1:99999"},
      {"--score-server", "localhost:http"},
      {"--race-starter", "--online", "host"},
      // A flag of another role would be ignored.
      {"--mode", "RaceMode"},
      {"--online", "join", "--room-title", "Cup"},
      {"--online", "host", "--room-name", "Cup"},
      {"--race-length", "100"},
      {"--online", "join", "--race-length", "100"},
      {"--online", "host", "--runs", "2"},
  };
  testsupport::TempDir dir;
  for (const auto& args : cases) {
    std::string what;
    // The brackets make empty arguments and stray blanks visible in a failure message.
    for (auto& a : args) what += "[" + a + "] ";
    const Exit e = play(dir.path(), args);
    // Greater than 0, not just different from it: a run that timed out reports -1 and must fail
    // here.
    EXPECT_GT(e.code, 0) << what;
    EXPECT_EQ(lines(e.err), 1) << what << e.err;
    EXPECT_EQ(e.err.rfind("tumbledown: ", 0), 0u) << what << e.err;
  }
}

TEST(CommandLine, AScreenshotThatCannotBeWrittenFails) {
  testsupport::TempDir dir;
  // /dev/full can be opened, but writes to it fail as if the disk were full, so the error comes up
  // while writing.
  const Exit e = play(dir.path(), {"--frames", "2", "--screenshot", "/dev/full"});
  EXPECT_NE(e.code, 0);
  EXPECT_EQ(e.out.find("Screenshot written"), std::string::npos) << e.out;
  EXPECT_NE(e.out.find("not written"), std::string::npos) << e.out;
}

TEST(CommandLine, ALaunchStraightIntoARunShowsThatRunInItsFirstFrame) {
  // The egg is spawned as its run's scene is built and stands in the middle of the first frame,
  // against the sky the corners show.
  testsupport::TempDir dir;
  const Exit e = play(dir.path(), {"--frames", "1", "--seed", "1", "--screenshot", dir.file("first.png")});
  ASSERT_EQ(e.code, 0) << e.err;
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(dir.file("first.png").c_str(), &w, &h, &n, 3);
  ASSERT_NE(px, nullptr);
  // Three bytes a pixel, row by row, because stbi_load is asked for 3 channels whatever the file
  // holds.
  auto at = [&](int x, int y) { return px + (static_cast<size_t>(y) * static_cast<size_t>(w) + x) * 3; };
  const unsigned char* sky = at(w / 4, h / 3);
  // Counts pixels unlike the sky sample in a central box. At 1280x720 the box is 64 by 120, or
  // 7680 pixels, and more than 460 must differ, about 6% of it.
  int notSky = 0;
  for (int y = h / 2 - h / 12; y < h / 2 + h / 12; ++y)
    for (int x = w / 2 - w / 40; x < w / 2 + w / 40; ++x) notSky += std::memcmp(at(x, y), sky, 3) != 0;
  stbi_image_free(px);
  EXPECT_GT(notSky, w * h / 2000) << "no egg in the middle of the first frame";
}

TEST(CommandLine, ASecondInstanceOnTheSameProfileStops) {
  testsupport::TempDir dir;
  {
    // Has to finish before `running` opens the same profile.
    const Exit first = play(dir.path(), {"--frames", "2", "--seed", "3"});
    EXPECT_EQ(first.code, 0) << first.err;
  }
  eng::Prefs running(dir.file("profile.db"));  // the instance that is playing
  const Exit second = play(dir.path(), {"--frames", "2"});
  EXPECT_EQ(second.code, 3);
  // Both streams are joined, so the refusal must be the only line printed on either.
  EXPECT_EQ(lines(second.err + second.out), 1) << second.err << second.out;
  EXPECT_NE(second.err.find("in use by another instance"), std::string::npos) << second.err;
  EXPECT_EQ(running.getInt("EGG0"), 1) << "the running profile is untouched";
}

TEST(CommandLine, ARunOnAProfileThatCannotBeWrittenIsNotReportedAsSaved) {
  testsupport::TempDir dir;
  // A directory where the store's file belongs: the launch plays on a copy in memory.
  std::filesystem::create_directory(dir.file("profile.db"));
  const Exit e =
      play(dir.path(), {"--autoplay", "--runs", "1", "--seed", "4", "--score-server", "127.0.0.1:1"});
  EXPECT_EQ(e.code, 0) << e.err;
  EXPECT_NE(e.out.find("progress will not be saved"), std::string::npos) << e.out;
  const auto run = e.out.find("run 1: ");
  ASSERT_NE(run, std::string::npos) << e.out;
  // Cuts out the run's own line, so the note must stand there and not elsewhere in the output. The
  // assertion above is needed because substr throws when given npos as its start.
  const std::string line = e.out.substr(run, e.out.find('\n', run) - run);
  EXPECT_NE(line.find("(kept in memory only)"), std::string::npos) << line;
}
