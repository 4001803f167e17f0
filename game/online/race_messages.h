#pragma once
// Every command and client RPC of the online race, declared once: the networking layer builds the
// sender's encoder and the receiver's validating decoder from these declarations. The identifiers
// name each call on the wire; every peer of a room must use the same ones.
#include <string>
#include <vector>

#include "engine/net/message.h"

namespace game::race_messages {

using eng::net::ColourStop;
using eng::net::Message;
using eng::net::MsgKind;

inline constexpr const char* kPlayerScript = "OnlinePlayerScript";
inline constexpr const char* kPlayerExtras = "OnlinePlayerExtras";

// OnlinePlayerScript
inline constexpr Message<std::string, int> CmdSetName{3895643566u, MsgKind::Command, "CmdSetName",
                                                      kPlayerScript};
inline constexpr Message<std::string, int> RpcSetName{2369965336u, MsgKind::ClientRpc, "RpcSetName",
                                                      kPlayerScript};
inline constexpr Message<int, int> CmdSetSprite{2954107176u, MsgKind::Command, "CmdSetSprite", kPlayerScript};
inline constexpr Message<int, int> RpcSetSprite{1361176082u, MsgKind::ClientRpc, "RpcSetSprite",
                                                kPlayerScript};
inline constexpr Message<float> CmdSetMaxX{3895614103u, MsgKind::Command, "CmdSetMaxX", kPlayerScript};
inline constexpr Message<std::string> CmdSomeoneWon{4231257859u, MsgKind::Command, "CmdSomeoneWon",
                                                    kPlayerScript};
inline constexpr Message<std::string> RpcSomeoneWon{2095034201u, MsgKind::ClientRpc, "RpcSomeoneWon",
                                                    kPlayerScript};
/// gm, players, egg, server_game_ver, server_game_ver_req, mostRecentSpawnedPos
inline constexpr Message<std::string, int, int, std::string, int, float> RpcUpdateGameMode{
    631365427u, MsgKind::ClientRpc, "RpcUpdateGameMode", kPlayerScript};
/// orig_timer, raceend
inline constexpr Message<float, int> RpcUpdateTimer{1601739143u, MsgKind::ClientRpc, "RpcUpdateTimer",
                                                    kPlayerScript};

// OnlinePlayerExtras: background change points
inline constexpr Message<ColourStop> CmdBC{95971192u, MsgKind::Command, "CmdBC", kPlayerExtras};
inline constexpr Message<ColourStop> RpcBC{3108826574u, MsgKind::ClientRpc, "RpcBC", kPlayerExtras};
inline constexpr Message<> CmdSetAllBchange{3636000764u, MsgKind::Command, "CmdSetAllBchange", kPlayerExtras};
inline constexpr Message<std::vector<ColourStop>> RpcSetAllBchange{1927430118u, MsgKind::ClientRpc,
                                                                   "RpcSetAllBchange", kPlayerExtras};

/// Registers all thirteen with a table (the networked classes also do it themselves when first made).
inline void registerAll(eng::net::MessageTable& t = eng::net::MessageTable::global()) {
  t.add(CmdSetName);
  t.add(RpcSetName);
  t.add(CmdSetSprite);
  t.add(RpcSetSprite);
  t.add(CmdSetMaxX);
  t.add(CmdSomeoneWon);
  t.add(RpcSomeoneWon);
  t.add(RpcUpdateGameMode);
  t.add(RpcUpdateTimer);
  t.add(CmdBC);
  t.add(RpcBC);
  t.add(CmdSetAllBchange);
  t.add(RpcSetAllBchange);
}

}  // namespace game::race_messages
