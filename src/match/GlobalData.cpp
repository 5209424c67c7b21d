/*
 * Keeps the level rows, their ready flag, the count of loaded peers and the placed items in the
 * entity's replicated state, behind plain methods. Attached links this entity with the manager and
 * level maker in both directions, and OnDestroy undoes the links back to it. Placed items fill the
 * first nPlacedItems slots without gaps, which adding, removing and listing all rely on.
 */
#include "match/GlobalData.h"

#include <algorithm>

#include "match/InGameManager.h"
#include "match/IntersceneGlobal.h"
#include "match/LevelMaker.h"
#include "match/PlacedTile.h"

namespace quarrow {

void GlobalData::SetManager(InGameManager* manager) {
    inGameManager = manager;
}

void GlobalData::SetLevelMaker(LevelMaker* levelMaker) {
    levelMakerScript = levelMaker;
}

void GlobalData::Attached() {
    state().SetnPlacedItems(0);
    if (isOwner()) {
        // The owner starts with no level ready and a count of 1, which stands for itself.
        state().SetlevelIsReady(false);
        state().SetplayersLoadedIn(1);
    }
    intersceneGScript = IntersceneGlobal::Find(engine());
    if (GameObject* o = engine().FindWithTag("InGameManager")) {
        inGameManager = o->GetComponent<InGameManager>();
        levelMakerScript = o->GetComponent<LevelMaker>();
    }
    if (inGameManager) inGameManager->globalDataScript = this;
    if (levelMakerScript) levelMakerScript->AddDataScript(this);
}

void GlobalData::OnDestroy() {
    // The level maker and manager outlive this entity on a client whose host left.
    if (levelMakerScript && levelMakerScript->globalDataScript == this)
        levelMakerScript->AddDataScript(nullptr);
    // As above, the link is cleared only while it still points here, so that a newer entity's link
    // survives.
    if (inGameManager && inGameManager->globalDataScript == this)
        inGameManager->globalDataScript = nullptr;
}

// Returns 1 and writes nothing if the level has more rows than the array, otherwise 0. The ready
// flag is set after the rows. Slots past the new level keep their old text, so readers must ask
// for the right number of rows.
int GlobalData::SyncLevel(const std::vector<std::string>& level) {
    if (int(level.size()) > GlobalDataState::virtualLevelArrayLength) return 1;
    for (int r = 0; r < int(level.size()); ++r) state().SetvirtualLevelArray(r, level[r]);
    state().SetlevelIsReady(true);
    return 0;
}

std::vector<std::string> GlobalData::GetLevelState(int rows) const {
    auto& s = const_cast<GlobalData*>(this)->state();
    // Keeps the reads inside the array; a negative count gives an empty list.
    rows = std::clamp(rows, 0, GlobalDataState::virtualLevelArrayLength);
    std::vector<std::string> out;
    out.reserve(std::size_t(rows));
    for (int r = 0; r < rows; ++r) out.emplace_back(s.virtualLevelArray(r));
    return out;
}

bool GlobalData::LevelIsReady() const {
    return const_cast<GlobalData*>(this)->state().levelIsReady();
}

void GlobalData::SetNotReady() {
    state().SetlevelIsReady(false);
}

void GlobalData::AddPlayerLoadedIn() {
    if (!isOwner()) return;
    state().SetplayersLoadedIn(state().playersLoadedIn() + 1);
    const int lobbyPlayers = intersceneGScript ? intersceneGScript->numPlayers : 1;
    // Once everyone has the level, the flag and count return to their starting values for the next
    // one. In a lobby of 3 the count starts at 1, so the second call gets there.
    if (state().playersLoadedIn() == lobbyPlayers) {
        state().SetlevelIsReady(false);
        state().SetplayersLoadedIn(1);
    }
}

int GlobalData::PlayersLoaded() const {
    return const_cast<GlobalData*>(this)->state().playersLoadedIn();
}

bool GlobalData::AddPlacedItem(const glm::vec3& position) {
    const int limit =
        inGameManager ? inGameManager->maxPlaceableItems : GlobalDataState::placedItemsLength;
    const int n = state().nPlacedItems();
    // The manager's limit can lower the capacity but not raise it past the array. The tile is not
    // checked for an earlier item; callers do that first.
    if (n >= std::min(limit, GlobalDataState::placedItemsLength)) return false;
    state().SetplacedItems(n, position);
    state().SetnPlacedItems(n + 1);
    return true;
}

// Matches by tile, so the position need not equal the stored one exactly. Later entries move down
// one slot to keep the order: removing A from A, B, C leaves B, C and a count of 2.
bool GlobalData::RemovePlacedItem(const glm::vec3& position) {
    const int n = state().nPlacedItems();
    const Tile tile = TileOf(position);
    int found = -1;
    for (int i = 0; i < n && found < 0; ++i)
        if (TileOf(state().placedItems(i)) == tile) found = i;
    if (found < 0) return false;
    for (int j = found; j < n - 1; ++j) state().SetplacedItems(j, state().placedItems(j + 1));
    state().SetnPlacedItems(n - 1);
    return true;
}

std::vector<glm::vec3> GlobalData::PlacedItems() const {
    auto& s = const_cast<GlobalData*>(this)->state();
    std::vector<glm::vec3> out;
    for (int i = 0; i < s.nPlacedItems(); ++i) out.push_back(s.placedItems(i));
    return out;
}

void RegisterGlobalDataTemplate(Engine& engine) {
    engine.RegisterTemplate(GlobalData::kTemplate,
                            [](GameObject& o) { o.AddComponent<GlobalData>(); });
}

}  // namespace quarrow
