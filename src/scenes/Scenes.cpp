#include "scenes/Scenes.h"

#include "audio/GameSounds.h"
#include "hud/AdsManager.h"
#include "hud/HouseAdvert.h"
#include "items/WeaponData.h"
#include "match/GlobalData.h"
#include "platform/core/Engine.h"
#include "platform/data/DataFile.h"
#include "player/CostumeNames.h"
#include "progression/Stats.h"
#include "scenes/EnemyTemplates.h"
#include "scenes/GameScene.h"
#include "scenes/ItemTemplates.h"
#include "scenes/LevelTemplates.h"
#include "scenes/MenuScene.h"
#include "scenes/PlayerTemplate.h"
#include "scenes/Showroom.h"
#include "session/SessionScene.h"

namespace quarrow {
namespace {

// The advertising service and its manager live for the whole program, across scene loads.
void CreateAdsManager(Engine& engine) {
    if (engine.FindComponent<AdsManager>(true)) return;
    const DataTable ads = DataFile::Load(DataPath("ads.toml")).root();
    engine.RegisterTemplate("AdsManager", [ads](GameObject& o) {
        o.survivesSceneLoads = true;
        HouseAdvert& house = o.AddComponent<HouseAdvert>();
        house.Configure(ads.Table("HouseAdvert"));
        AdsManager& manager = o.AddComponent<AdsManager>();
        manager.Configure(ads.Table("AdsManager"));
        manager.service = &house;
    });
    engine.Instantiate("AdsManager");
}

}  // namespace

// Map index 0 is the random map ("Random" in statistics keys), then the fixed maps in order.
std::vector<std::string> MapNames(Engine& engine) {
    std::vector<std::string> names{"Random"};
    for (const MapEntry& m : engine.Get<LevelAssets>()->config->maps) names.push_back(m.name);
    return names;
}

void InitialiseStatistics(Engine& engine) {
    stats::Catalogues lists;
    lists.costumes = CostumeNames();
    for (const WeaponEntryData& w : WeaponsDataOf(engine).weapons)
        lists.weapons.push_back(w.weapon.name);
    lists.maps = MapNames(engine);
    stats::InitialiseKeys(engine.settings(), lists);
}

void RegisterScenes(Engine& engine) {
    // Order matters where a folder adds to another's template (weapons join the player).
    RegisterAudioTemplates(engine);
    RegisterLevelTemplates(engine);
    RegisterGlobalDataTemplate(engine);
    RegisterPlayerTemplate(engine);
    RegisterEnemyTemplates(engine);
    RegisterItemTemplates(engine);
    RegisterSessionTemplates(engine, MapNames(engine));
    engine.RegisterScene(kMenuScene, "Menu", BuildMenuScene);
    engine.RegisterScene(kGameScene, "GameScene", BuildGameScene);
    RegisterShowroom(engine);
    CreateAdsManager(engine);
    InitialiseStatistics(engine);
}

}  // namespace quarrow
