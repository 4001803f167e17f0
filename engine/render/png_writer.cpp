#include "engine/render/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "engine/core/log.h"

namespace eng {

// A screenshot is written while the player (or a script) waits, so the encoder is built for speed:
// every row keeps filter 0 (the pixels as they are: for this game's flat colours and gradients the
// files are within a few percent of an adaptive filter's, and nothing is copied), zlib deflates at
// its fastest level, and a large image is cut into bands of rows that are deflated side by side and
// joined into one zlib stream (each band but the last ends on a byte boundary with a sync flush; the
// checksums are combined).

namespace {

constexpr int kMaxBands = 4;
constexpr int kMinRowsPerBand = 96;

// Room for the zlib header in front of the first band's output.
constexpr size_t kHeadRoom = 2;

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

void deflateBand(Band& b, const std::uint8_t* pixels, int width, int pitch) {
  z_stream z{};
  // A raw stream: the zlib header and checksum are written once around all bands.
  if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
  const uLong rowBytes = static_cast<uLong>(width) * 4;
  b.rawLength = (rowBytes + 1) * static_cast<uLong>(b.rows);
  const size_t room = deflateBound(&z, b.rawLength) + 64;
  b.out.reset(new (std::nothrow) unsigned char[kHeadRoom + room]);
  if (!b.out) {
    deflateEnd(&z);
    return;
  }
  z.next_out = b.out.get() + kHeadRoom;
  z.avail_out = static_cast<uInt>(room);
  const unsigned char filterNone = 0;
  bool ok = true;
  for (int r = 0; r < b.rows && ok; ++r) {
    const auto* row = pixels + static_cast<size_t>(b.firstRow + r) * static_cast<size_t>(pitch);
    b.adler = adler32(b.adler, &filterNone, 1);
    b.adler = adler32(b.adler, row, static_cast<uInt>(rowBytes));
    const bool end = r + 1 == b.rows;
    const int flush = end ? (b.last ? Z_FINISH : Z_SYNC_FLUSH) : Z_NO_FLUSH;
    // zlib reads only through next_in; the const is cast away for its interface.
    z.next_in = const_cast<Bytef*>(&filterNone);
    z.avail_in = 1;
    ok = deflate(&z, Z_NO_FLUSH) == Z_OK;
    z.next_in = const_cast<Bytef*>(row);
    z.avail_in = static_cast<uInt>(rowBytes);
    const int rc = ok ? deflate(&z, flush) : Z_STREAM_ERROR;
    // The buffer holds the worst case, so deflate never runs out of room.
    ok = ok && z.avail_in == 0 && (flush == Z_FINISH ? rc == Z_STREAM_END : rc == Z_OK);
  }
  b.outLength = room - z.avail_out;
  deflateEnd(&z);
  b.ok = ok;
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
  // Bands of whole rows; the first is deflated on this thread, the others beside it.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const int bandCount = std::clamp(std::min(height / kMinRowsPerBand, static_cast<int>(cores)), 1, kMaxBands);
  std::array<Band, kMaxBands> bands;
  for (int i = 0, row = 0; i < bandCount; ++i) {
    bands[i].firstRow = row;
    bands[i].rows = height / bandCount + (i < height % bandCount ? 1 : 0);
    bands[i].last = i + 1 == bandCount;
    row += bands[i].rows;
  }
  std::vector<std::thread> helpers;
  for (int i = 1; i < bandCount; ++i) {
    try {
      helpers.emplace_back(deflateBand, std::ref(bands[i]), rgba, width, pitch);
    } catch (const std::exception&) {
      break;  // no thread to be had: the rest are deflated here
    }
  }
  deflateBand(bands[0], rgba, width, pitch);
  for (size_t i = helpers.size() + 1; i < static_cast<size_t>(bandCount); ++i)
    deflateBand(bands[i], rgba, width, pitch);
  for (auto& t : helpers) t.join();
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

  FILE* f = std::fopen(path.c_str(), "wb");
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
  if (err) {
    logf("screenshot {} not written: {}", path, std::strerror(err));
    return false;
  }
  return true;
}

}  // namespace eng
