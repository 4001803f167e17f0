/*
 * Encodes one sample call of each registered race message and checks that decoding gives back the
 * same name, identifier, kind, network id and arguments. make() builds a sample with its encoder
 * and expected arguments, everyMessage() lists the samples, and the tests run over that list. A
 * last test pins the byte layout of the background colour list.
 */
#include "game/online/race_messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace game {
namespace {

using namespace race_messages;
using eng::net::ArgValue;
using eng::net::Call;
using eng::net::DecodeResult;
using eng::net::Limits;
using eng::net::MessageTable;

// Erases the message's argument types behind encode, so that messages with different signatures
// fit in one list.
struct Case {
  std::string name;
  std::uint32_t id;
  std::function<bool(std::vector<std::uint8_t>&)> encode;
  std::vector<ArgValue> expected;
};

// A is deduced from both the message and the arguments, so their types must match exactly: text
// needs std::string("..."), not a bare literal.
template <class... A>
Case make(const Message<A...>& m, A... args) {
  // The lambda captures by value because it runs after make() has returned.
  return Case{
      std::string(m.name),
      m.id,
      [=](std::vector<std::uint8_t>& out) { return eng::net::encodeCall(out, Limits{}, m, 42u, args...); },
      {ArgValue(args)...}};
}

const std::vector<ColourStop> kThree = {
    {10, {1, 0, 0, 1}}, {250.5f, {0.2f, 0.4f, 0.6f, 1}}, {-7, {0, 0, 0, 0}}};

std::vector<Case> everyMessage() {
  return {
      make(CmdSetName, std::string("Zoë"), 3),
      make(RpcSetName, std::string("_host"), 0),
      make(CmdSetSprite, 25, 4),
      make(RpcSetSprite, -1, 0),
      make(CmdSetMaxX, -10.5f),
      make(CmdSomeoneWon, std::string("Winner")),
      make(RpcSomeoneWon, std::string("")),
      make(RpcUpdateGameMode, std::string("RaceMode"), 3, -1, std::string("1.20"), 20, -35.25f),
      make(RpcUpdateTimer, 25.0f, 400),
      make(CmdBC, ColourStop{120, {0.5f, 0.7f, 1, 1}}),
      make(RpcBC, ColourStop{-3, {0, 0, 0, 1}}),
      make(CmdSetAllBchange),
      make(RpcSetAllBchange, kThree),
  };
}

TEST(RaceMessages, EveryMessageRoundTripsThroughItsDecoder) {
  MessageTable table;
  registerAll(table);
  const auto cases = everyMessage();
  // A message registered without a sample here fails on this count; the distinct identifiers
  // checked below keep a repeated sample from hiding the gap.
  ASSERT_EQ(cases.size(), table.size());
  for (const auto& c : cases) {
    std::vector<std::uint8_t> frame;
    ASSERT_TRUE(c.encode(frame)) << c.name;
    Call call;
    ASSERT_EQ(eng::net::decodeCall(frame.data(), frame.size(), table, Limits{}, call), DecodeResult::Ok)
        << c.name;
    EXPECT_EQ(call.decl->name, c.name);
    EXPECT_EQ(call.decl->id, c.id);
    EXPECT_EQ(call.netId, 42u);
    EXPECT_EQ(call.args, c.expected) << c.name;
    // The name says the kind, and the frame's first byte carries it.
    const bool command = c.name.rfind("Cmd", 0) == 0;
    EXPECT_EQ(call.decl->kind, command ? MsgKind::Command : MsgKind::ClientRpc) << c.name;
    EXPECT_EQ(frame[0], static_cast<std::uint8_t>(call.decl->kind));
    // Every shorter prefix is refused whole.
    for (std::size_t n = 0; n < frame.size(); ++n)
      EXPECT_NE(eng::net::decodeCall(frame.data(), n, table, Limits{}, call), DecodeResult::Ok)
          << c.name << " " << n;
  }
}

TEST(RaceMessages, IdentifiersAreDistinct) {
  std::set<std::uint32_t> ids;
  for (const auto& c : everyMessage()) EXPECT_TRUE(ids.insert(c.id).second) << c.name;
}

TEST(RaceMessages, TheFullBackgroundListCarries62BytesForThreePoints) {
  std::vector<std::uint8_t> frame;
  ASSERT_TRUE(eng::net::encodeCall(frame, Limits{}, RpcSetAllBchange, 42u, kThree));
  // kind (1), identifier (4), network id 42 (1), then the argument data.
  EXPECT_EQ(frame.size() - 6, 62u);
  // The count comes first, low byte first, in two bytes; each point takes 20, so 2 + 3 x 20 = 62.
  EXPECT_EQ(frame[6], 3);
  EXPECT_EQ(frame[7], 0);
  // The same vector is reused: the size expected next holds only if encodeCall replaces the old
  // contents instead of appending.
  ASSERT_TRUE(eng::net::encodeCall(frame, Limits{}, RpcSetAllBchange, 42u, std::vector<ColourStop>{}));
  EXPECT_EQ(frame.size() - 6, 2u);
}

}  // namespace
}  // namespace game
