#pragma once
// The shared-data entity, owned by the host: the random level as text rows with its readiness,
// the count of peers that have built it, and the per-tile record of placed items.
#include "match/LevelSource.h"
#include "net/EntityBehaviour.h"
#include "netmodel/GlobalDataState.h"
#include "platform/core/ComponentRef.h"

namespace quarrow {

class InGameManager;
class IntersceneGlobal;
class LevelMaker;

class GlobalData : public EntityBehaviour<GlobalDataState>, public LevelSource {
public:
    static constexpr const char* kTemplate = "GlobalData";

    // Found when attached.
    ComponentRef<InGameManager> inGameManager;
    ComponentRef<LevelMaker> levelMakerScript;
    ComponentRef<IntersceneGlobal> intersceneGScript;

    void Attached() override;
    void OnDestroy() override;

    int SyncLevel(const std::vector<std::string>& level) override;
    std::vector<std::string> GetLevelState(int rows) const override;
    bool LevelIsReady() const override;
    void SetNotReady();
    void AddPlayerLoadedIn() override;
    int PlayersLoaded() const;
    void SetManager(InGameManager* manager);
    void SetLevelMaker(LevelMaker* levelMaker);
    bool AddPlacedItem(const glm::vec3& position);
    bool RemovePlacedItem(const glm::vec3& position);
    // The entries in use, in order of placement.
    std::vector<glm::vec3> PlacedItems() const;
};

// Registers the "GlobalData" template.
void RegisterGlobalDataTemplate(Engine& engine);

}  // namespace quarrow
