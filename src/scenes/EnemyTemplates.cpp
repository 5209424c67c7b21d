#include "scenes/EnemyTemplates.h"

#include <memory>
#include <string>

#include "enemies/EnemyConfig.h"
#include "enemies/EnemyHealth.h"
#include "enemies/EnemyHooks.h"
#include "enemies/EnemyModels.h"
#include "enemies/EnemyMovement.h"
#include "enemies/EnemySpawning.h"
#include "enemies/HitFlash.h"
#include "enemies/PowerupDrop.h"
#include "enemies/RegisterSpawner.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/data/DataFile.h"
#include "platform/model/BlockyModel.h"
#include "platform/model/WorldMarkers.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "scenes/Showroom.h"

namespace quarrow {
namespace {

using Config = std::shared_ptr<const EnemyConfig>;

constexpr float kFloorY = -1.0f;
constexpr float kMegaHeight = 0.2f;  // where wave spawning stands a mega enemy
constexpr float kDeathClipLength =
    1.8f;  // seconds from the killing hit to Die (under the 2 s pause)

// Feet on the floor for an enemy whose object stands at height y.
float FeetAt(float y) {
    return kFloorY - y;
}

void BuildEnemy(GameObject& o, const EnemyKindData& d, float standingY) {
    o.tag = "Enemy";
    const float feetY = FeetAt(standingY);
    BuildZombieModel(o.AddComponent<BlockyModel>(), d.look, d.isMegaZombie, feetY);
    Animator& animator = o.AddComponent<Animator>();
    AddZombieClips(animator, d.look, feetY, d.walkCycle, kDeathClipLength);
    Collider::AddCircle(o, d.radius);
    Rigidbody& body = o.AddComponent<Rigidbody>();
    body.mass = d.mass;
    body.linearDamping = 8.0f;  // shoves from the crowd die out quickly
    EnemyMovement& movement = o.AddComponent<EnemyMovement>();
    EnemyHealth& health = o.AddComponent<EnemyHealth>();
    o.AddComponent<HitFlash>();
    Apply(d, movement, health);
    movement.zombieAnimator = &animator;
    // The death clip's last moment removes the enemy.
    animator.OnEvent(std::string(kDieEvent), [&health] { health.Die(); });
}

void RegisterEnemies(Engine& e, const Config& cfg) {
    e.RegisterTemplate(
        "Zombie", [cfg](GameObject& o) { BuildEnemy(o, cfg->zombie, RegisterSpawner::kHeight); });
    e.RegisterTemplate("Mega_Zombie",
                       [cfg](GameObject& o) { BuildEnemy(o, cfg->megaZombie, kMegaHeight); });
    e.RegisterTemplate("EnemySpawner",
                       [cfg](GameObject& o) { Apply(cfg->wave, o.AddComponent<EnemySpawning>()); });
}

void RegisterPowerup(Engine& e, const Config& cfg, std::size_t kind) {
    const std::string name(kPowerupTemplates[kind]);
    e.RegisterTemplate(name, [cfg, kind, name](GameObject& o) {
        const PowerupData& d = cfg->powerups;
        o.name = name + "(Clone)";  // the pick-up tells the effects apart by this name
        o.tag = "Powerup";
        Collider::AddCircle(o, d.radius, /*trigger=*/true);
        PowerupDrop& drop = o.AddComponent<PowerupDrop>();
        Apply(d, drop);
        BuildPowerupRing(o.AddComponent<BlockyModel>(), d.colours[kind], d.ring,
                         kFloorY - d.height);
        GameObject& model = o.engine().CreateObject("Model");
        model.SetParent(&o, false);
        model.transform().localScale = glm::vec3(d.modelScale);
        BuildPowerupModel(model.AddComponent<BlockyModel>(), kind, d.colours[kind]);
        drop.model = &model;
        // Its kind in words over it: the shapes alone are a lot to learn in a fight.
        WorldLabel& label = o.AddComponent<WorldLabel>();
        label.text = d.labels[kind];
        label.offset = {0.0f, 0.75f, 0.0f};
        label.fontSize = 20.0f;
        label.colour = d.labelColour;
        if (auto& built = EnemyHooks::Of(o.engine()).powerupBuilt) built(o);
    });
}

// The one blood pool of the game: a dying player leaves the same one (through the match
// manager's template name).
void RegisterBloodPool(Engine& e, const Config& cfg) {
    e.RegisterTemplate("BloodPool", [cfg](GameObject& o) {
        o.tag = "BloodPool";
        Decal& decal = o.AddComponent<Decal>();
        decal.size = cfg->bloodPool.size;
        decal.colour = cfg->bloodPool.colour;
    });
}

// The showroom stands its models on y = 0 and has no level: looks and clips only.
void RegisterShowroomModels(Engine& e, const Config& cfg) {
    const std::pair<const char*, const EnemyKindData*> kinds[] = {
        {"ZombieModel", &cfg->zombie}, {"MegaZombieModel", &cfg->megaZombie}};
    for (const auto& [templateName, data] : kinds) {
        e.RegisterTemplate(templateName, [data = data, cfg](GameObject& o) {
            BuildZombieModel(o.AddComponent<BlockyModel>(), data->look, data->isMegaZombie, 0.0f);
            AddZombieClips(o.AddComponent<Animator>(), data->look, 0.0f, data->walkCycle,
                           kDeathClipLength);
        });
    }
    RegisterShowroomModel(e, "Zombie", "ZombieModel");
    RegisterShowroomModel(e, "Mega Zombie", "MegaZombieModel");
    for (std::size_t kind = 0; kind < kPowerupTemplates.size(); ++kind) {
        const std::string name = std::string(kPowerupTemplates[kind]) + "Model";
        e.RegisterTemplate(name, [cfg, kind](GameObject& o) {
            BuildPowerupModel(o.AddComponent<BlockyModel>(), kind, cfg->powerups.colours[kind]);
        });
        RegisterShowroomModel(e, std::string(kPowerupTemplates[kind]), name);
    }
}

}  // namespace

void RegisterEnemyTemplates(Engine& engine) {
    const Config cfg =
        std::make_shared<const EnemyConfig>(LoadEnemyConfig(DataPath("enemies.toml")));
    RegisterEnemies(engine, cfg);
    for (std::size_t kind = 0; kind < kPowerupTemplates.size(); ++kind)
        RegisterPowerup(engine, cfg, kind);
    RegisterBloodPool(engine, cfg);
    RegisterShowroomModels(engine, cfg);
}

}  // namespace quarrow
