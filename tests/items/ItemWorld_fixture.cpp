/*
 * Builds the scene that ItemWorld offers the tests, with real templates for player, items and
 * explosives and simple substitutes for spawner, enemy and sounds. The constructor installs input,
 * audio and settings, registers templates and scenes, and then creates the objects that outlast a
 * scene load and the network session. Only after that may a scene load, since building it relies
 * on what was registered. A world then starts as single player, host or client, and players and
 * enemies are spawned through its session.
 */
#include "items/ItemWorld.h"

#include "audio/AudioManager.h"
#include "enemies/EnemyHealth.h"
#include "match/GlobalData.h"
#include "match/Lighting.h"
#include "netmodel/GameNetModel.h"
#include "netmodel/PrefabCatalog.h"
#include "netmodel/SpawnerState.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/settings/SettingsStore.h"
#include "scenes/EnemyTemplates.h"
#include "scenes/ItemTemplates.h"
#include "scenes/PlayerTemplate.h"

namespace quarrow::test {
namespace {

// Carries the spawner's shared state and nothing else, so the match manager gets the entity it
// expects while no enemies appear unasked.
class TestSpawner : public EntityBehaviour<SpawnerState> {};

// Played looks sounds up by these names, so a sound that a test counts needs its entry here.
const char* kSounds[] = {
    "Pistol",           "Knife",           "SMG",      "Shotgun",     "Rifle",      "LMG",
    "Grenade Launcher", "Rocket Launcher", "Grenade",  "Mine",        "Sentry Gun", "Barricade",
    "NoAmmo",           "Buzzer",          "Purchase", "Upgrade",     "Explosion",  "Sentry0",
    "Sentry1",          "Sentry2",         "Shield",   "ShieldBreak", "GruntMale",  "GruntFemale",
    "GruntRokrat"};

void BuildScene(Engine& e) {
    GameObject& m = e.CreateObject("InGameManager");
    m.tag = "InGameManager";
    InGameManager& manager = m.AddComponent<InGameManager>();
    manager.startGameDelay = 0.0f;
    // Must match the template name registered in the ItemWorld constructor.
    manager.EnemySpawningPrefab = "TestSpawner";
    GameObject& l = e.CreateObject("Lighting");
    manager.lighting = &l.AddComponent<Lighting>();

    std::vector<Sounds> table;
    for (const char* name : kSounds) {
        Sounds s;
        s.name = name;
        auto clip = std::make_shared<SoundClip>();
        clip->name = name;
        // A short clip that is not empty; the tests go by its name, not by what it sounds like.
        clip->samples.assign(441, 0.1f);
        s.clip = clip;
        table.push_back(std::move(s));
    }
    e.CreateObject("AudioManager").AddComponent<AudioManager>(std::move(table));
}

// An enemy that only stands and takes damage. The "Enemy" tag is what the tests search for, and
// the strong damping soon stops a body that is pushed.
void BuildTestZombie(GameObject& o) {
    o.tag = "Enemy";
    Collider::AddCircle(o, 0.4f);
    Rigidbody& rb = o.AddComponent<Rigidbody>();
    rb.mass = 60.0f;
    rb.linearDamping = 8.0f;
    o.AddComponent<EnemyHealth>();
}

}  // namespace

ItemWorld::ItemWorld(std::string name, Difficulty difficulty, bool loadScene)
    : engine(std::make_unique<Engine>()), username(std::move(name)) {
    Log::SetPrintLevel(LogLevel::Error);
    // A fixed seed makes each run draw the same numbers; a test that wants others seeds again
    // after building the world.
    Random::Seed(7);
    Engine& e = *engine;
    input = &InstallInput(e);
    auto recorder = std::make_unique<RecordingAudioOutput>();
    // The plain pointer is taken before ownership moves to the engine, and stays usable only while
    // the engine holds the device.
    audio = recorder.get();
    e.Provide<AudioOutput>(std::move(recorder));
    e.settings().SetString("username", username);
    RegisterPlayerTemplate(e);
    RegisterEnemyTemplates(e);
    RegisterItemTemplates(e);
    RegisterGlobalDataTemplate(e);
    e.RegisterTemplate("TestSpawner", [](GameObject& o) { o.AddComponent<TestSpawner>(); });
    e.RegisterTemplate("TestZombie", BuildTestZombie);
    e.RegisterScene(0, "Menu", [](Engine&) {});
    e.RegisterScene(1, "GameScene", BuildScene);
    GameObject& log = e.CreateObject("EventLog");
    // Created before any scene is loaded, so without this flag the load would remove the log and
    // leave the events pointer dangling.
    log.survivesSceneLoads = true;
    events = &log.AddComponent<EventLog>();

    lobby = &IntersceneGlobal::Create(e);
    lobby->difficulty = difficulty;
    lobby->costumes[username] = 0;
    net = &InstallNetSession(e);
    // Without a scene the manager stays null until Manager() is called once the session has
    // brought the scene in.
    if (!loadScene) return;
    e.LoadScene(1);
    Manager();
}

// Searches anew at each call and refreshes the stored pointer, which a scene load makes out of
// date. Gives null while no scene with a manager is up.
InGameManager* ItemWorld::Manager() {
    GameObject* m = engine->FindWithTag("InGameManager");
    manager = m ? m->GetComponent<InGameManager>() : nullptr;
    return manager;
}

// The steps let the load take effect before the manager is looked up; if there is none yet, the
// shared-data entity is not created.
void ItemWorld::LoadGameScene() {
    net->LoadScene("GameScene");
    Step(2);
    if (Manager()) manager->CreatePrefabInstance();
}

ItemWorld::~ItemWorld() {
    Log::SetPrintLevel(LogLevel::Info);
}

// Uses the stored manager directly, so the world must have been built with its scene loaded.
void ItemWorld::StartSinglePlayer() {
    net->StartSinglePlayer();
    manager->CreatePrefabInstance();
}

void ItemWorld::StartHost(const std::shared_ptr<MemoryNetwork>& network) {
    net->StartHost(network->CreateTransport(), "host");
}

// The name has to be the one StartHost uses, on the same network object.
void ItemWorld::StartClient(const std::shared_ptr<MemoryNetwork>& network) {
    net->StartClient(network->CreateTransport(), "host");
}

GameObject& ItemWorld::SpawnPlayer(glm::vec3 at) {
    GameObject* p = net->Instantiate(PrefabCatalog::Player, at);
    if (!p) throw std::runtime_error("the Player template did not build");
    p->name = "Player: " + username;
    return *p;
}

// The traits are written to this peer's object after it is built. Of these, a copy on another peer
// gets only what the shared state carries, so a test that needs the rest there sets it by hand.
GameObject& ItemWorld::SpawnEnemy(glm::vec3 at, EnemySpec traits) {
    GameObject* e = net->Instantiate("TestZombie", at);
    if (!e) throw std::runtime_error("the test enemy did not build");
    EnemyHealth& h = *e->GetComponent<EnemyHealth>();
    h.spawnHealth = traits.health;
    h.isMegaZombie = traits.mega;
    h.scoreValue = traits.score;
    h.moneyValue = traits.money;
    h.state().SetEnemyHealth(traits.health);  // attach already set the template's health
    return *e;
}

// Made by the engine and not through the session, so the wall exists on this peer alone.
GameObject& ItemWorld::Wall(glm::vec3 at, glm::vec2 size) {
    GameObject& w = engine->CreateObject("Wall");
    w.tag = "Wall";
    w.transform().localPosition = at;
    Collider::AddBox(w, size.x, size.y);
    return w;
}

int ItemWorld::Stat(std::string_view key) const {
    return engine->settings().GetInt(key);
}

Shooting& ItemWorld::Weapons(GameObject& player) {
    return *player.GetComponent<Shooting>();
}

PlayerState& ItemWorld::StateOf(GameObject& player) {
    return *InGameManager::StateOf(&player);
}

// Locks every other weapon, so the player holds exactly one. The ammunition is set, not added to
// what was there.
void ItemWorld::Equip(GameObject& player, std::string_view weapon, int ammo) {
    Shooting& s = Weapons(player);
    const int i = s.WeaponIndex(weapon);
    for (std::size_t k = 0; k < s.weaponManager.size(); ++k)
        s.weaponManager[k].unlocked = int(k) == i;
    s.Slot(i).SetWeaponAmmo(ammo);
    StateOf(player).SetActiveWeapon(i);
}

}  // namespace quarrow::test
