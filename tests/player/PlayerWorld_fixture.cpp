/*
 * Builds the engine, services and game scene that the player tests run in. The constructor
 * installs input, sound, settings, templates, the lobby and the network session, and only then
 * loads the scene, whose objects rely on them. A test next starts a session and spawns its player
 * through it; with loadScene off, the session brings in the scene later and Manager has to be
 * called to find the match manager.
 */
#include "player/PlayerWorld.h"

#include "audio/AudioManager.h"
#include "match/Lighting.h"
#include "netmodel/GameNetModel.h"
#include "netmodel/PrefabCatalog.h"
#include "platform/core/Log.h"
#include "platform/model/Camera.h"
#include "platform/settings/SettingsStore.h"
#include "scenes/PlayerTemplate.h"

namespace quarrow::test {
namespace {

// A sound the player plays has to be listed here to be in the AudioManager's table.
const char* kSounds[] = {"Shield", "ShieldBreak", "GruntMale", "GruntFemale", "GruntRokrat"};

void BuildScene(Engine& e, const WorldOptions& options) {
    GameObject& m = e.CreateObject("InGameManager");
    m.tag = "InGameManager";
    InGameManager& manager = m.AddComponent<InGameManager>();
    // No delay, so tests need not step through a countdown before play begins.
    manager.startGameDelay = 0.0f;
    manager.playerMoveSpeed = 5.0f;
    // Must match the template name registered in the constructor, or the manager has no spawner to
    // create.
    manager.EnemySpawningPrefab = "TestSpawner";
    GameObject& l = e.CreateObject("Lighting");
    manager.lighting = &l.AddComponent<Lighting>();
    manager.lighting->time = options.time;

    std::vector<Sounds> table;
    for (const char* name : kSounds) {
        Sounds s;
        s.name = name;
        auto clip = std::make_shared<SoundClip>();
        clip->name = name;
        clip->samples.assign(4410, 0.1f);
        s.clip = clip;
        table.push_back(std::move(s));
    }
    e.CreateObject("AudioManager").AddComponent<AudioManager>(std::move(table));

    GameObject& cam = e.CreateObject("Main Camera");
    cam.tag = "MainCamera";
    cam.AddComponent<Camera>();
    cam.transform().SetRotation(LookDown(58.0f));
    BuildPlayerSceneObjects(e);
}

}  // namespace

PlayerWorld::PlayerWorld(WorldOptions opt) : engine(std::make_unique<Engine>()), options(opt) {
    Log::SetPrintLevel(LogLevel::Error);
    Engine& e = *engine;
    input = &InstallInput(e);
    auto recorder = std::make_unique<RecordingAudioOutput>();
    // The engine takes ownership on the next line, so the plain pointer for counting sounds is
    // taken first and is valid only as long as the engine.
    audio = recorder.get();
    e.Provide<AudioOutput>(std::move(recorder));
    e.settings().SetString("username", opt.username);
    RegisterPlayerTemplate(e);
    // The game's blood pool is the enemies' template; a stand-in marks where one was left.
    e.RegisterTemplate("BloodPool", [](GameObject& o) { o.tag = "BloodPool"; });
    e.RegisterTemplate("TestSpawner", [](GameObject& o) { o.AddComponent<TestSpawner>(); });
    e.RegisterScene(0, "Menu", [](Engine&) {});
    // The options are captured by value because the scene may be built long after the constructor
    // has returned.
    e.RegisterScene(1, "GameScene", [opt](Engine& en) { BuildScene(en, opt); });

    lobby = &IntersceneGlobal::Create(e);
    lobby->difficulty = opt.difficulty;
    lobby->time = opt.time;
    // Costumes are looked up by username, so the key must equal the name stored in the settings.
    lobby->costumes[opt.username] = opt.costume;
    net = &InstallNetSession(e);
    if (opt.loadScene) {
        e.LoadScene(1);
        Manager();
    }
}

InGameManager* PlayerWorld::Manager() {
    // Looked up afresh on each call, so a scene loaded since the last one is noticed and the
    // manager member is refreshed too.
    GameObject* m = engine->FindWithTag("InGameManager");
    manager = m ? m->GetComponent<InGameManager>() : nullptr;
    return manager;
}

PlayerWorld::~PlayerWorld() {
    Log::SetPrintLevel(LogLevel::Error);
}

void PlayerWorld::StartSinglePlayer() {
    net->StartSinglePlayer();
}

void PlayerWorld::StartHost(const std::shared_ptr<MemoryNetwork>& network) {
    net->StartHost(network->CreateTransport(), "host");
}

void PlayerWorld::StartClient(const std::shared_ptr<MemoryNetwork>& network) {
    net->StartClient(network->CreateTransport(), "host");
}

GameObject& PlayerWorld::SpawnPlayer() {
    GameObject* p = net->Instantiate(PrefabCatalog::Player);
    if (!p) throw std::runtime_error("the Player template did not build");
    p->name = "Player: " + options.username;
    return *p;
}

PlayerState& PlayerWorld::StateOf(GameObject& player) {
    return *InGameManager::StateOf(&player);
}

}  // namespace quarrow::test
