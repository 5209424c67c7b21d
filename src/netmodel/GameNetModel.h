#pragma once
// The game's model for the networking layer: the nine state types (numbers 13-21), the twelve
// events (1-12), the template catalogue and the host's rules (GameRules). Install it on an
// engine once, before starting a session:
//
//   NetSession& net = InstallNetSession(engine);
#include "net/NetConfig.h"
#include "net/NetModel.h"

namespace quarrow {

class Engine;
class NetSession;

const NetModel& GameNetModel();
// Provides the engine's NetSession (replacing one already there) with the game's model.
NetSession& InstallNetSession(Engine& engine, NetConfig config);
// The same with the [net] table of data/net.toml when that file exists (defaults otherwise);
// a bad value throws DataError naming the file, line and key.
NetSession& InstallNetSession(Engine& engine);

}  // namespace quarrow
