/*
 * Builds the menu as a set of linked screens over a live backdrop: one of the fixed maps in
 * daylight, with a lapping camera and wandering zombies. BuildMenuScene reads the data files,
 * builds the backdrop and then creates the screens in start order, joining them with raw pointers
 * and callbacks once both ends exist. The backdrop depends on the LevelAssets service, so the
 * level templates have to be registered before this scene is built. The camera and the zombies
 * share one floor height, and the zombies share one ground object that points at the obstacle
 * grid.
 */
#include "scenes/MenuScene.h"

#include <fmt/format.h>

#include <memory>

#include "audio/Music.h"
#include "enemies/EnemyPathfinding.h"
#include "frontend/LobbyPictures.h"
#include "frontend/Menu.h"
#include "frontend/ProgressScreens.h"
#include "frontend/SessionScreen.h"
#include "frontend/SettingsScreen.h"
#include "frontend/TitleBackdrop.h"
#include "frontend/TitleScreen.h"
#include "frontend/Tutorial.h"
#include "items/WeaponData.h"
#include "match/FixedMaps.h"
#include "match/LevelMaker.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/DataFile.h"
#include "platform/model/Camera.h"
#include "platform/model/Light.h"
#include "platform/model/SceneLighting.h"
#include "platform/settings/SettingsStore.h"
#include "player/ControlConfig.h"
#include "player/CostumeNames.h"
#include "player/InterfaceSpecs.h"
#include "scenes/LevelTemplates.h"
#include "scenes/Scenes.h"
#include "session/CharacterCatalogue.h"
#include "session/SessionScene.h"

namespace quarrow {
namespace {

constexpr float kFloorY = -1.0f;  // the top of the floor, where feet stand

// The game's daylight (data/match.toml), so the map looks as it does in play.
void BuildDaylight(Engine& engine) {
    const DataTable day =
        DataFile::Load(DataPath("match.toml")).root().Table("Lighting").Table("day");
    GameObject& sun = engine.CreateObject("Day Light");
    // The right-hand factor acts first: the light is pitched about its x axis and then turned by
    // the yaw. Swapping the two would make the yaw change the tilt as well.
    sun.transform().SetRotation(
        YawRotation(day.Float("yaw")) *
        glm::angleAxis(glm::radians(day.Float("pitch")), glm::vec3(1, 0, 0)));
    Light& light = sun.AddComponent<Light>();
    light.type = LightType::Directional;
    light.intensity = day.Float("intensity");
    light.colour = glm::vec3(day.Colour("colour"));
    SceneLighting& scene = SceneLighting::Of(engine);
    scene.ambientColour = day.Colour("ambient");
    scene.sun = &sun;
}

// The map's walls and obstacles mark a pathfinding grid, as in the game, so the zombies know
// where they cannot walk.
EnemyPathfinding& BuildObstacleGrid(Engine& engine, const LevelConfig& config) {
    // The tag has to be in place before the map is switched on, because the map's obstacles find
    // the grid through it.
    GameObject& o = engine.CreateObject("Backdrop Level");
    o.tag = "InGameManager";  // where the level's obstacles look for the grid
    // Only the LevelGenerator part of the new LevelMaker is overwritten with the configured
    // values; the members LevelMaker adds itself stay as constructed.
    static_cast<LevelGenerator&>(o.AddComponent<LevelMaker>()) = config.generator;
    return o.AddComponent<EnemyPathfinding>();
}

void BuildCamera(Engine& engine, const DataTable& data) {
    GameObject& o = engine.CreateObject("Main Camera");
    o.tag = "MainCamera";
    o.AddComponent<Camera>().fieldOfView = data.PositiveFloat("fieldOfView");
    BackdropCamera& c = o.AddComponent<BackdropCamera>();
    c.centre = data.Vec2("centre");
    c.radius = data.Vec2("radius");
    c.secondsPerLap = data.PositiveFloat("secondsPerLap");
    c.height = data.PositiveFloat("height");
    c.pitch = data.PositiveFloat("pitch");
    c.sideways = data.Float("sideways");
    c.floorY = kFloorY;
}

// Places zombies by trial: a random spot in a rectangle about the centre is kept only if the
// ground is clear there. With radius 10 and spread 3, x lies within 13 of the centre. A zombie
// count of zero or less places none.
void BuildZombies(Engine& engine, const DataTable& data,
                  std::shared_ptr<const BackdropGround> ground) {
    const int count = data.Int("zombies");
    const glm::vec2 centre = data.Vec2("centre");
    const glm::vec2 around = data.Vec2("radius") + glm::vec2(data.NonNegativeFloat("spread"));
    // Only a placed zombie advances i, while each attempt advances tries. For 10 zombies the loop
    // gives up after 500 attempts, so a crowded map gets fewer zombies instead of hanging the
    // start of the menu.
    for (int i = 0, tries = 0; i < count && tries < count * 50; ++tries) {
        const glm::vec2 spot = centre + glm::vec2(Random::Range(-around.x, around.x),
                                                  Random::Range(-around.y, around.y));
        // Start and end are the same point, so this tests the spot itself, with a clearance of
        // 0.4.
        if (!ground->ClearPath(spot, spot, 0.4f)) continue;
        GameObject* z = engine.Instantiate("ZombieModel", {spot.x, kFloorY, spot.y});
        // A null result does not depend on the spot, so further tries are pointless.
        if (!z) return;
        WanderingZombie& w = z->AddComponent<WanderingZombie>();
        w.ground = ground;
        // Each zombie gets 80 to 120 percent of the configured speed, so they do not move in step.
        w.speed = data.PositiveFloat("zombieSpeed") * Random::Range(0.8f, 1.2f);
        ++i;
    }
}

// Order matters here: the grid object must exist before the map is activated, and the zombies come
// last because their spots are tested against the marked grid.
void BuildBackdrop(Engine& engine, const DataTable& data) {
    const LevelAssets* assets = engine.Get<LevelAssets>();
    if (!assets) throw DataError("The menu's backdrop needs the level templates");
    // The map number counts from 1 and is used below as index map - 1 into two parallel lists, the
    // fixed maps and their configuration. With 12 maps, 0 and 13 are refused.
    const int map = data.Int("map");
    if (map < 1 || map > int(assets->maps.size()))
        data.Fail("map", fmt::format("expected a fixed map, 1 to {}", assets->maps.size()));
    BuildDaylight(engine);
    EnemyPathfinding& grid = BuildObstacleGrid(engine, *assets->config);
    const FixedMap& fixed = assets->maps[std::size_t(map - 1)];
    BuildPremadeLevel(engine, fixed, assets->config->maps[std::size_t(map - 1)]).SetActive(true);
    BuildCamera(engine, data);
    auto ground = std::make_shared<BackdropGround>();
    ground->floor = fixed.floor;
    // This is a plain pointer: the grid's object has to live as long as the zombies that share
    // this ground.
    ground->obstacles = &grid;
    BuildZombies(engine, data, ground);
}

// The result is read by position, so the key order is part of the contract: 0 text, 1 highlight, 2
// good, 3 bad, 4 locked.
std::vector<glm::vec4> InterfaceColours(const DataTable& data) {
    std::vector<glm::vec4> colours;
    for (const char* key : {"text", "highlight", "good", "bad", "locked"})
        colours.push_back(data.ScreenColour(key));
    return colours;
}

}  // namespace

void OpenPlay(Engine& engine) {
    // The screen is looked up at the moment of the click, so it may be created after the title
    // screen's callback is set. Without a session screen nothing happens.
    if (SessionScreen* play = engine.FindComponent<SessionScreen>()) play->Open();
}

void BuildMenuScene(Engine& engine) {
    // Both files are loaded before any object is created, so a failure in either leaves the scene
    // empty.
    const DataFile menuFile = DataFile::Load(DataPath("menu.toml"));
    const DataTable data = menuFile.root();
    const DataFile tutorialFile = DataFile::Load(DataPath("tutorial.toml"));
    InitialiseStatistics(engine);
    BuildBackdrop(engine, data.Table("Backdrop"));
    if (engine.HasTemplate("AudioManager")) engine.Instantiate("AudioManager");
    // An existing Music instance is kept, so building the menu again does not add a second one.
    if (!Music::instance(engine) && engine.HasTemplate("Music")) engine.Instantiate("Music");

    // Created in the order they start and update: the device kind first, the tutorial before
    // the menu (whose start places the slides last), the title screen before the key bindings
    // panel (so a key the panel captures is not also taken as "back").
    InterfaceSpecs& specs = engine.CreateObject("InterfaceSpecs").AddComponent<InterfaceSpecs>();
    Tutorial& tutorial = engine.CreateObject("Tutorial").AddComponent<Tutorial>();
    tutorial.Configure(tutorialFile.root().Table("Tutorial"));
    tutorial.interfaceSpecs = &specs;
    TitleScreen& title = engine.CreateObject("TitleScreen").AddComponent<TitleScreen>();
    title.Configure(data.Table("TitleScreen"));
    SettingsScreen& settings = engine.CreateObject("Settings").AddComponent<SettingsScreen>();
    settings.Configure(data.Table("Settings"));
    GameObject& session = BuildSessionMenu(engine);
    GameObject& bindings = engine.CreateObject("KeyBindings");
    bindings.AddComponent<ControlConfig>();
    // The panel starts hidden; the title screen gets a pointer to it below, to show it on demand.
    bindings.SetActive(false);

    Menu& menu = engine.CreateObject("Menu").AddComponent<Menu>();
    menu.Configure(data.Table("Menu"));
    menu.interfaceSpecs = &specs;
    menu.tutorialScript = &tutorial;
    menu.characters = session.GetComponent<CharacterCatalogue>();
    menu.UIColors = InterfaceColours(data.Table("Menu").Table("colours"));

    title.menu = &menu;
    title.tutorial = &tutorial;
    title.settings = &settings;
    title.keyBindingsPanel = &bindings;
    title.onPlay = [&engine] { OpenPlay(engine); };
    settings.menu = &menu;
    SessionScreen& play = BuildSessionScreen(engine, session, title.gameObject());
    // The pictures are requested when the play screen opens, not while the menu is built. Without
    // level assets only the headshots are requested.
    play.onOpen = [&engine] {
        RequestCostumeHeadshots(engine);
        if (const LevelAssets* assets = engine.Get<LevelAssets>())
            RequestMapPictures(engine, *assets->config, assets->maps,
                               LevelScreenshotTextures(MapNames(engine)));
    };

    // The weapon list starts empty and is filled in the order of the weapon data, so positions in
    // it match that data.
    ProgressLists lists{CostumeNames(), {}, MapNames(engine)};
    for (const WeaponEntryData& w : WeaponsDataOf(engine).weapons)
        lists.weapons.push_back(w.weapon.name);
    BuildProgressScreens(engine, title, menu, menu.characters, lists);
}

}  // namespace quarrow
