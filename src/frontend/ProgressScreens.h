#pragma once
// The menu's pages of the player's progress (the characters, the statistics, the leaderboard),
// built on the menu scene and hung off the title screen's hub.
#include <string>
#include <vector>

namespace quarrow {

class CharacterCatalogue;
class Engine;
class Menu;
class TitleScreen;

struct ProgressLists {
    std::vector<std::string> costumes;  // the catalogue's order
    std::vector<std::string> weapons;   // the weapon list's order
    std::vector<std::string> maps;      // map index order, "Random" first
};

void BuildProgressScreens(Engine& engine, TitleScreen& title, Menu& menu,
                          CharacterCatalogue* catalogue, const ProgressLists& lists);

}  // namespace quarrow
