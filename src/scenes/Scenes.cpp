#include "scenes/Scenes.h"

#include "platform/core/Engine.h"

namespace quarrow {

void RegisterScenes(Engine& engine) {
    engine.RegisterScene(kMenuScene, "Menu", [](Engine&) {});
    engine.RegisterScene(kGameScene, "GameScene", [](Engine& e) {
        GameObject& ground = e.CreateObject("Ground");
        ground.tag = "Ground";
    });
}

}  // namespace quarrow
