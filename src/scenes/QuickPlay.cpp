/*
 * Turns command-line options into a one-player game. StartQuickPlay first checks the options, then
 * fills an IntersceneGlobal as a lobby would, and last starts the session and loads the scene
 * through it. A rejected option returns before the engine is touched.
 */
#include "scenes/QuickPlay.h"

#include "match/IntersceneGlobal.h"
#include "net/NetSession.h"
#include "netmodel/GameNetModel.h"
#include "netmodel/PlayerName.h"
#include "platform/core/Log.h"
#include "platform/data/DataFile.h"
#include "platform/settings/SettingsStore.h"

namespace quarrow {

bool StartQuickPlay(Engine& engine, const QuickPlayOptions& options) {
    if (options.map < 0 || options.map > kFixedMaps) {
        Log::Errorf("--map must be 0 (random) to {}, not {}", kFixedMaps, options.map);
        return false;
    }
    // An unlisted value has an empty name, so the name lookup doubles as the range check.
    if (DifficultyName(options.difficulty).empty()) {
        Log::Errorf("--difficulty must be 0 (Easy) to 3 (Nightmare), not {}",
                    ToInt(options.difficulty));
        return false;
    }
    if (TimeOfDayName(options.time).empty()) {
        Log::Errorf("The time of day must be 0 (Day) or 1 (Night), not {}", ToInt(options.time));
        return false;
    }
    SettingsStore& settings = engine.settings();
    // Without a stored name the run plays as "Player"; storing it would skip the first start's
    // name prompt and register every install on the leaderboard under it.
    if (LocalPlayerName(engine).empty()) SetRunPlayerName(engine, "Player");
    IntersceneGlobal& lobby = IntersceneGlobal::Create(engine);
    lobby.map = options.map;
    lobby.numPlayers = 1;
    lobby.difficulty = options.difficulty;
    lobby.time = options.time;
    // Costumes are keyed by player name, so the fallback name must be set before this line.
    lobby.costumes[LocalPlayerName(engine)] = settings.GetInt("playerCostume");

    NetSession& net = InstallNetSession(
        engine, LoadNetConfig(DataFile::Load(DataPath("net.toml")).root().Table("net")));
    if (!net.StartSinglePlayer()) {
        Log::Error("The single-player session could not start");
        return false;
    }
    // The session does the loading, so it has to be running by now.
    net.LoadScene("GameScene");
    return true;
}

}  // namespace quarrow
