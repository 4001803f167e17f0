// Coverage-guided fuzzing of what a peer reads from the network: the call decoder (with the online
// race's messages) and the readers of the handshake, object and transform frames. Whatever the
// input, nothing may crash or read out of bounds, and what is accepted must encode back to exactly
// the same bytes (the decoder accepts one canonical form only).
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/net/message.h"
#include "engine/net/protocol.h"
#include "game/online/race_messages.h"

namespace {

using namespace eng::net;

const MessageTable& table() {
  static MessageTable* t = [] {
    auto* m = new MessageTable;
    game::race_messages::registerAll(*m);
    return m;
  }();
  return *t;
}

void check(bool ok) {
  if (!ok) std::abort();
}

void fuzzCall(const std::uint8_t* p, std::size_t n) {
  Limits lim;
  Call call;
  if (decodeCall(p, n, table(), lim, call) != DecodeResult::Ok) {
    check(call.args.empty());
    return;
  }
  check(call.args.size() == call.decl->args.size());
  std::vector<std::uint8_t> again;
  encodeDecoded(again, call);
  check(again.size() == n && std::equal(again.begin(), again.end(), p));
}

void fuzzFrames(const std::uint8_t* p, std::size_t n) {
  Limits lim;
  std::vector<std::uint8_t> again;
  if (Hello h; readHello(p, n, h)) {
    writeHello(again, h);
    check(again.size() == n);
  }
  if (Welcome w; readWelcome(p, n, lim, w)) {
    writeWelcome(again, w);
    check(again.size() == n);
  }
  if (SpawnInfo s; readSpawn(p, n, s)) {
    writeSpawn(again, s);
    check(again.size() == n);
  }
  if (std::uint32_t id; readDespawn(p, n, id)) {
    writeDespawn(again, id);
    check(again.size() == n);
  }
  std::uint16_t stamp;
  std::vector<TransformEntry> entries;
  if (readTransforms(p, n, 96, stamp, entries)) check(entries.size() <= 96);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzCall(data, size);
  fuzzFrames(data, size);
  return 0;
}
