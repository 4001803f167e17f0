#include "engine/render/png_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::uint32_t be32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

struct Decoded {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;  // unfiltered rows
  std::string error;
};

Decoded failed(std::string why) {
  Decoded d;
  d.error = std::move(why);
  return d;
}

// A strict reader of what the writer produces: every chunk's CRC, one zlib stream over the IDATs
// (zlib checks its adler32), 8-bit RGBA, rows with filter 0 (the writer uses no other).
Decoded readPng(const std::string& path) {
  Decoded d;
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> f{std::istreambuf_iterator<char>(in), {}};
  const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (f.size() < 8 || !std::equal(sig, sig + 8, f.begin())) return failed("no signature");
  std::vector<unsigned char> idat;
  bool ended = false;
  for (size_t i = 8; i + 12 <= f.size() && !ended;) {
    const std::uint32_t n = be32(&f[i]);
    if (i + 12 + n > f.size()) return failed("chunk past the end");
    const std::string type(reinterpret_cast<const char*>(&f[i + 4]), 4);
    const uLong crc = crc32(0, &f[i + 4], 4 + n);
    if (crc != be32(&f[i + 8 + n])) return failed("bad CRC in " + type);
    const unsigned char* data = &f[i + 8];
    if (type == "IHDR") {
      d.width = static_cast<int>(be32(data));
      d.height = static_cast<int>(be32(data + 4));
      if (data[8] != 8 || data[9] != 6 || data[12] != 0) return failed("not 8-bit RGBA");
    } else if (type == "IDAT") {
      idat.insert(idat.end(), data, data + n);
    } else if (type == "IEND") {
      ended = true;
    }
    i += 12 + n;
  }
  if (!ended) return failed("no IEND");
  const size_t stride = static_cast<size_t>(d.width) * 4;
  std::vector<unsigned char> raw((stride + 1) * static_cast<size_t>(d.height) + 1);
  uLongf rawLength = raw.size();
  if (uncompress(raw.data(), &rawLength, idat.data(), idat.size()) != Z_OK) return failed("bad zlib stream");
  if (rawLength != raw.size() - 1) return failed("wrong amount of pixel data");
  d.rgba.resize(stride * static_cast<size_t>(d.height));
  for (int y = 0; y < d.height; ++y) {
    const unsigned char* row = &raw[static_cast<size_t>(y) * (stride + 1)];
    unsigned char* out = &d.rgba[static_cast<size_t>(y) * stride];
    for (size_t x = 0; x < stride; ++x) {
      const unsigned char up = y > 0 ? out[x - stride] : 0;
      if (row[0] == 0)
        out[x] = row[1 + x];
      else if (row[0] == 2)
        out[x] = static_cast<unsigned char>(row[1 + x] + up);
      else
        return failed("unexpected filter");
    }
  }
  return d;
}

// Source images: flat runs with a little noise (matches and literals mixed), one colour (runs far
// longer than one match, cut so that no piece is shorter than a match allows), vertical stripes that
// change every 66 pixels (rows that repeat the one above, runs of 65 pixels after a stripe's first:
// 2 bytes past a whole match),
// and noise everywhere (literals only).
enum class Pattern { RunsAndNoise, Solid, Stripes, Noise };

std::uint8_t sample(Pattern p, int x, int y, std::uint32_t& noise) {
  noise = noise * 1103515245u + 12345u;
  switch (p) {
    case Pattern::RunsAndNoise:
      return static_cast<std::uint8_t>(x / 16 * 40 + y + ((noise >> 16) % 7 == 0 ? noise >> 24 : 0));
    case Pattern::Solid:
      return static_cast<std::uint8_t>(0x5A + x % 4);
    case Pattern::Stripes:
      return static_cast<std::uint8_t>(x / (66 * 4) * 29 + x % 4);
    case Pattern::Noise:
      return static_cast<std::uint8_t>(noise >> 24);
  }
  return 0;
}

TEST(PngWriter, WritesEveryPixelBackThroughAStrictReader) {
  struct Case {
    int width, height, padding;  // padding: extra bytes at the end of each source row
    Pattern pattern;
  };
  // One pixel; an odd size; tall images that are cut into bands of rows (with padded rows too);
  // rows too wide for a match to reach the row above (more than 32 KB of bytes).
  const Case cases[] = {
      {1, 1, 0, Pattern::RunsAndNoise},     {7, 5, 0, Pattern::RunsAndNoise},
      {320, 500, 0, Pattern::RunsAndNoise}, {97, 1031, 12, Pattern::RunsAndNoise},
      {1280, 720, 0, Pattern::Solid},       {1000, 400, 8, Pattern::Stripes},
      {64, 400, 0, Pattern::Noise},         {8200, 3, 0, Pattern::Stripes},
  };
  const std::string path = (std::filesystem::temp_directory_path() / "td_png_writer.png").string();
  for (const Case& c : cases) {
    const int pitch = c.width * 4 + c.padding;
    std::vector<std::uint8_t> src(static_cast<size_t>(pitch) * static_cast<size_t>(c.height), 0xEE);
    std::vector<unsigned char> expected;
    std::uint32_t noise = 12345;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width * 4; ++x) {
        const std::uint8_t v = sample(c.pattern, x, y, noise);
        src[static_cast<size_t>(y) * static_cast<size_t>(pitch) + static_cast<size_t>(x)] = v;
        expected.push_back(v);
      }
    std::remove(path.c_str());
    ASSERT_TRUE(eng::writePng(path, src.data(), c.width, c.height, pitch)) << c.width << "x" << c.height;
    const Decoded d = readPng(path);
    ASSERT_EQ(d.error, "") << c.width << "x" << c.height;
    EXPECT_EQ(d.width, c.width);
    EXPECT_EQ(d.height, c.height);
    EXPECT_TRUE(d.rgba == expected) << c.width << "x" << c.height << ": pixels differ";
    if (c.pattern == Pattern::Solid) {
      // Runs are sent as matches: a flat frame is some kilobytes, not its 3.7 megabytes.
      EXPECT_LT(std::filesystem::file_size(path), 40000u);
    }
  }
  std::remove(path.c_str());
}

}  // namespace

// A screenshot whose file cannot be written whole (the disk fills: here a file-size limit) fails and
// leaves the file that was there as it was, with nothing half-written beside it.
TEST(PngWriter, AFailedWriteLeavesTheOldFileAndNoPartOfTheNewOne) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("td-png-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "shot.png").string();
  std::ofstream(path) << "the old screenshot";
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
    const rlimit small{8192, 8192};
    setrlimit(RLIMIT_FSIZE, &small);
    std::vector<std::uint8_t> noise(200 * 200 * 4);
    std::uint32_t x = 12345;
    for (auto& b : noise) b = static_cast<std::uint8_t>((x = x * 1103515245u + 12345u) >> 24);
    _exit(eng::writePng(path, noise.data(), 200, 200, 800) ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write was reported as done";
  std::ifstream in(path);
  const std::string kept{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(kept, "the old screenshot");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "a partial file was left";
  std::filesystem::remove_all(dir);
}
