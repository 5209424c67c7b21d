/*
 * Turns data/session.toml into the templates that the menu scene and the lobby are built from.
 * RegisterSessionTemplates reads and checks the file once, then hands the values to the template
 * functions, which copy them into the components of each object they build. Registration therefore
 * comes before BuildSessionMenu, which asks the engine for the SessionMenu template by name. The
 * map list comes from the caller and not from the file.
 */
#include "session/SessionScene.h"

#include "platform/core/Engine.h"
#include "platform/data/DataFile.h"
#include "player/CostumeNames.h"
#include "session/CharacterCatalogue.h"
#include "session/LevelRequirements.h"
#include "session/LobbyCallbacks.h"
#include "session/LobbyPanel.h"
#include "session/SessionMenu.h"
#include "session/SessionWatch.h"

namespace quarrow {
namespace {

// What the templates read from data/session.toml, read once.
struct SessionTuning {
    float sessionDisplayOffset = 70.0f;
    // Both are highest indices and not counts: 3 allows difficulties 0 to 3, and 1 allows Day and
    // Night.
    int numDifficulties = 3, numTimes = 1;
    int hardUnlockScore = 0, nightmareUnlockScore = 0, unlockNightOnRound = 0;
    int unlockRequirement = 0;
    std::string lockedTextForClients;
    glm::vec4 gold{1.0f}, randomBackground{1.0f}, fixedBackground{1.0f};
    glm::vec2 rokratHeadshot{0.0f}, defaultHeadshot{0.0f};
    std::vector<std::string> maps;
};

// Zero is accepted, so a threshold can be set to ask for nothing; a negative value is reported
// under its own key.
int NonNegative(const DataTable& t, std::string_view key) {
    const int v = t.Int(key);
    if (v < 0) t.Fail(key, "must not be negative");
    return v;
}

SessionTuning LoadTuning(std::vector<std::string> maps) {
    const DataTable root = DataFile::Load(DataPath("session.toml")).root();
    SessionTuning t;
    t.sessionDisplayOffset = root.Table("SessionMenu").PositiveFloat("sessionDisplayOffset");
    const DataTable lobby = root.Table("LobbyPanel");
    t.numDifficulties = lobby.Int("numDifficulties");
    // Checked here because the lobby uses the value as its last difficulty: 4 would name one the
    // game does not have.
    if (t.numDifficulties < 0 || t.numDifficulties > 3)
        lobby.Fail("numDifficulties", "the game has difficulties 0 (Easy) to 3 (Nightmare)");
    t.numTimes = lobby.Int("numTimes");
    if (t.numTimes < 0 || t.numTimes > 1)
        lobby.Fail("numTimes", "the game has times 0 (Day) and 1 (Night)");
    t.hardUnlockScore = NonNegative(lobby, "hardUnlockScore");
    t.nightmareUnlockScore = NonNegative(lobby, "nightmareUnlockScore");
    t.unlockNightOnRound = NonNegative(lobby, "unlockNightOnRound");
    t.lockedTextForClients = lobby.String("lockedTextForClients");
    t.gold = lobby.ScreenColour("goldTextColor");
    t.randomBackground = lobby.ScreenColour("randomMapBackground");
    t.fixedBackground = lobby.ScreenColour("fixedMapBackground");
    t.unlockRequirement = NonNegative(root.Table("LevelRequirements"), "unlockRequirement");
    const DataTable heads = root.Table("Headshots");
    t.rokratHeadshot = heads.Vec2("rokrat");
    t.defaultHeadshot = heads.Vec2("default");
    t.maps = std::move(maps);
    return t;
}

void BuildLobbyPanel(GameObject& o, const SessionTuning& t) {
    LobbyPanel& panel = o.AddComponent<LobbyPanel>();
    panel.maps = t.maps;
    // Made from the same list as maps, so one index serves both.
    panel.levelScreenshots = LevelScreenshotTextures(t.maps);
    panel.numDifficulties = t.numDifficulties;
    panel.numTimes = t.numTimes;
    panel.hardUnlockScore = t.hardUnlockScore;
    panel.nightmareUnlockScore = t.nightmareUnlockScore;
    panel.unlockNightOnRound = t.unlockNightOnRound;
    panel.lockedTextForClients = t.lockedTextForClients;
    panel.goldTextColor = t.gold;
    // The order matters: index 0 is the random map's background and index 1 a fixed map's.
    panel.backgroundColors = {t.randomBackground, t.fixedBackground};
    // Looked up when the panel is built, so the catalogue has to exist by then for the panel to
    // find it.
    panel.menuScript = o.engine().FindComponent<CharacterCatalogue>(true);
    LevelRequirements& requirements = o.AddComponent<LevelRequirements>();
    // The two components point at each other. They sit on the same object, so neither pointer
    // should be handed to anything that outlives it.
    requirements.lobbyPanel = &panel;
    requirements.unlockRequirement = t.unlockRequirement;
    panel.levelRequirements = &requirements;
}

}  // namespace

void RegisterSessionTemplates(Engine& engine, std::vector<std::string> maps) {
    // Loaded at registration, so a bad value shows up here and not when a lobby first opens. The
    // template functions outlive this call and share the one constant copy.
    auto tuning = std::make_shared<const SessionTuning>(LoadTuning(std::move(maps)));
    engine.RegisterTemplate("LobbyPanel", [tuning](GameObject& o) { BuildLobbyPanel(o, *tuning); });
    engine.RegisterTemplate("LobbyState", [](GameObject& o) { o.AddComponent<LobbyCallbacks>(); });
    engine.RegisterTemplate("SessionMenu", [tuning](GameObject& o) {
        CharacterCatalogue& catalogue = o.AddComponent<CharacterCatalogue>();
        // One character per costume, in the order of CostumeNames, each with the headshot texture
        // made from its name.
        for (const std::string& name : CostumeNames())
            catalogue.characters.push_back({name, HeadshotTexture(name), true});
        catalogue.rokratHeadshotDimensions = tuning->rokratHeadshot;
        catalogue.defaultHeadshotDimensions = tuning->defaultHeadshot;
        SessionMenu& menu = o.AddComponent<SessionMenu>();
        menu.sessionDisplayOffset = tuning->sessionDisplayOffset;
    });
}

std::vector<std::string> LevelScreenshotTextures(const std::vector<std::string>& maps) {
    std::vector<std::string> textures;
    // Keeps order and length, so entry i belongs to map i: a map called Mill gives "map:Mill".
    for (const std::string& m : maps) textures.push_back("map:" + m);
    return textures;
}

GameObject& BuildSessionMenu(Engine& engine) {
    // When the template yields no object, a plain one of that name is returned, so the caller has
    // a valid reference but should not assume a SessionMenu component.
    if (GameObject* o = engine.Instantiate("SessionMenu")) return *o;
    return engine.CreateObject("SessionMenu");
}

void BuildSessionWatch(Engine& engine) {
    // Needs no template, as the watch takes no values from the data file.
    engine.CreateObject("SessionWatch").AddComponent<SessionWatch>();
}

}  // namespace quarrow
