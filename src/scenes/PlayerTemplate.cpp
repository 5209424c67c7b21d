// The player template and the game scene's player-side objects. Index of this file:
//   1. the data (data/player.toml, data/costumes.toml)
//   2. the model: body, costumes, weapon holder, lights, respawn shield
//   3. the template
//   4. the showroom's costume models, the blood pool, the hooks of the match and the enemies
//   5. the game scene's objects (camera script, pause menu, interface kind)
#include "scenes/PlayerTemplate.h"

#include <cmath>
#include <map>
#include <memory>

#include "enemies/EnemyHooks.h"
#include "match/MatchHooks.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/DataFile.h"
#include "platform/model/BlockyModel.h"
#include "platform/model/Camera.h"
#include "platform/model/Light.h"
#include "platform/model/WorldMarkers.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "player/CameraScript.h"
#include "player/ControlConfig.h"
#include "player/CostumeLook.h"
#include "player/CostumeNames.h"
#include "player/GameManager.h"
#include "player/InterfaceSpecs.h"
#include "player/LaserPointer.h"
#include "player/PauseMenu.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerClips.h"
#include "player/PlayerHealth.h"
#include "player/PlayerMovement.h"
#include "player/PlayerRef.h"
#include "player/PlayerScore.h"
#include "player/PlayerSliders.h"
#include "player/StarterWeapons.h"
#include "scenes/Showroom.h"

namespace quarrow {
namespace {

// ---------------------------------------------------------------- 1. the data

struct LightLook {
    // These defaults matter only for the two angles, which a light's table may leave out; the
    // other values are required when loading.
    glm::vec3 colour{1.0f};
    float intensity = 1.0f, range = 8.0f, spotAngle = 50.0f, innerSpotAngle = 30.0f;
};

// The members have no defaults of their own, so a field added here needs a line in LoadHealth and
// one in BuildPlayer, or it stays at zero.
struct HealthValues {
    float sliderYOffset, bloodPoolYPos, maxShieldHealth, initialHealth, initialHealingDelay,
        healingDelay, healingAmount, gracePeriod, respawnTime, respawnInvulnerabilityTime;
    int rewardAdMoney;
};

// Prototypes for the bars and the label. The bars' maximum values come from the health data, not
// from the slider table.
struct SliderValues {
    BarLook health, shield;
    LabelLook label;
    glm::vec3 defaultScale{1.0f}, weaponInfoTextPosition{0.0f};
    std::vector<glm::vec4> textColor;
};

// Offsets handed to the CameraScript of the game scene; the template itself does not use them.
struct CameraValues {
    float xOffset, yOffset, zOffset, zOffsetCoop, dynamicSensitivity;
};

// Everything the template sets, loaded once per process.
struct PlayerData {
    // The body.
    float heightOffset = -1.0f, scale = 0.9f, colliderRadius = 0.32f, mass = 70.0f;
    // All three positions are in the player's own space, unaffected by the body's scale.
    glm::vec3 weaponHolder{0.0f}, flashlightAt{0.0f}, overheadAt{0.0f};
    LightLook flashlight, overhead;
    // The components' scene values.
    float deathYPosition = 10.0f, movementReductionLMG = 1.5f, knifeAttackLength = 0.45f,
          joystickSensitivity = 0.15f;
    int diagonalReleaseFrames = 6;
    PlayerClipTimings clips;
    HealthValues health{};
    int playerScoreValue = 50;
    SliderValues sliders;
    std::vector<StarterWeapons::Entry> starterWeapons;
    // The game scene.
    CameraValues camera{};
    std::string websiteUrl, contactUrl;
    std::vector<CostumeLook> costumes;
};

// The engine service behind this template. Either public entry point may create it, so data can be
// null while parts already holds entries; code that reads data has to allow for that.
struct PlayerAssets {
    std::shared_ptr<const PlayerData> data;
    std::vector<std::function<void(GameObject&)>> parts;
};

// Gives null until RegisterPlayerTemplate or AddToPlayerTemplate has run for this engine.
PlayerAssets* Assets(Engine& engine) {
    return engine.Get<PlayerAssets>();
}

LightLook LoadLight(const DataTable& t) {
    LightLook l;
    l.colour = glm::vec3(t.Colour("colour"));
    l.intensity = t.NonNegativeFloat("intensity");
    l.range = t.PositiveFloat("range");
    // The loaded default is the fallback, so a point light's table can omit both angles and get 50
    // and 30.
    l.spotAngle = t.Float("spotAngle", l.spotAngle);
    l.innerSpotAngle = t.Float("innerSpotAngle", l.innerSpotAngle);
    return l;
}

// The maximum is passed in by the caller so that a full bar always equals the health value it
// displays.
BarLook LoadBar(const DataTable& t, float maxValue) {
    BarLook b;
    b.size = t.Vec2("size");
    b.screenOffset = t.Vec2("offset");
    b.fillColour = t.ScreenColour("fill");
    b.backColour = t.ScreenColour("back");
    b.maxValue = maxValue;
    return b;
}

void LoadBody(const DataTable& t, PlayerData& d) {
    // The offset may be negative, since the feet lie below the player's origin. With -1, the
    // body's base is one unit under it.
    d.heightOffset = t.Float("height_offset");
    d.scale = t.PositiveFloat("scale");
    d.colliderRadius = t.PositiveFloat("collider_radius");
    d.mass = t.PositiveFloat("mass");
    d.weaponHolder = t.Vec3("weapon_holder");
    d.flashlightAt = t.Vec3("flashlight");
    d.overheadAt = t.Vec3("overhead_light");
}

void LoadHealth(const DataTable& t, HealthValues& h) {
    h.sliderYOffset = t.Float("sliderYOffset");
    h.bloodPoolYPos = t.Float("bloodPoolYPos");
    h.maxShieldHealth = t.PositiveFloat("maxShieldHealth");
    h.initialHealth = t.PositiveFloat("initialHealth");
    h.initialHealingDelay = t.NonNegativeFloat("initialHealingDelay");
    h.healingDelay = t.NonNegativeFloat("healingDelay");
    h.healingAmount = t.NonNegativeFloat("healingAmount");
    h.gracePeriod = t.NonNegativeFloat("gracePeriod");
    h.respawnTime = t.NonNegativeFloat("respawnTime");
    h.respawnInvulnerabilityTime = t.NonNegativeFloat("respawnInvulnerabilityTime");
    h.rewardAdMoney = t.Int("rewardAdMoney");
}

// Needs d.health to be filled already: the bars take their maximums from initialHealth and
// maxShieldHealth. Called earlier, both would be zero.
void LoadSliders(const DataTable& t, PlayerData& d) {
    SliderValues& s = d.sliders;
    s.defaultScale = t.Vec3("defaultScale");
    s.weaponInfoTextPosition = t.Vec3("weaponInfoTextPosition");
    s.health = LoadBar(t.Table("health"), d.health.initialHealth);
    s.shield = LoadBar(t.Table("shield"), d.health.maxShieldHealth);
    const DataTable label = t.Table("label");
    s.label.fontSize = label.PositiveFloat("fontSize");
    s.label.colour = label.ScreenColour("colour");
    s.textColor = t.ScreenColours("textColor");
    // An empty list is refused here because the label needs a colour from the first weapon level
    // on.
    if (s.textColor.empty()) t.Fail("textColor", "needs a colour for weapon level 1 at least");
}

// Reads the weapons in file order, which becomes the order of the player's starter weapons. The
// checks run after the whole list is read.
void LoadStarterWeapons(const DataTable& root, PlayerData& d) {
    for (const DataTable& w : root.Tables("StarterWeapons")) {
        StarterWeapons::Entry e;
        e.name = w.String("name");
        e.ammo = w.Int("ammo");
        d.starterWeapons.push_back(std::move(e));
    }
    // The empty test comes first, since front() on an empty vector is undefined.
    if (d.starterWeapons.empty() || d.starterWeapons.front().name != "Pistol")
        root.Fail("StarterWeapons", "the first weapon must be the \"Pistol\"");
    if (d.starterWeapons.size() > std::size_t(PlayerState::WeaponArrayLength))
        root.Fail("StarterWeapons", "at most 13 weapons (the player's weapon slots)");
}

// Fills a mutable object and hands it out as const, so players, showroom models and scene objects
// can share it without changing it. An exception on the way leaves nothing half-loaded behind,
// because the object is only returned when complete.
std::shared_ptr<const PlayerData> LoadPlayerData() {
    auto d = std::make_shared<PlayerData>();
    const DataTable root = DataFile::Load(DataPath("player.toml")).root();
    LoadBody(root.Table("Body"), *d);
    const DataTable m = root.Table("PlayerMovement");
    d->deathYPosition = m.Float("deathYPosition");
    d->movementReductionLMG = m.PositiveFloat("movementReductionLMG");
    d->knifeAttackLength = m.PositiveFloat("knifeAttackLength");
    d->joystickSensitivity = m.NonNegativeFloat("joystickSensitivity");
    d->diagonalReleaseFrames = m.Int("diagonalReleaseFrames");
    // Both ends are allowed: 0 and 60 pass, -1 and 61 are refused.
    if (d->diagonalReleaseFrames < 0 || d->diagonalReleaseFrames > 60)
        m.Fail("diagonalReleaseFrames", "from 0 to 60 frames");
    const DataTable clips = root.Table("Clips");
    d->clips.walkCycle = clips.PositiveFloat("walkCycle");
    d->clips.idleCycle = clips.PositiveFloat("idleCycle");
    d->clips.deathLength = clips.PositiveFloat("deathLength");
    // The clip takes the length read for the movement, so the knife animation and the attack last
    // equally long. It must stay below the line that reads that value.
    d->clips.knifeAttackLength = d->knifeAttackLength;
    // This goes before LoadSliders, which uses the health values as the bars' maximums.
    LoadHealth(root.Table("PlayerHealth"), d->health);
    d->playerScoreValue = root.Table("PlayerScore").Int("playerScoreValue");
    LoadSliders(root.Table("PlayerSliders"), *d);
    const DataTable lights = root.Table("Lights");
    d->flashlight = LoadLight(lights.Table("flashlight"));
    d->overhead = LoadLight(lights.Table("overhead"));
    LoadStarterWeapons(root, *d);
    const DataTable cam = root.Table("CameraScript");
    d->camera.xOffset = cam.Float("xOffset");
    d->camera.yOffset = cam.Float("yOffset");
    d->camera.zOffset = cam.Float("zOffset");
    d->camera.zOffsetCoop = cam.Float("zOffsetCoop");
    d->camera.dynamicSensitivity = cam.Float("dynamicSensitivity");
    const DataTable gm = root.Table("GameManager");
    d->websiteUrl = gm.String("websiteUrl");
    d->contactUrl = gm.String("contactUrl");
    d->costumes =
        LoadCostumeLooks(DataFile::Load(DataPath("costumes.toml")).root(), CostumeNames());
    return d;
}

// ---------------------------------------------------------------- 2. the model

GameObject& Child(GameObject& parent, std::string name, glm::vec3 at = glm::vec3(0.0f)) {
    // The position is set after the object is parented, so it counts in the parent's space.
    GameObject& o = parent.engine().CreateObject(std::move(name));
    o.SetParent(&parent, false);
    o.transform().localPosition = at;
    return o;
}

// Every costume's parts under "Body"; only the first is shown until the player is dressed.
GameObject& BuildBody(GameObject& player, const PlayerData& d, std::vector<Costumes>& sets) {
    // The offset and the scale sit on this one object, so each costume beneath it inherits both
    // and needs no placement of its own.
    GameObject& body = Child(player, "Body", {0.0f, d.heightOffset, 0.0f});
    body.transform().localScale = glm::vec3(d.scale);
    for (const CostumeLook& look : d.costumes) {
        GameObject& costume = Child(body, "Costume " + look.name);
        Costumes set;
        BuildCostumeParts(costume, look, set);
        // The list is tested before this set is added, so with three costumes the calls get true,
        // false, false. This relies on the list being empty when the method is entered.
        set.SetShown(sets.empty());
        // Sets are added in the order of the loaded costumes, so an index means the same costume
        // in both lists.
        sets.push_back(std::move(set));
    }
    return body;
}

// Serves both of the player's lights; the spot angles are copied for a point light too. The
// returned object is what PlayerRef keeps for switching the light.
GameObject& BuildLight(GameObject& player, const char* name, LightType type, glm::vec3 at,
                       glm::quat rotation, const LightLook& look) {
    GameObject& o = Child(player, name, at);
    o.transform().localRotation = rotation;
    Light& l = o.AddComponent<Light>();
    l.type = type;
    l.colour = look.colour;
    l.intensity = look.intensity;
    l.range = look.range;
    l.spotAngle = look.spotAngle;
    l.innerSpotAngle = look.innerSpotAngle;
    o.SetActive(false);  // PlayerRef switches them on at night
    return o;
}

GameObject& BuildShieldBubble(GameObject& player, const PlayerData& d) {
    // This hangs from the player and not from "Body", so the body's scale does not reach it and
    // the height below is multiplied by hand.
    GameObject& o = Child(player, "InvulnerabilityVisual", {0.0f, d.heightOffset, 0.0f});
    BlockyModel& m = o.AddComponent<BlockyModel>();
    m.castsShadow = false;
    // With a scale of 0.9 the shell is 1.62 high, and its centre at 0.81 puts its base at the
    // feet. The thin plate after it is 0.04 high about 0.03, so it covers 0.01 to 0.05, just clear
    // of the floor.
    const float h = 1.8f * d.scale;
    const glm::vec4 tint{0.35f, 0.75f, 1.0f, 0.22f};
    m.AddBox({1.05f, h, 1.05f}, {0.0f, h * 0.5f, 0.0f}, tint).emissive = 0.6f;
    m.AddBox({1.2f, 0.04f, 1.2f}, {0.0f, 0.03f, 0.0f}, {0.45f, 0.85f, 1.0f, 0.5f}).emissive = 1.0f;
    // Hidden at first; PlayerHealth gets the pointer and decides when it shows.
    o.SetActive(false);
    return o;
}

GameObject& BuildWeaponHolder(GameObject& player, const PlayerData& d) {
    GameObject& holder = Child(player, "WeaponHolder", d.weaponHolder);
    // AddStarterWeapons finds this child by its name, so the two strings have to stay equal.
    GameObject& aim = Child(holder, "AimLine", {0.0f, 0.04f, 0.5f});
    LineRenderer& line = aim.AddComponent<LineRenderer>();
    line.width = 0.025f;
    line.colour = {1.0f, 0.12f, 0.08f, 0.55f};
    aim.AddComponent<LaserPointer>();
    return holder;
}

// ---------------------------------------------------------------- 3. the template

void AddStarterWeapons(GameObject& player, GameObject& holder, const PlayerData& d) {
    StarterWeapons& w = player.AddComponent<StarterWeapons>();
    // The template's list is copied, because each player fills in its own models below.
    w.weapons = d.starterWeapons;
    GameObject* aim = holder.FindChild("AimLine");
    w.laserPointer = aim;
    // The models hang from the holder at the body's scale; the hand-held ones turn about the
    // right shoulder, which is where it is in the holder's space.
    const glm::vec3 shoulder =
        (glm::vec3(0.0f, d.heightOffset, 0.0f) + BodyPivots::rightArm * d.scale - d.weaponHolder) /
        d.scale;
    // The loop runs over the component's own entries by reference, so the model built for an entry
    // stays with it. The shoulder was divided by the scale because the model is scaled afterwards:
    // at scale 0.9 a point 0.45 from the holder is passed as 0.5 and ends up at 0.45 again.
    for (StarterWeapons::Entry& e : w.weapons) {
        StarterWeapons::BuildModel(holder, e, shoulder);
        // The scale is set only after building, and an entry without a model is passed over.
        if (GameObject* m = e.model.get()) m->transform().localScale = glm::vec3(d.scale);
    }
}

// Works in stages: add the components, build the child objects, wire everything together, then let
// the added parts run. The components point at one another, for example health at score and score
// at character, so all of them have to exist before the wiring starts. The pointers are plain
// ones, valid because everything belongs to the same player object.
void BuildPlayer(GameObject& o, const PlayerAssets& assets) {
    const PlayerData& d = *assets.data;
    o.tag = "Player";
    Animator& animator = o.AddComponent<Animator>();
    AddPlayerClips(animator, d.clips);
    Rigidbody& body = o.AddComponent<Rigidbody>();
    body.mass = d.mass;
    Collider& collider = Collider::AddCircle(o, d.colliderRadius);

    PlayerMovement& movement = o.AddComponent<PlayerMovement>();
    PlayerHealth& health = o.AddComponent<PlayerHealth>();
    PlayerCharacter& character = o.AddComponent<PlayerCharacter>();
    PlayerRef& ref = o.AddComponent<PlayerRef>();
    PlayerScore& score = o.AddComponent<PlayerScore>();
    PlayerSliders& sliders = o.AddComponent<PlayerSliders>();

    // The costume sets are written straight into the character component, which can then switch
    // between them.
    GameObject& visuals = BuildBody(o, d, character.costumes);
    GameObject& holder = BuildWeaponHolder(o, d);
    ref.flashlight = &BuildLight(o, "Flashlight", LightType::Spot, d.flashlightAt, LookDown(18.0f),
                                 d.flashlight);
    ref.overheadLight = &BuildLight(o, "OverheadLight", LightType::Point, d.overheadAt,
                                    glm::quat(1, 0, 0, 0), d.overhead);

    movement.playerRef = &ref;
    movement.playerHealthScript = &health;
    movement.playerBody = &body;
    movement.playerAnimator = &animator;
    movement.deathYPosition = d.deathYPosition;
    movement.movementReductionLMG = d.movementReductionLMG;
    movement.knifeAttackLength = d.knifeAttackLength;
    movement.joystickSensitivity = d.joystickSensitivity;
    movement.diagonalReleaseFrames = d.diagonalReleaseFrames;

    const HealthValues& h = d.health;
    health.playerRef = &ref;
    health.playerCharacter = &character;
    health.playerSlidersScript = &sliders;
    health.playerScore = &score;
    health.playerAnimator = &animator;
    health.playerCollider = &collider;
    health.weaponHolder = &holder;
    health.playerVisuals = {&visuals};
    health.invulnerabilityVisual = &BuildShieldBubble(o, d);
    health.sliderYOffset = h.sliderYOffset;
    health.bloodPoolYPos = h.bloodPoolYPos;
    health.maxShieldHealth = h.maxShieldHealth;
    health.initialHealth = h.initialHealth;
    // Maximum health starts at the initial health, the same value the health bar was loaded with,
    // so the bar begins full.
    health.maxHealth = h.initialHealth;
    health.initialHealingDelay = h.initialHealingDelay;
    health.healingDelay = h.healingDelay;
    health.healingAmount = h.healingAmount;
    health.gracePeriod = h.gracePeriod;
    health.respawnTime = h.respawnTime;
    health.respawnInvulnerabilityTime = h.respawnInvulnerabilityTime;
    health.rewardAdMoney = h.rewardAdMoney;
    // Die runs when the animator raises this event, so the end of the animation drives it rather
    // than a separate timer. The captured reference is to a component of the same object as the
    // animator.
    animator.OnEvent(kDeathEndEvent, [&health] { health.Die(); });

    ref.playerScore = &score;
    ref.playerMovement = &movement;
    score.playerRef = &ref;
    score.playerCharacter = &character;
    score.playerScoreValue = d.playerScoreValue;

    const SliderValues& s = d.sliders;
    sliders.playerRef = &ref;
    sliders.playerHealthScript = &health;
    sliders.healthSliderPrefab = s.health;
    sliders.shieldSliderPrefab = s.shield;
    sliders.weaponInfoTextPrefab = s.label;
    sliders.defaultScale = s.defaultScale;
    sliders.weaponInfoTextPosition = s.weaponInfoTextPosition;
    sliders.textColor = s.textColor;
    // The sliders use the death clip's length, so they keep time with the animation.
    sliders.fallSeconds = d.clips.deathLength;

    // Parts run last, in the order they were added, so they find the player's components present
    // and wired.
    for (const auto& part : assets.parts) part(o);
    // This check must follow the parts: one of them may add PlayerWeapons, and then the simpler
    // starter weapons are left out.
    if (!o.GetComponent<PlayerWeapons>()) AddStarterWeapons(o, holder, d);
}

// ---------------------------------------------------------------- 4. showroom

// One pedestal per costume, each showing another of the clips so they can be reviewed too.
void RegisterShowroomCostumes(Engine& engine, const std::shared_ptr<const PlayerData>& data) {
    static const char* kClips[] = {"IdlePistol",         "WalkingPistol", "WalkingRifle",
                                   "IdleRifle",          "WalkingLMG",    "IdleLMG",
                                   "WalkingKnife",       "KnifeAttack",   "WalkingRocketLauncher",
                                   "IdleRocketLauncher", "IdleKnife",     "PlayerDeath"};
    for (std::size_t i = 0; i < data->costumes.size(); ++i) {
        const std::string name = data->costumes[i].name;
        const std::string templateName = "Showroom " + name;
        // The clips repeat when there are more costumes than clips: with 12 clips, costume index
        // 12 shows "IdlePistol" again.
        const char* clip = kClips[i % std::size(kClips)];
        // The shared pointer is captured by value and keeps the data alive for as long as the
        // template exists. The clip name is a string literal, so its pointer stays valid too.
        engine.RegisterTemplate(templateName, [data, i, clip](GameObject& o) {
            Animator& a = o.AddComponent<Animator>();
            AddPlayerClips(a, data->clips);
            a.Play(clip);
            // No height offset is used here, so the model stands on its object's origin, unlike
            // the player's body.
            GameObject& body = Child(o, "Body", {0.0f, 0.0f, 0.0f});
            body.transform().localScale = glm::vec3(data->scale);
            for (std::size_t k = 0; k < data->costumes.size(); ++k) {
                if (k != i) continue;
                Costumes set;
                BuildCostumeParts(Child(body, "Costume"), data->costumes[k], set);
            }
        });
        RegisterShowroomModel(engine, name, templateName);
    }
}

// The match manager and the enemies reach the player's components through their hooks.
void SetHooks(Engine& engine) {
    // The lambdas capture nothing and work on the player they are given, so one set serves all
    // players. A player object without the needed component is ignored.
    MatchHooks& match = MatchHooks::Of(engine);
    match.playerGameOver = [](GameObject& player) {
        if (auto* score = player.GetComponent<PlayerScore>()) score->OnGameOver();
    };
    match.playerReviveFromAd = [](GameObject& player) {
        auto* health = player.GetComponent<PlayerHealth>();
        // Without health the whole revival is skipped, PlayerRef included.
        if (!health) return;
        // The player is respawned first, then its reference is set up again, and the visuals are
        // switched on last.
        health->Respawn(true);
        if (auto* ref = player.GetComponent<PlayerRef>()) ref->Initialize();
        health->SetPlayerVisuals(true);
    };
    EnemyHooks::Of(engine).damagePlayer = [](GameObject& player, float damage,
                                             std::string_view source) {
        if (auto* health = player.GetComponent<PlayerHealth>()) health->TakeDamage(damage, source);
    };
}

}  // namespace

// ---------------------------------------------------------------- public

void RegisterPlayerTemplate(Engine& engine) {
    // The files do not change while the program runs: parsed once per data folder.
    static std::map<std::string, std::shared_ptr<const PlayerData>> loaded;
    // The reference into the map stays valid, as map entries do not move. If loading throws, the
    // entry remains null and the next call tries again.
    auto& data = loaded[DataDir().string()];
    if (!data) data = LoadPlayerData();
    PlayerAssets* assets = Assets(engine);
    // An existing service is kept, since it may already hold parts added before this call.
    if (!assets) assets = &engine.Provide(std::make_unique<PlayerAssets>());
    assets->data = data;
    // The assets are looked up when a player is built, not captured now, so parts added after
    // registration are still applied. The engine is held by reference and must outlive the
    // template.
    engine.RegisterTemplate("Player", [&engine](GameObject& o) {
        if (PlayerAssets* a = Assets(engine)) BuildPlayer(o, *a);
    });
    RegisterShowroomCostumes(engine, data);
    SetHooks(engine);
}

// May be called before or after RegisterPlayerTemplate. A part affects only players built later,
// and adding the same one twice runs it twice.
void AddToPlayerTemplate(Engine& engine, std::function<void(GameObject& player)> part) {
    PlayerAssets* assets = Assets(engine);
    if (!assets) assets = &engine.Provide(std::make_unique<PlayerAssets>());
    assets->parts.push_back(std::move(part));
}

std::vector<std::string> CostumeCatalogueNames(Engine& engine) {
    std::vector<std::string> names;
    // The data is tested as well as the service, because AddToPlayerTemplate alone creates a
    // service without data. The list is then empty.
    if (PlayerAssets* a = Assets(engine); a && a->data)
        for (const CostumeLook& look : a->data->costumes) names.push_back(look.name);
    return names;
}

// Call this after RegisterPlayerTemplate and once the camera object exists. Without the loaded
// data it logs an error and creates nothing; without a camera it only warns and still builds the
// manager and the menus.
void BuildPlayerSceneObjects(Engine& engine) {
    PlayerAssets* assets = Assets(engine);
    if (!assets || !assets->data) {
        Log::Error("BuildPlayerSceneObjects: RegisterPlayerTemplate has not run");
        return;
    }
    const PlayerData& d = *assets->data;
    if (GameObject* cam = engine.FindWithTag("MainCamera")) {
        CameraScript& c = cam->AddComponent<CameraScript>();
        c.xOffset = d.camera.xOffset;
        c.yOffset = d.camera.yOffset;
        c.zOffset = d.camera.zOffset;
        c.zOffsetCoop = d.camera.zOffsetCoop;
        c.dynamicSensitivity = d.camera.dynamicSensitivity;
    } else {
        Log::Warning("The game scene has no camera tagged \"MainCamera\" to follow the players");
    }

    GameObject& managerObject = engine.CreateObject("GameManager");
    GameManager& manager = managerObject.AddComponent<GameManager>();
    manager.websiteUrl = d.websiteUrl;
    manager.contactUrl = d.contactUrl;
    GameObject& menu = engine.CreateObject("PauseMenu");
    PauseMenu& face = menu.AddComponent<PauseMenu>();
    // The controls panel is a child of the pause menu, so hiding the menu hides the panel with it.
    GameObject& controls = Child(menu, "Controls");
    ControlConfig& config = controls.AddComponent<ControlConfig>();
    face.gameManager = &manager;
    face.controlsPanel = &controls;
    // Going back closes the panel through the pause menu, which keeps the menu's own state in
    // step.
    config.onBack = [&face] { face.ShowControls(false); };
    // The manager gets direct pointers to the menu and the panel's component, so it can reach them
    // while they are switched off.
    manager.pauseMenuGO = &menu;
    manager.controlConfig = &config;
    // The panel is switched off in its own right, so opening the pause menu does not bring it up
    // too. Both are hidden only after the wiring is done.
    controls.SetActive(false);
    menu.SetActive(false);

    engine.CreateObject("InterfaceSpecs").AddComponent<InterfaceSpecs>();
}

}  // namespace quarrow
