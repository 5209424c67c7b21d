/*
 * Builds the world that a peer runs in these tests and turns what the networking layer does into
 * counters and lists that a test can compare. The templates put the Test behaviours on objects;
 * when the session attaches an entity, its behaviour subscribes to its own state, and the
 * callbacks record from then on. Session callbacks and events go to the Recorder instead.
 */
#include "net/NetTestWorld.h"

#include "netmodel/ItemState.h"

#include "netmodel/GameNetModel.h"

namespace quarrow::test {

void TestPlayer::Attached() {
    ++attached;
    state().OnShoot = [this] { ++shots; };
    state().OnStartDeath = [this] { ++deaths; };
    state().Subscribe("PlayerCostume", [this] { costumes.push_back(state().PlayerCostume()); });
    // The empty brackets subscribe to every element of the array, and the path in the change names
    // the one that changed.
    state().Subscribe("WeaponArray[]",
                      [this](const PropertyChange& c) { weaponPaths.push_back(c.info.path); });
    state().BindTransform("PlayerTransform", gameObject());
    if (auto* a = gameObject().GetComponent<Animator>()) state().BindAnimator(*a);
}

void TestLobby::Attached() {
    for (const char* path : {"numPlayers", "activeMap", "usernames[]", "difficulty", "time"})
        state().Subscribe(path, [this](const PropertyChange& c) {
            const State& s = c.state;
            std::string value;
            switch (c.info.kind) {
                case PropertyKind::String:
                    value = s.GetString(c.property);
                    break;
                // Of the subscribed paths only the usernames are strings; the others are read as
                // integers.
                default:
                    value = std::to_string(s.GetInt(c.property));
            }
            calls.push_back(c.info.path + "=" + value);
        });
}

void TestGlobalData::Attached() {
    state().Subscribe("levelIsReady", [this] { ++readyCallbacks; });
    state().Subscribe("virtualLevelArray[]", [this] { ++rowCallbacks; });
}

void TestEnemy::Attached() {
    // A write by a peer that does not own the entity is ignored and logged, so copies leave the
    // health to the owner.
    if (isOwner()) state().SetEnemyHealth(100.0f);
    state().Subscribe("EnemyHealth", [this] { ++healthCallbacks; });
    state().BindTransform("EnemyTransform", gameObject());
}

void Recorder::Note(const NetEvent& e) {
    events.push_back(std::to_string(e.raisedBy) + ": " + e.ToString());
    // The reference is resolved during delivery, to this peer's own copy of the entity.
    if (auto* p = dynamic_cast<const PlaceItemEvent*>(&e))
        lastPlaceItemEntity = p->PlayerEntity.get();
}

void RegisterTestTemplates(Engine& engine) {
    engine.RegisterTemplate("Player", [](GameObject& o) {
        o.tag = "Player";
        Animator& a = o.AddComponent<Animator>();
        a.AddClip({"Idle", 1.0f, true});
        a.AddClip({"Fire", 0.2f, true});
        // Lets a test see that a trigger reached the bound animator, beside the OnShoot callback.
        a.AddTransition("", "Shoot", "Fire");
        o.AddComponent<TestPlayer>();
    });
    engine.RegisterTemplate("LobbyState", [](GameObject& o) { o.AddComponent<TestLobby>(); });
    engine.RegisterTemplate("InGameManagerPrefab",
                            [](GameObject& o) { o.AddComponent<TestGlobalData>(); });
    engine.RegisterTemplate("Zombie", [](GameObject& o) { o.AddComponent<TestEnemy>(); });
    engine.RegisterTemplate("Money",
                            [](GameObject& o) { o.AddComponent<EntityBehaviour<PowerupState>>(); });
    engine.RegisterTemplate("Plain", [](GameObject&) {});
    engine.RegisterTemplate("Barricade",
                            [](GameObject& o) { o.AddComponent<EntityBehaviour<ItemState>>(); });
}

NetWorld::NetWorld() : engine(std::make_unique<Engine>()) {
    RegisterTestTemplates(*engine);
    engine->RegisterScene(0, "Menu", [](Engine&) {});
    engine->RegisterScene(1, "GameScene", [](Engine& e) { e.CreateObject("GameSceneMarker"); });
    GameObject& keeper = engine->CreateObject("NetRecorder");
    // A scene load removes ordinary objects; without this flag the recorder pointer would dangle
    // after the first one.
    keeper.survivesSceneLoads = true;
    recorder = &keeper.AddComponent<Recorder>();
    net = &InstallNetSession(*engine);
}

}  // namespace quarrow::test
