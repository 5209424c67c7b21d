#pragma once
// The session menu's part of the two scenes, from data/session.toml.
#include <string>
#include <vector>

namespace quarrow {

class Engine;
class GameObject;

// Registers the lobby panel ("LobbyPanel", with its LevelRequirements) and the lobby entity
// ("LobbyState", with LobbyCallbacks). maps: the map names, index = map index ("Random" first).
// A bad data file throws DataError.
void RegisterSessionTemplates(Engine& engine, std::vector<std::string> maps);

// The texture of each map's picture in the lobby (levelScreenshots), index = map index.
std::vector<std::string> LevelScreenshotTextures(const std::vector<std::string>& maps);

// Menu scene: the "SessionMenu" object, with the session menu and the costume catalogue.
GameObject& BuildSessionMenu(Engine& engine);

// Game scene: the session seen from the game (who plays, the host leaving).
void BuildSessionWatch(Engine& engine);

}  // namespace quarrow
