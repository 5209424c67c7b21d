#pragma once
// A small real game scene for the player's tests: an Engine with the real Player template, a
// match manager (tag "InGameManager"), the lobby settings, a camera, the pause menu, input, a
// recording sound device with the sounds the player plays, and a network session (single
// player, or one peer of an in-memory network).
#include <memory>
#include <string>

#include "match/InGameManager.h"
#include "match/IntersceneGlobal.h"
#include "net/EntityBehaviour.h"
#include "net/MemoryTransport.h"
#include "net/NetSession.h"
#include "netmodel/PlayerState.h"
#include "netmodel/SpawnerState.h"
#include "platform/audio/RecordingAudioOutput.h"
#include "platform/core/Engine.h"
#include "platform/input/InputState.h"
#include "player/Joystick.h"

namespace quarrow::test {

// The wave-spawning entity the manager creates when play begins: nothing here.
class TestSpawner : public EntityBehaviour<SpawnerState> {};

// A joystick held where the test puts it.
class HeldJoystick : public Joystick {
public:
    float h = 0.0f, v = 0.0f;
    float Horizontal() const override { return h; }
    float Vertical() const override { return v; }
};

struct WorldOptions {
    Difficulty difficulty = Difficulty::Normal;
    TimeOfDay time = TimeOfDay::Day;
    std::string username = "ann";
    int costume = 0;
    // Load the game scene at once (else the host loads it through the session).
    bool loadScene = true;
};

class PlayerWorld {
public:
    explicit PlayerWorld(WorldOptions options = {});
    ~PlayerWorld();

    // Single player; or host / client of an in-memory network (address "host").
    void StartSinglePlayer();
    void StartHost(const std::shared_ptr<MemoryNetwork>& network);
    void StartClient(const std::shared_ptr<MemoryNetwork>& network);

    // This peer's player (net->Instantiate of catalogue id 3).
    GameObject& SpawnPlayer();
    void Step(int ticks = 1) { engine->Step(ticks); }
    void StepSeconds(float seconds) { Step(int(seconds * 60.0f + 0.5f)); }
    // Holds or lets go of a key (takes effect at the next tick).
    void Key(quarrow::Key key, bool down) { input->PushKey(key, down); }

    PlayerState& StateOf(GameObject& player);
    // The game scene's manager, once the scene has loaded (null before).
    InGameManager* Manager();
    int Played(std::string_view sound) const { return audio->CountPlayed(sound); }

    std::unique_ptr<Engine> engine;
    InputState* input = nullptr;
    RecordingAudioOutput* audio = nullptr;
    InGameManager* manager = nullptr;
    IntersceneGlobal* lobby = nullptr;
    NetSession* net = nullptr;
    WorldOptions options;
};

}  // namespace quarrow::test
