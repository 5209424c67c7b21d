/*
 * Builds the match scene from two data files and wires its parts to one match manager. The
 * manager's object comes from CreateLevelObjects, which throws unless RegisterLevelTemplates has
 * already run on the same engine. The lighting, network listener, camera, canvas and loading
 * screen are then created around it, and the manager keeps pointers to its level maker, lighting
 * and loading screen.
 */
#include "scenes/GameScene.h"

#include "audio/Music.h"
#include "enemies/ZombieGroans.h"
#include "hud/InGameCanvasBuilder.h"
#include "hud/LoadingCanvas.h"
#include "items/MobileUI.h"
#include "match/InGameManager.h"
#include "match/LevelMaker.h"
#include "match/LevelMakerLink.h"
#include "match/Lighting.h"
#include "match/NetworkCallbacks.h"
#include "platform/data/DataFile.h"
#include "platform/model/Camera.h"
#include "platform/model/Light.h"
#include "scenes/LevelTemplates.h"
#include "scenes/PlayerTemplate.h"
#include "session/SessionScene.h"

namespace quarrow {
namespace {
// The quaternion product applies its right-hand factor first: the light is pitched about X, then
// the tilted light is turned by the yaw. Its Light is left off, so creating the sun and the moon
// lights nothing by itself.
GameObject& DirectionalLight(Engine& e, const char* name, float pitch, float yaw) {
    GameObject& o = e.CreateObject(name);
    o.transform().SetRotation(YawRotation(yaw) *
                              glm::angleAxis(glm::radians(pitch), glm::vec3(1, 0, 0)));
    Light& l = o.AddComponent<Light>();
    l.type = LightType::Directional;
    l.SetOn(false);
    return o;
}

Lighting& BuildLighting(Engine& e, const DataTable& data) {
    GameObject& o = e.CreateObject("Lighting");
    Lighting& lighting = o.AddComponent<Lighting>();
    const DataTable day = data.Table("day");
    const DataTable night = data.Table("night");
    GameObject& sun = DirectionalLight(e, "Day Light", day.Float("pitch"), day.Float("yaw"));
    GameObject& moon = DirectionalLight(e, "Night Light", night.Float("pitch"), night.Float("yaw"));
    // The pointers need no check: DirectionalLight adds a Light to each object it returns.
    sun.GetComponent<Light>()->intensity = day.Float("intensity");
    moon.GetComponent<Light>()->intensity = night.Float("intensity");
    lighting.dayLight = &sun;
    lighting.nightLight = &moon;
    lighting.ambientDayColor = day.Colour("ambient");
    lighting.directionalDayColor = day.Colour("colour");
    lighting.ambientNightColor = night.Colour("ambient");
    lighting.directionalNightColor = night.Colour("colour");
    return lighting;
}

void BuildCamera(Engine& e, const DataTable& data) {
    GameObject& o = e.CreateObject("Main Camera");
    o.tag = "MainCamera";
    o.transform().localPosition = {data.Float("xOffset"), data.Float("yOffset"),
                                   data.Float("zOffset")};
    o.transform().SetRotation(LookDown(data.Float("pitch")));
    Camera& c = o.AddComponent<Camera>();
    c.fieldOfView = data.Float("fieldOfView");
}
// slowest must be the larger number of the pair: slowest 8 with fastest 3 passes, 3 with 8 fails,
// and equal values pass.
void ConfigureGroans(ZombieGroans& g, const DataTable& t) {
    g.hearingRange = t.PositiveFloat("hearingRange");
    g.slowest = t.PositiveFloat("slowest");
    g.fastest = t.PositiveFloat("fastest");
    g.quietest = t.NonNegativeFloat("quietest");
    if (g.fastest > g.slowest) t.Fail("fastest", "must be no more than slowest");
    // NonNegativeFloat covers the lower end and this check the upper; exactly 1 passes.
    if (g.quietest > 1.0f) t.Fail("quietest", "a volume from 0 to 1");
}
}  // namespace

void BuildGameScene(Engine& engine) {
    const DataTable match = DataFile::Load(DataPath("match.toml")).root();
    GameObject& managerObject = CreateLevelObjects(engine);
    // Dereferenced unchecked: CreateLevelObjects puts both an InGameManager and a LevelMaker on
    // the object it returns.
    InGameManager& manager = *managerObject.GetComponent<InGameManager>();
    const DataTable m = match.Table("InGameManager");
    manager.startGameDelay = m.Float("startGameDelay");
    manager.levelLoadingDelay = m.Float("levelLoadingDelay");
    manager.playerMoveSpeed = m.Float("playerMoveSpeed");
    manager.levelMaker = managerObject.GetComponent<LevelMaker>();
    managerObject.AddComponent<LevelMakerLink>();
    ConfigureGroans(managerObject.AddComponent<ZombieGroans>(),
                    DataFile::Load(DataPath("audio.toml")).root().Table("ZombieGroans"));

    manager.lighting = &BuildLighting(engine, match.Table("Lighting"));
    engine.CreateObject("NetworkCallbacks").AddComponent<NetworkCallbacks>();
    BuildSessionWatch(engine);
    BuildCamera(engine, match.Table("Camera"));
    BuildPlayerSceneObjects(engine);
    BuildMobileUI(engine);
    if (engine.HasTemplate("AudioManager")) engine.Instantiate("AudioManager");
    // A Music instance that already exists is kept, so building the scene again does not add a
    // second one. An engine without these audio templates still gets its scene.
    if (!Music::instance(engine) && engine.HasTemplate("Music")) engine.Instantiate("Music");

    BuildInGameCanvas(engine, manager);

    GameObject& loading = engine.CreateObject("LoadingScreen");
    BuildLoadingScreen(loading);
    manager.loadingScreen = &loading;
}

}  // namespace quarrow
