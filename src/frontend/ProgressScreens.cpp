/*
 * Creates the characters, statistics and leaderboard objects, connects them to each other and to
 * the menu's data, and appends each page to the title screen's list in that order. The order of
 * construction matters: the characters page is configured first because the statistics page copies
 * a value from its data, and is then given a pointer to the statistics in return.
 */
#include "frontend/ProgressScreens.h"

#include "frontend/CharactersScreen.h"
#include "frontend/LeaderboardScreen.h"
#include "frontend/StatsScreen.h"
#include "frontend/TitleScreen.h"
#include "platform/core/Engine.h"
#include "platform/data/DataFile.h"
#include "progression/Leaderboard.h"
#include "progression/LeaderboardPositions.h"

namespace quarrow {

void BuildProgressScreens(Engine& engine, TitleScreen& title, Menu& menu,
                          CharacterCatalogue* catalogue, const ProgressLists& lists) {
    const DataFile characterFile = DataFile::Load(DataPath("characters.toml"));
    auto& characters =
        engine.CreateObject("CharacterRequirements").AddComponent<CharacterRequirements>();
    characters.Configure(characterFile.root(), lists.costumes);
    characters.menuScript = &menu;
    characters.characters = catalogue;
    characters.weapons = lists.weapons;
    title.screens.emplace_back("Characters", &characters);

    auto& stats = engine.CreateObject("Stats").AddComponent<Stats>();
    stats.menuScript = catalogue;
    stats.weapons = lists.weapons;
    stats.maps = lists.maps;
    // Needs characters.Configure to have run already, since the value is read from the page's data
    // and not from the file.
    stats.storePageUrl = characters.data.storePageUrl;
    characters.statsScript = &stats;
    title.screens.emplace_back("Statistics", &stats);

    // The client starts with the menu: a first start with a name registers, every later one
    // uploads the statistics and checks the ban.
    GameObject& board = engine.CreateObject("Leaderboard");
    // The client, the positions and the screen share one object, and the other two hold pointers
    // to the client.
    auto& client = board.AddComponent<Leaderboard>();
    auto& positions = board.AddComponent<LeaderboardPositions>();
    positions.leaderboard = &client;
    auto& screen = board.AddComponent<LeaderboardScreen>();
    screen.leaderboard = &client;
    screen.positions = &positions;
    title.screens.emplace_back("Leaderboard", &screen);
}

}  // namespace quarrow
