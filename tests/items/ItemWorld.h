#pragma once
// A small real game scene for the weapons and items: an Engine with the real Player template
// (and its weapons), the item, explosive and power-up templates, a match manager with the
// shared-data entity, a recording sound device, input, and a network session (single player,
// or one peer of an in-memory network). Enemies are plain targets: the real EnemyHealth on a
// round body tagged "Enemy", without movement.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "items/Shooting.h"
#include "match/InGameManager.h"
#include "match/IntersceneGlobal.h"
#include "net/MemoryTransport.h"
#include "net/NetSession.h"
#include "netmodel/GlobalEventListener.h"
#include "netmodel/PlayerState.h"
#include "platform/audio/RecordingAudioOutput.h"
#include "platform/core/Engine.h"
#include "platform/input/InputState.h"

namespace quarrow::test {

// Records the events that reach this peer.
class EventLog : public GlobalEventListener {
public:
    void OnEvent(const SpawnPowerUpTextEvent& e) override { texts.push_back(e.message); }
    void OnEvent(const PlaceItemEvent& e) override { placed.push_back(e.ItemName); }
    void OnEvent(const RemoveItemEvent&) override { ++removals; }
    std::vector<std::string> texts;
    std::vector<std::string> placed;
    int removals = 0;
};

struct EnemySpec {
    float health = 100.0f;
    bool mega = false;
    int score = 10, money = 25;
};

class ItemWorld {
public:
    // loadScene false: the game scene comes through the session (the host's LoadGameScene).
    explicit ItemWorld(std::string username = "ann", Difficulty difficulty = Difficulty::Normal,
                       bool loadScene = true);
    ~ItemWorld();

    void StartSinglePlayer();
    void StartHost(const std::shared_ptr<MemoryNetwork>& network);
    void StartClient(const std::shared_ptr<MemoryNetwork>& network);
    // Host: loads the game scene on every peer and creates the shared-data entity.
    void LoadGameScene();
    InGameManager* Manager();

    // This peer's player at a position, facing +Z (the real template through the session).
    GameObject& SpawnPlayer(glm::vec3 at = glm::vec3(0.0f));
    // A target enemy (the host's entity) standing at a position.
    GameObject& SpawnEnemy(glm::vec3 at, EnemySpec traits = {});
    // A solid box (a wall) of size x by z at a position.
    GameObject& Wall(glm::vec3 at, glm::vec2 size = {1.0f, 1.0f});

    void Step(int ticks = 1) { engine->Step(ticks); }
    void Seconds(float s) { Step(int(s * 60.0f + 0.5f)); }
    void Hold(Key key, bool down) { input->PushKey(key, down); }
    int Played(std::string_view sound) const { return audio->CountPlayed(sound); }
    int Stat(std::string_view key) const;

    static Shooting& Weapons(GameObject& player);
    static PlayerState& StateOf(GameObject& player);
    // Only this weapon unlocked and equipped, with this ammunition.
    static void Equip(GameObject& player, std::string_view weapon, int ammo);

    std::unique_ptr<Engine> engine;
    InputState* input = nullptr;
    RecordingAudioOutput* audio = nullptr;
    InGameManager* manager = nullptr;
    IntersceneGlobal* lobby = nullptr;
    NetSession* net = nullptr;
    EventLog* events = nullptr;
    std::string username;
};

}  // namespace quarrow::test
