#pragma once
// Builds the heads-up display's objects for the game scene, from data/hud.toml: the canvas
// (hidden until play begins) with the round banner, the game-over text, the screen fade, the
// scoreboard switch's animator and the Escape hint as its children.
namespace quarrow {

class Engine;
class InGameCanvas;
class InGameManager;

InGameCanvas& BuildInGameCanvas(Engine& engine, InGameManager& manager);

}  // namespace quarrow
