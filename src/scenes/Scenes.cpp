#include "scenes/Scenes.h"

#include "frontend/GameSounds.h"
#include "match/GlobalData.h"
#include "platform/core/Engine.h"
#include "scenes/EnemyTemplates.h"
#include "scenes/GameScene.h"
#include "scenes/ItemTemplates.h"
#include "scenes/LevelTemplates.h"
#include "scenes/PlayerTemplate.h"
#include "scenes/Showroom.h"

namespace quarrow {

void RegisterScenes(Engine& engine) {
    // Order matters where a folder adds to another's template (weapons join the player).
    RegisterAudioTemplates(engine);
    RegisterLevelTemplates(engine);
    RegisterGlobalDataTemplate(engine);
    RegisterPlayerTemplate(engine);
    RegisterEnemyTemplates(engine);
    RegisterItemTemplates(engine);
    engine.RegisterScene(kMenuScene, "Menu", [](Engine&) {});
    engine.RegisterScene(kGameScene, "GameScene", BuildGameScene);
    RegisterShowroom(engine);
}

}  // namespace quarrow
