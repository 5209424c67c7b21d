#pragma once
// The menu scene ("Menu", index 0): the title screen over one of the game's maps, the player's
// name, the settings, the tutorial and the key bindings, from data/menu.toml and
// data/tutorial.toml.
namespace quarrow {

class Engine;

void BuildMenuScene(Engine& engine);

// What the title screen's Play does. Until the session menu (single player, host, join) is on
// the menu scene, this starts a single-player game with the last lobby settings; the session
// menu takes this one function's place.
void OpenPlay(Engine& engine);

}  // namespace quarrow
