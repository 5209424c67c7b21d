#include "scenes/Scenes.h"

#include "match/GlobalData.h"
#include "platform/core/Engine.h"
#include "scenes/GameScene.h"
#include "scenes/LevelTemplates.h"
#include "scenes/Showroom.h"

namespace quarrow {

void RegisterScenes(Engine& engine) {
    RegisterLevelTemplates(engine);
    RegisterGlobalDataTemplate(engine);
    engine.RegisterScene(kMenuScene, "Menu", [](Engine&) {});
    engine.RegisterScene(kGameScene, "GameScene", BuildGameScene);
    RegisterShowroom(engine);
}

}  // namespace quarrow
