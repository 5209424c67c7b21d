/*
 * Runs a match from its start delay to its end, on the host and on the other peers. Update waits
 * out the delay, calls BeginGame, then in each frame handles a pending level load and tracks who
 * is alive. The host decides the end of the game, makes new levels and answers the item events,
 * while other peers reload their level after a delay. Placed items are recorded in GlobalData by
 * tile, and player, sentry and animation work goes through optional MatchHooks.
 */
#include "match/InGameManager.h"

#include <algorithm>

#include "match/GlobalData.h"
#include "match/IntersceneGlobal.h"
#include "match/LevelMaker.h"
#include "match/Lighting.h"
#include "match/MatchHooks.h"
#include "match/PlacedTile.h"
#include "net/NetEntity.h"
#include "net/NetSession.h"
#include "netmodel/ItemState.h"
#include "netmodel/PlayerState.h"
#include "platform/core/Log.h"
#include "platform/settings/SettingsStore.h"
#include "progression/StatWrites.h"

namespace quarrow {
namespace {
bool Contains(const std::vector<ObjectRef>& list, GameObject* o) {
    return std::any_of(list.begin(), list.end(), [&](const ObjectRef& r) { return r.get() == o; });
}
}  // namespace

// Gives null for a null object, one without a NetEntity or one whose state is of another type. The
// type comparison is what makes the cast below valid.
PlayerState* InGameManager::StateOf(GameObject* player) {
    NetEntity* e = player ? player->GetComponent<NetEntity>() : nullptr;
    if (!e || &e->state().type() != &PlayerState::Type()) return nullptr;
    return &static_cast<PlayerState&>(e->state());
}

// A game without a network session counts as its own host, so the host's work still gets done.
bool InGameManager::IsHost() const {
    NetSession* net = engine().Get<NetSession>();
    return !net || net->IsServer();
}

void InGameManager::AddGlobalDataScript(GlobalData* dataScript) {
    globalDataScript = dataScript;
}

void InGameManager::Start() {
    // Keeps the timed reload in Update from firing until RemoveObjects sets a real time.
    levelLoadingTime = kNever;
    intersceneGlobal = IntersceneGlobal::Find(engine());
    if (intersceneGlobal) {
        mapInt = intersceneGlobal->map;
        if (lighting) lighting->SetLighting(intersceneGlobal->time);
        return;
    }
    // With no data carried over from the lobby, this peer becomes a spectator and has no loading
    // screen to wait behind.
    if (GameObject* screen = loadingScreen.get()) screen->SetActive(false);
    isSpectator = true;
}

void InGameManager::Update() {
    if (!beganGame) {
        if (startGameTimer <= startGameDelay) {
            startGameTimer += Time::kFixedStep;  // the network's fixed step, once per frame
            return;
        }
        Log::Info("ready to start game");
        // Runs once, in the first frame where the timer has passed the delay; the rest of Update
        // follows in that same frame.
        BeginGame();
    }
    if (engine().time().time > double(levelLoadingTime)) {
        if (levelMaker) {
            levelMaker->ClearLevel();
            levelMaker->LoadWhenReady();
        }
        // Makes the reload happen once per level change instead of in every later frame.
        levelLoadingTime = kNever;
    }
    TrackLivingPlayers();
    // While the end stands, nobody is listed as alive. If it is reversed, TrackLivingPlayers lists
    // the living again from scratch.
    if (endGameCalled) alivePlayers.clear();
}

void InGameManager::TrackLivingPlayers() {
    // A player whose entity went away (its peer left) is dropped from both lists.
    std::erase_if(players, [](const ObjectRef& r) { return StateOf(r.get()) == nullptr; });
    std::erase_if(alivePlayers, [](const ObjectRef& r) { return StateOf(r.get()) == nullptr; });
    // An empty list means that nobody has joined or everybody has left, which is not a defeat, so
    // no end is sent. The clean-up above must come first, as the loop below uses StateOf without a
    // null check.
    if (players.empty() || endGameCalled) return;
    for (const ObjectRef& ref : players) {
        GameObject* p = ref.get();
        const bool dead = StateOf(p)->IsDead();
        const bool listed = Contains(alivePlayers, p);
        // Works in both directions: a revived player is listed again and a dead one is dropped.
        if (!dead && !listed) alivePlayers.push_back(ref);
        if (dead && listed) std::erase(alivePlayers, ref);
    }
    // Only the host announces the end, and the flag keeps it from sending the event again in the
    // next frame.
    if (IsHost() && alivePlayers.empty() && !endGameCalled) {
        EndGameEvent().Send(engine());
        endGameCalled = true;
    }
}

void InGameManager::BeginGame() {
    beganGame = true;
    NetSession* net = engine().Get<NetSession>();
    // Asks for a real session rather than IsHost, which is also true without one, because the
    // spawner is created through the session.
    if (net && net->IsServer()) net->Instantiate(EnemySpawningPrefab);
    if (GameObject* screen = loadingScreen.get()) screen->SetActive(false);
    if (GameObject* canvas = inGameCanvas.get()) canvas->SetActive(true);
    if (auto& hook = MatchHooks::Of(engine()).beginGame) hook();
}

void InGameManager::AddPlayer(GameObject& newPlayer) {
    if (!Contains(players, &newPlayer)) players.emplace_back(&newPlayer);
}

GlobalData* InGameManager::CreatePrefabInstance() {
    NetSession* net = engine().Get<NetSession>();
    GameObject* o = net ? net->Instantiate(globalDataPrefab) : nullptr;
    // Replaces the earlier reference even on failure, so without a session or a created object it
    // becomes null.
    globalDataScript = o ? o->GetComponent<GlobalData>() : nullptr;
    return globalDataScript;
}

// Compares tiles, not exact positions, so two points on one tile count as the same place. Without
// the data entity nothing is known to be placed and the answer is false.
bool InGameManager::LocationContainsItem(const glm::vec3& position) const {
    if (!globalDataScript) return false;
    const Tile tile = TileOf(position);
    for (const glm::vec3& p : globalDataScript->PlacedItems())
        if (TileOf(p) == tile) return true;
    return false;
}

// Call it before the item is destroyed: its position is the key to the record.
void InGameManager::RemoveItemRef(GameObject& item) {
    if (!globalDataScript || !globalDataScript->RemovePlacedItem(item.transform().position()))
        Log::Error("Coudn't find item to remove!");
}

// ---------------------------------------------------------------- level change

void InGameManager::DestroyTagged(const char* tag) {
    for (GameObject* o : engine().FindAllWithTag(tag)) engine().Destroy(*o);
}

void InGameManager::DestroyPlacedItems(const char* tag, bool sentry) {
    NetSession* net = engine().Get<NetSession>();
    for (GameObject* o : engine().FindAllWithTag(tag)) {
        // The record and the sentry hook both need the object, so they come before its
        // destruction.
        if (globalDataScript) globalDataScript->RemovePlacedItem(o->transform().position());
        if (sentry)
            if (auto& hook = MatchHooks::Of(engine()).removeSentryGun) hook(*o);
        if (net)
            net->Destroy(*o);
        else
            engine().Destroy(*o);
    }
}

void InGameManager::RemoveObjects() {
    for (const ObjectRef& ref : players)
        if (GameObject* p = ref.get()) p->transform().SetPosition(glm::vec3(0.0f));
    DestroyTagged("BloodPool");
    DestroyTagged("Powerup");
    DestroyTagged("Explosive");
    if (IsHost()) {
        // The host clears the placed items and makes the level at once. The other peers only set a
        // time, at which Update clears their old level and loads the new one.
        DestroyPlacedItems("Sentry", true);
        DestroyPlacedItems("Barricade", false);
        CreateNewLevel();
    } else {
        levelLoadingTime = float(engine().time().time) + levelLoadingDelay;
    }
}

void InGameManager::CreateNewLevel() {
    AddStat(engine().settings(), "randomMapsPlayed", 1);
    if (!levelMaker) return;
    // Thousands of objects go and come: over several ticks, behind the banner.
    levelMaker->ChangeLevelGradually();
    // The rows sent below are made from the level maker's map, so this has to come before
    // SyncLevel, which also raises the ready flag.
    levelMaker->makeVirtualLevel();
    if (globalDataScript)
        globalDataScript->SyncLevel(
            LevelMaker::MakeSyncableLevel(levelMaker->map, levelMaker->rows, levelMaker->cols));
}

void InGameManager::LoadNewLevel() {
    if (!levelMaker) return;
    levelMaker->ClearLevel();
    levelMaker->LoadWhenReady();
}

// ---------------------------------------------------------------- end, revive

void InGameManager::EndGame() {
    MatchHooks& hooks = MatchHooks::Of(engine());
    for (const ObjectRef& ref : players)
        if (GameObject* p = ref.get(); p && hooks.playerGameOver) hooks.playerGameOver(*p);
    if (hooks.endGameAnimations) hooks.endGameAnimations();
    // Separate from endGameCalled, which the host sets as it sends the end event; this one is set
    // when the ending is carried out.
    gameOver = true;
}

void InGameManager::OnRewardRevive() {
    Log::Info("revive called");
    GameObject* first = players.empty() ? nullptr : players.front().get();
    // Revives the first listed player before the flags are cleared. With endGameCalled down and
    // nobody alive, the host's next Update would end the game again.
    if (first)
        if (auto& hook = MatchHooks::Of(engine()).playerReviveFromAd) hook(*first);
    ReverseEndGame();
}

void InGameManager::ReverseEndGame() {
    gameOver = false;
    endGameCalled = false;
    respawnedFromAd = true;
}

// ---------------------------------------------------------------- events

void InGameManager::PlaceItem(const PlaceItemEvent& e, const std::string& templateName,
                              const char* prefix, const char* statistic) {
    NetSession* net = engine().Get<NetSession>();
    // Without a session nothing is created, recorded or counted.
    GameObject* item = net ? net->Instantiate(templateName, e.DesiredPosition) : nullptr;
    if (!item) return;
    // The name is set only on an entity whose state really is an ItemState. The prefix ends in a
    // space, so "Barricade " and "Player1" give "Barricade Player1".
    if (NetEntity* entity = item->GetComponent<NetEntity>();
        entity && &entity->state().type() == &ItemState::Type())
        static_cast<ItemState&>(entity->state()).SetName(prefix + e.Username);
    // Records where the item actually stands, which is the position that a later removal looks up.
    if (globalDataScript) globalDataScript->AddPlacedItem(item->transform().position());
    MatchHooks& hooks = MatchHooks::Of(engine());
    if (std::string_view(prefix) == "Sentry Gun ") {
        if (hooks.addSentryGun) hooks.addSentryGun(*item);
    } else if (GameObject* placer = e.PlayerEntity.get()) {
        // The hook, if set, decides how a barricade faces; otherwise it takes the yaw of the
        // player who placed it.
        if (hooks.faceBarricade)
            hooks.faceBarricade(*item, *placer);
        else
            item->transform().SetYaw(placer->transform().yaw());
    }
    AddStat(engine().settings(), statistic, 1);
}

void InGameManager::OnEvent(const PlaceItemEvent& e) {
    // One item per tile, and only the host places it. AddPlacedItem does not look for duplicates,
    // so this check is what keeps the tiles unique.
    if (LocationContainsItem(e.DesiredPosition) || !IsHost()) return;
    if (e.ItemName == "Sentry Gun")
        PlaceItem(e, sentryGunPrefab, "Sentry Gun ", "sentryGunsPlaced");
    if (e.ItemName == "Barricade") PlaceItem(e, barricadePrefab, "Barricade ", "barricadesPlaced");
}

void InGameManager::OnEvent(const RemoveItemEvent& e) {
    GameObject* item = e.Item.get();
    if (!IsHost() || !item) return;
    // The record is removed and the sentry hook runs while the item still exists; destroying it
    // comes last.
    RemoveItemRef(*item);
    if (auto& hook = MatchHooks::Of(engine()).removeSentryGun; hook && item->tag == "Sentry")
        hook(*item);
    if (NetSession* net = engine().Get<NetSession>())
        net->Destroy(*item);
    else
        engine().Destroy(*item);
}

void InGameManager::OnEvent(const RequestIntersceneGlobal& e) {
    // Only the host answers, and only if it has the lobby's data to pass on. The join message and
    // the lighting go out before the answer, which carries the requester's name and the map
    // number.
    if (!IsHost() || !intersceneGlobal) return;
    SendIntersceneGlobal answer;
    answer.Username = e.Username;
    answer.MapInt = intersceneGlobal->map;
    SpawnPowerUpTextEvent text;
    text.message = e.Username + " joined as a spectator";
    text.Send(engine());
    SetLightingLate light;
    light.Lighting = ToInt(intersceneGlobal->time);
    light.Send(engine());
    answer.Send(engine());
}

}  // namespace quarrow
