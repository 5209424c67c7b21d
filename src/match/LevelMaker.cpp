#include "match/LevelMaker.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Trace.h"

namespace quarrow {

void LevelMaker::Start() {
    // currentLevelObjects starts empty with the component and is not emptied here: the host may
    // build the level in the scene-loaded step, before this first start.
    Pathfinding();
}

LevelObstacles* LevelMaker::Pathfinding() {
    if (!pathfindingScript) {
        pathfindingScript = gameObject().GetComponent<LevelObstacles>();
        if (!pathfindingScript) pathfindingScript = engine().FindComponent<LevelObstacles>();
    }
    return pathfindingScript;
}

glm::vec3 LevelMaker::CellPosition(int r, int c) {
    // Without a pathfinding grid the level maker's own corner stands in; both come from the
    // same data.
    const LevelObstacles* pf = Pathfinding();
    const int x0 = pf ? pf->GridCornerX() : topLeftX;
    const int z0 = pf ? pf->GridCornerZ() : topLeftZ;
    return {float(x0) - 0.5f + float(c), 0.0f, float(z0) - 0.5f + float(r)};
}

void LevelMaker::GenerateLevel() {
    QUARROW_TRACE("level build");
    cell_ = 0;
    BuildCells(map.rows() * map.cols());
    LogBuilt();
}

bool LevelMaker::BuildCells(int budget) {
    GameObject* dump = objectDump.get();
    // Parenting keeps each object's world position; the dump's transform is the same for every
    // object, so its inverse is taken once rather than per object.
    const glm::mat4 intoDump =
        dump ? glm::inverse(dump->transform().localToWorld()) : glm::mat4(1.0f);
    const glm::quat turnIntoDump =
        dump ? glm::inverse(dump->transform().rotation()) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const int cells = map.rows() * map.cols();
    for (; cell_ < cells && budget > 0; ++cell_) {
        const int r = cell_ / map.cols(), c = cell_ % map.cols();
        const int code = Code(map(r, c));
        if (code == Code(LevelComponents::Path)) continue;
        if (code < 0 || std::size_t(code) >= levelObjects.size() ||
            levelObjects[std::size_t(code)].empty()) {
            Log::Warningf("Out of range at i: {}, j: {} object {}", r, c, CodeName(code));
            continue;
        }
        GameObject* o = engine().Instantiate(levelObjects[std::size_t(code)], CellPosition(r, c));
        if (!o) continue;
        --budget;
        currentLevelObjects.emplace_back(o);
        if (!dump) continue;
        Transform& t = o->transform();  // a root until now: local is world
        const glm::vec3 world = t.localPosition;
        o->SetParent(dump, false);
        t.localPosition = glm::vec3(intoDump * glm::vec4(world, 1.0f));
        t.localRotation = turnIntoDump * t.localRotation;
    }
    return cell_ >= cells;
}

void LevelMaker::LogBuilt() {
    // Every peer builds the same shared level: the fingerprint lets logs show that they did.
    std::uint64_t fingerprint = 0xcbf29ce484222325ull;
    for (int r = 0; r < map.rows(); ++r)
        for (int c = 0; c < map.cols(); ++c)
            fingerprint =
                (fingerprint ^ std::uint64_t(std::uint8_t(Code(map(r, c))))) * 0x100000001b3ull;
    Log::Infof("Level built: {}x{}, fingerprint {:016x}", map.rows(), map.cols(), fingerprint);
}

void LevelMaker::ChangeLevelGradually() {
    if (emptyWaveSpawners) emptyWaveSpawners();
    if (LevelObstacles* pf = Pathfinding()) pf->ClearObstacles();
    // A change begun while another runs: the objects that one built go too.
    leaving_.insert(leaving_.end(), currentLevelObjects.begin(), currentLevelObjects.end());
    currentLevelObjects.clear();
    cell_ = 0;
    changing_ = true;
}

void LevelMaker::ContinueChange() {
    QUARROW_TRACE("level change");
    int budget = std::max(changeObjectsPerTick, 1);
    while (!leaving_.empty() && budget > 0) {
        if (GameObject* o = leaving_.back().get()) {
            engine().Destroy(*o);
            --budget;
        }
        leaving_.pop_back();
    }
    // The new level waits for the last of the old: no tick holds both at once.
    if (!leaving_.empty() || budget < std::max(changeObjectsPerTick, 1)) return;
    if (!BuildCells(budget)) return;
    changing_ = false;
    LogBuilt();
}

void LevelMaker::ClearLevel() {
    if (emptyWaveSpawners) emptyWaveSpawners();
    if (LevelObstacles* pf = Pathfinding()) pf->ClearObstacles();
    for (const ObjectRef& ref : currentLevelObjects)
        if (GameObject* o = ref.get()) engine().Destroy(*o);
    currentLevelObjects.clear();
    for (const ObjectRef& ref : leaving_)
        if (GameObject* o = ref.get()) engine().Destroy(*o);
    leaving_.clear();
    changing_ = false;  // a gradual change in progress stops with nothing built
}

void LevelMaker::ShareLevel() {
    if (!globalDataScript) {
        Log::Error("Cannot share the level: the shared-data entity is not attached yet");
        return;
    }
    if (map.rows() < rows || map.cols() < cols) {
        Log::Error("Cannot share the level: no level has been generated");
        return;
    }
    globalDataScript->SyncLevel(MakeSyncableLevel(map, rows, cols));
}

bool LevelMaker::LoadLevel() {
    if (!globalDataScript) return false;
    const std::vector<std::string> text = globalDataScript->GetLevelState(rows);
    std::optional<LevelGrid> decoded = getSyncableLevel(text, rows, cols);
    if (!decoded) return false;
    map = std::move(*decoded);
    return true;
}

void LevelMaker::Update() {
    if (changing_) ContinueChange();
    if (!waitingToLoad) return;
    if (!globalDataScript || !globalDataScript->LevelIsReady()) return;
    if (!LoadLevel()) {
        Log::Info("level loading failed, will try again later");
        return;
    }
    GenerateLevel();
    if (raisePlayerLoadedEvent) raisePlayerLoadedEvent();
    waitingToLoad = false;
}

void LevelMaker::OnPlayerLoadedEvent() {
    if (isHost && isHost() && globalDataScript) globalDataScript->AddPlayerLoadedIn();
}

}  // namespace quarrow
