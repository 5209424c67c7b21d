#pragma once
// The game scene ("GameScene"): the match manager's object with the level, the day and night
// lights, the network listener, the camera and the loading screen.
namespace quarrow {

class Engine;

void BuildGameScene(Engine& engine);

}  // namespace quarrow
