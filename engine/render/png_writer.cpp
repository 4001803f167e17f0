#include "engine/render/png_writer.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace eng {

// A screenshot is written while the player (or a script) waits, so the encoder is built for speed:
// every row keeps filter 0 (the pixels as they are), and the deflate stream is this file's own. A
// game frame is mostly runs of equal pixels (flat fills, and gradients that change from row to row
// only), so each pixel is either part of a run (the pixel to its left, or the one above it, repeated)
// sent as one match of up to 258 bytes, or four literals; the codes are deflate's fixed ones, so
// there are no tables to count or send. zlib at its fastest level took five to ten times as long
// over the same frames, and its files are only a third smaller. A large image is cut into bands
// of rows that are encoded side by side and joined into one zlib stream (each band but the last
// ends on a byte boundary with an empty stored block, as a sync flush does; the checksums are
// combined).

namespace {

constexpr int kMaxBands = 8;
constexpr int kMinRowsPerBand = 96;

// Room for the zlib header in front of the first band's output.
constexpr size_t kHeadRoom = 2;

// Deflate's farthest match.
constexpr size_t kWindow = 32768;

struct Band {
  int firstRow = 0, rows = 0;
  bool last = false;
  // The deflated rows start at out[kHeadRoom]. Left uninitialised: it is sized for the worst case,
  // and only the few pages actually written are ever touched.
  std::unique_ptr<unsigned char[]> out;
  size_t outLength = 0;
  uLong adler = 1;  // adler32 of the band's raw bytes (filter byte + row, each row)
  uLong rawLength = 0;
  bool ok = false;
};

// The fixed literal/length codes, bit-reversed as the stream wants them, and the length codes'
// symbols and extra bits for lengths 3 to 258.
struct FixedCodes {
  std::uint16_t code[288];
  std::uint8_t bits[288];
  std::uint16_t lengthSymbol[259];
  std::uint8_t lengthExtraBits[259];
  std::uint16_t lengthExtra[259];

  static std::uint16_t reversed(unsigned v, int n) {
    unsigned r = 0;
    for (int i = 0; i < n; ++i) r |= ((v >> i) & 1u) << (n - 1 - i);
    return static_cast<std::uint16_t>(r);
  }
  FixedCodes() {
    for (unsigned s = 0; s < 288; ++s) {
      unsigned c;
      int n;
      if (s < 144) {
        c = 0x30 + s, n = 8;
      } else if (s < 256) {
        c = 0x190 + (s - 144), n = 9;
      } else if (s < 280) {
        c = s - 256, n = 7;
      } else {
        c = 0xC0 + (s - 280), n = 8;
      }
      code[s] = reversed(c, n);
      bits[s] = static_cast<std::uint8_t>(n);
    }
    static const int kBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const int kExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                   2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    for (int i = 0; i < 29; ++i) {
      const int top = i + 1 < 29 ? kBase[i + 1] : 259;
      for (int len = kBase[i]; len < top && len <= 258; ++len) {
        lengthSymbol[len] = static_cast<std::uint16_t>(257 + i);
        lengthExtraBits[len] = static_cast<std::uint8_t>(kExtra[i]);
        lengthExtra[len] = static_cast<std::uint16_t>(len - kBase[i]);
      }
    }
  }
};

const FixedCodes& fixedCodes() {
  static const FixedCodes codes;
  return codes;
}

// Bits into bytes, least significant first, as deflate packs them.
class BitWriter {
 public:
  explicit BitWriter(unsigned char* out) : out_(out), start_(out) {}
  void put(std::uint32_t value, int n) {
    acc_ |= static_cast<std::uint64_t>(value) << count_;
    count_ += n;
    if (count_ >= 32) {
      for (int i = 0; i < 4; ++i) *out_++ = static_cast<unsigned char>(acc_ >> (8 * i));
      acc_ >>= 32;
      count_ -= 32;
    }
  }
  // Pads to a byte boundary with zero bits.
  void align() {
    while (count_ > 0) {
      *out_++ = static_cast<unsigned char>(acc_);
      acc_ >>= 8;
      count_ = count_ > 8 ? count_ - 8 : 0;
    }
    acc_ = 0;
  }
  size_t written() const { return static_cast<size_t>(out_ - start_); }

 private:
  unsigned char* out_;
  unsigned char* start_;
  std::uint64_t acc_ = 0;
  int count_ = 0;
};

// A distance's symbol (5 bits in the fixed code, bit-reversed) and its extra bits.
struct Distance {
  std::uint32_t code = 0;
  int bits = 0;
};

Distance distanceCode(size_t d) {
  unsigned symbol, extraBits = 0, extra = 0;
  if (d <= 4) {
    symbol = static_cast<unsigned>(d - 1);
  } else {
    const auto v = static_cast<unsigned>(d - 1);
    int n = 31;
    while (!(v >> n)) --n;  // the highest bit; n >= 2
    extraBits = static_cast<unsigned>(n - 1);
    symbol = 2 * static_cast<unsigned>(n) + ((v >> (n - 1)) & 1u);
    extra = v & ((1u << extraBits) - 1);
  }
  Distance out;
  out.code = FixedCodes::reversed(symbol, 5) | (extra << 5);
  out.bits = 5 + static_cast<int>(extraBits);
  return out;
}

// Adler-32 of `n` bytes after `adler`, as zlib's adler32 gives it, sixteen bytes at a time: a
// chunk's bytes are summed (for the first half of the checksum) and summed weighted by 16 down to
// 1 (for the second), and each chunk also adds 16 times the sum of the chunks before it to the
// second half. zlib's own, a byte at a time, took half of a screenshot's encoding time.
uLong adler32Chunks(uLong adler, const std::uint8_t* p, size_t n) {
  constexpr std::uint32_t kMod = 65521;
  constexpr size_t kChunk = 16;
  // The most bytes whose sums stay within 32 bits before they are reduced (zlib's NMAX), in chunks.
  constexpr size_t kBlock = 5552 / kChunk * kChunk;
  std::uint64_t a = adler & 0xFFFF, b = (adler >> 16) & 0xFFFF;
  while (n >= kChunk) {
    const size_t chunks = std::min(n, kBlock) / kChunk;
    std::uint64_t sum = 0, before = 0, weighted = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i wLow = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
    const __m128i wHigh = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
    __m128i vSum = zero, vBefore = zero, vWeighted = zero;
    for (size_t c = 0; c < chunks; ++c, p += kChunk) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      vBefore = _mm_add_epi32(vBefore, vSum);
      vSum = _mm_add_epi32(vSum, _mm_sad_epu8(v, zero));
      vWeighted = _mm_add_epi32(vWeighted, _mm_madd_epi16(_mm_unpacklo_epi8(v, zero), wLow));
      vWeighted = _mm_add_epi32(vWeighted, _mm_madd_epi16(_mm_unpackhi_epi8(v, zero), wHigh));
    }
    alignas(16) std::uint32_t lanes[3][4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes[0]), vSum);
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes[1]), vBefore);
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes[2]), vWeighted);
    sum = std::uint64_t{lanes[0][0]} + lanes[0][2];  // the sums of eight bytes sit in lanes 0 and 2
    before = std::uint64_t{lanes[1][0]} + lanes[1][2];
    weighted = std::uint64_t{lanes[2][0]} + lanes[2][1] + lanes[2][2] + lanes[2][3];
#else
    for (size_t c = 0; c < chunks; ++c, p += kChunk) {
      before += sum;
      for (size_t j = 0; j < kChunk; ++j) {
        sum += p[j];
        weighted += (kChunk - j) * p[j];
      }
    }
#endif
    b = (b + a * chunks * kChunk + kChunk * before + weighted) % kMod;
    a = (a + sum) % kMod;
    n -= chunks * kChunk;
  }
  for (; n > 0; --n, ++p) {
    a = (a + *p) % kMod;
    b = (b + a) % kMod;
  }
  return static_cast<uLong>((b << 16) | a);
}

std::uint32_t pixelAt(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

void deflateBand(Band& b, const std::uint8_t* pixels, int width, int pitch) {
  const FixedCodes& f = fixedCodes();
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  b.rawLength = static_cast<uLong>((rowBytes + 1) * static_cast<size_t>(b.rows));
  // Every byte a 9-bit literal at worst, plus the block's frame.
  const size_t room = (static_cast<size_t>(b.rawLength) * 9 + 7) / 8 + 16;
  b.out.reset(new (std::nothrow) unsigned char[kHeadRoom + room]);
  if (!b.out) return;
  BitWriter w(b.out.get() + kHeadRoom);
  w.put(b.last ? 1u : 0u, 1);  // BFINAL
  w.put(1, 2);                 // fixed codes
  const Distance left = distanceCode(4);
  // The pixel above is a row plus its filter byte back: within reach on all but very wide images.
  const bool aboveInReach = rowBytes + 1 <= kWindow;
  const Distance above = aboveInReach ? distanceCode(rowBytes + 1) : Distance{};
  auto literal = [&](unsigned v) { w.put(f.code[v], f.bits[v]); };
  // `bytes` bytes (4 or more) repeating from `d` back, as matches of at most 258 bytes.
  auto match = [&](size_t bytes, const Distance& d) {
    while (bytes > 0) {
      size_t len = std::min<size_t>(bytes, 258);
      if (bytes - len == 1 || bytes - len == 2) len = bytes - 3;  // no match is shorter than 3
      w.put(f.code[f.lengthSymbol[len]], f.bits[f.lengthSymbol[len]]);
      if (f.lengthExtraBits[len]) w.put(f.lengthExtra[len], f.lengthExtraBits[len]);
      w.put(d.code, d.bits);
      bytes -= len;
    }
  };
  const unsigned char filterNone = 0;
  for (int r = 0; r < b.rows; ++r) {
    const auto* row = pixels + static_cast<size_t>(b.firstRow + r) * static_cast<size_t>(pitch);
    // The decoder keeps the bytes of the bands before, so a band's first row may repeat the
    // last row of the band above it too.
    const std::uint8_t* up = b.firstRow + r > 0 && aboveInReach ? row - pitch : nullptr;
    b.adler = adler32Chunks(b.adler, &filterNone, 1);
    b.adler = adler32Chunks(b.adler, row, rowBytes);
    literal(filterNone);
    for (int x = 0; x < width;) {
      const std::uint8_t* p = row + static_cast<size_t>(x) * 4;
      const std::uint32_t px = pixelAt(p);
      int runLeft = 0, runUp = 0;
      if (x > 0 && px == pixelAt(p - 4))
        while (x + runLeft < width && pixelAt(p + 4 * runLeft) == pixelAt(p + 4 * runLeft - 4)) ++runLeft;
      if (up && px == pixelAt(up + static_cast<size_t>(x) * 4)) {
        const std::uint8_t* q = up + static_cast<size_t>(x) * 4;
        while (x + runUp < width && pixelAt(p + 4 * runUp) == pixelAt(q + 4 * runUp)) ++runUp;
      }
      if (runLeft == 0 && runUp == 0) {
        literal(p[0]);
        literal(p[1]);
        literal(p[2]);
        literal(p[3]);
        ++x;
      } else if (runLeft >= runUp) {
        match(static_cast<size_t>(runLeft) * 4, left);
        x += runLeft;
      } else {
        // A row's first pixel has nothing to its left: when the rest of the run repeats that pixel,
        // one pixel is taken from above and the rest as the cheaper matches to the left.
        int take = runUp;
        if (x == 0 && runUp > 1) {
          int same = 1;
          while (same < runUp && pixelAt(p + 4 * same) == px) ++same;
          if (same == runUp) take = 1;
        }
        match(static_cast<size_t>(take) * 4, above);
        x += take;
      }
    }
  }
  literal(256);  // end of block
  if (!b.last) {
    // An empty stored block brings the band to a byte boundary, so that the next band's own
    // block can follow it.
    w.put(0, 3);
    w.align();
    const unsigned char stored[4] = {0x00, 0x00, 0xFF, 0xFF};
    for (unsigned char c : stored) w.put(c, 8);
  }
  w.align();
  b.outLength = w.written();
  b.ok = true;
}

void put32(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}

class PngFile {
 public:
  explicit PngFile(FILE* f) : f_(f) {}
  void raw(const void* data, size_t n) {
    if (ok_ && n && std::fwrite(data, 1, n, f_) != n) ok_ = false;
  }
  void chunk(const char* type, const unsigned char* data, size_t n, const unsigned char* tail = nullptr,
             size_t tailLength = 0) {
    const auto length = static_cast<std::uint32_t>(n + tailLength);
    be32(length);
    raw(type, 4);
    raw(data, n);
    raw(tail, tailLength);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    if (n) crc = crc32(crc, data, static_cast<uInt>(n));
    if (tailLength) crc = crc32(crc, tail, static_cast<uInt>(tailLength));
    be32(static_cast<std::uint32_t>(crc));
  }
  void be32(std::uint32_t v) {
    unsigned char b[4];
    put32(b, v);
    raw(b, 4);
  }
  bool ok() const { return ok_; }

 private:
  FILE* f_;
  bool ok_ = true;
};

}  // namespace

bool writePng(const std::string& path, const Image& image) {
  return writePng(path, reinterpret_cast<const std::uint8_t*>(image.pixels.data()), image.width, image.height,
                  image.width * 4);
}

bool writePng(const std::string& path, const std::uint8_t* rgba, int width, int height, int pitch) {
  if (!rgba || width <= 0 || height <= 0) {
    logf("screenshot {} not written: empty image", path);
    return false;
  }
  // Bands of whole rows, deflated side by side.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const int bandCount = std::clamp(std::min(height / kMinRowsPerBand, static_cast<int>(cores)), 1, kMaxBands);
  std::array<Band, kMaxBands> bands;
  for (int i = 0, row = 0; i < bandCount; ++i) {
    bands[i].firstRow = row;
    bands[i].rows = height / bandCount + (i < height % bandCount ? 1 : 0);
    bands[i].last = i + 1 == bandCount;
    row += bands[i].rows;
  }
  // On the threads that paint pictures ahead (idle by the time a frame is saved) rather than on
  // threads started for it: a launch's screenshot started seven.
  std::vector<std::function<void()>> pieces;
  for (int i = 0; i < bandCount; ++i)
    pieces.emplace_back([&bands, i, rgba, width, pitch] { deflateBand(bands[i], rgba, width, pitch); });
  runOnPictureHelpers(pieces);
  uLong adler = bands[0].adler;
  bool encoded = bands[0].ok;
  for (int i = 1; i < bandCount; ++i) {
    adler = adler32_combine(adler, bands[i].adler, static_cast<z_off_t>(bands[i].rawLength));
    encoded = encoded && bands[i].ok;
  }
  if (!encoded) {
    logf("screenshot {} not written: encoding failed", path);
    return false;
  }

  // A file is written beside its place and moved into it once whole: a write that fails (a full
  // disk) leaves the screenshot that was there, not a truncated one. Anything else at the path (a
  // device, a pipe) is written to as it is.
  struct stat st {};
  const bool inPlace = ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
  const std::string written = inPlace ? path : path + ".partial-" + std::to_string(::getpid());
  FILE* f = std::fopen(written.c_str(), "wb");
  if (!f) {
    logf("screenshot {} not written: {}", path, std::strerror(errno));
    return false;
  }
  PngFile png(f);
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  png.raw(kSignature, sizeof kSignature);
  unsigned char header[13];
  put32(header, static_cast<std::uint32_t>(width));
  put32(header + 4, static_cast<std::uint32_t>(height));
  header[8] = 8;   // bits per channel
  header[9] = 6;   // RGBA
  header[10] = 0;  // deflate
  header[11] = 0;  // adaptive filtering (every row says its filter)
  header[12] = 0;  // not interlaced
  png.chunk("IHDR", header, sizeof header);
  // One IDAT per band: the zlib header (fastest level, no dictionary) opens the first, the checksum of
  // the whole stream closes the last.
  static const unsigned char kZlibHeader[2] = {0x78, 0x01};
  unsigned char checksum[4];
  put32(checksum, static_cast<std::uint32_t>(adler));
  std::copy(kZlibHeader, kZlibHeader + kHeadRoom, bands[0].out.get());
  for (int i = 0; i < bandCount; ++i) {
    const Band& b = bands[i];
    const size_t from = i == 0 ? 0 : kHeadRoom;
    png.chunk("IDAT", b.out.get() + from, kHeadRoom - from + b.outLength, b.last ? checksum : nullptr,
              b.last ? 4 : 0);
  }
  png.chunk("IEND", nullptr, 0);
  int err = png.ok() ? 0 : (errno ? errno : EIO);
  if ((std::fflush(f) != 0 || std::ferror(f)) && !err) err = errno ? errno : EIO;
  if (std::fclose(f) != 0 && !err) err = errno ? errno : EIO;
  if (!err && !inPlace && std::rename(written.c_str(), path.c_str()) != 0) err = errno ? errno : EIO;
  if (err) {
    if (!inPlace) std::remove(written.c_str());
    logf("screenshot {} not written: {}", path, std::strerror(err));
    return false;
  }
  return true;
}

}  // namespace eng
