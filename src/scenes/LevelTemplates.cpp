/*
 * Works in two stages. RegisterLevelTemplates loads the level configuration and the fixed maps,
 * stores them on the engine as LevelAssets and registers the templates of the level's objects;
 * CreateLevelObjects later reads those assets to make the manager's object and the levels it can
 * use. The template functions share the constant configuration, so it outlives registration.
 * Objects that block the way get a solid collider together with a RegisterObstacle that gives
 * their size in whole cells.
 */
#include "scenes/LevelTemplates.h"

#include <cmath>
#include <memory>

#include "enemies/EnemyPathfinding.h"
#include "enemies/RegisterObstacle.h"
#include "enemies/RegisterSpawner.h"
#include "enemies/arrowDirection.h"
#include "enemies/createArrows.h"
#include "items/WeaponComponents.h"
#include "match/InGameManager.h"
#include "match/LevelMaker.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/DataFile.h"
#include "platform/model/BlockyModel.h"
#include "platform/physics/Collider.h"

namespace quarrow {
namespace {

// Heights at which objects stand (the floor is at Y = -1): the store and spawner behaviours set
// the same heights when they start, so the models are drawn for them from the first frame.
constexpr float kStoreHeight = -1.0f;
constexpr float kSpawnerHeight = -0.25f;

// The spawner registers itself with wave spawning once that exists.
void AddSpawnerRegistration(GameObject& spawner) {
    spawner.AddComponent<RegisterSpawner>();
}

// The store behaviour: the offer's weapon name ("" at the ammunition store) and the goods' spin
// and bounce; the goods are the child "WeaponModel".
void AddStoreBehaviour(GameObject& store, const StoreKindData& kind) {
    AddWeaponStoreBehaviour(store, kind.weaponName);
}

// A box with an accent above 0 drops its own colour and takes the accent's RGB scaled by that
// number, with the accent's alpha: 0.5 under (0.8, 0.4, 0.2, 1) gives (0.4, 0.2, 0.1, 1). Callers
// that pass no accent get white, so such a box turns grey there.
BlockyModel& AddModel(GameObject& o, const ModelData& boxes, glm::vec4 accent = glm::vec4(1.0f)) {
    BlockyModel& m = o.AddComponent<BlockyModel>();
    m.boxes.reserve(boxes.size());
    for (const ModelBoxData& b : boxes) {
        glm::vec4 colour = b.colour;
        if (b.accent > 0.0f) colour = glm::vec4(glm::vec3(accent) * b.accent, accent.a);
        m.AddBox(b.size, b.at, colour).emissive = b.emissive;
    }
    return m;
}

// length runs along X and width along Z. The offsets are half of each, so a 3 by 2 obstacle gets
// 1.5 and 1.
void AddObstacle(GameObject& o, int length, int width) {
    RegisterObstacle& r = o.AddComponent<RegisterObstacle>();
    r.length = length;
    r.width = width;
    r.xOffset = float(length) * 0.5f;
    r.zOffset = float(width) * 0.5f;
    r.obstacleType = 1;
}

// A small, stable brightness change per cell so that a mass of walls shows its blocks.
float CellShade(const glm::vec3& p, float variation) {
    // floor keeps the cells even across zero (-0.5 goes to -1, not 0). The step through int32_t
    // matters: converting a negative float straight to an unsigned type is undefined, while
    // int32_t to uint32_t wraps.
    const auto x = std::uint32_t(std::int32_t(std::floor(p.x))),
               z = std::uint32_t(std::int32_t(std::floor(p.z)));
    std::uint32_t h = x * 0x8da6b343u ^ z * 0xd8163841u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // h % 2001 is 0 to 2000, which maps to -1 to 1, so the result stays within variation of 1:
    // with 0.1, remainders 0, 1000 and 2000 give 0.9, 1.0 and 1.1. The hash takes only the
    // position, so a rebuilt wall gets the same shade.
    return 1.0f + variation * (float(h % 2001u) / 1000.0f - 1.0f);
}

void RegisterWall(Engine& e, std::shared_ptr<const LevelConfig> cfg) {
    e.RegisterTemplate("Wall", [cfg](GameObject& o) {
        o.tag = "Wall";
        BlockyModel& m = AddModel(o, cfg->wall);
        m.isStatic = true;  // walls never move: the renderer keeps their boxes and shadows
        // Reads the position while the template runs, so a wall must be placed before that; a
        // later move would not change its shade.
        const float shade = CellShade(o.transform().localPosition, cfg->wallVariation);
        m.tint = glm::vec4(shade, shade, shade, 1.0f);
        Collider::AddBox(o, 1.0f, 1.0f);
        AddObstacle(o, 1, 1);
    });
}

void RegisterSpawnerTemplate(Engine& e, std::shared_ptr<const LevelConfig> cfg) {
    e.RegisterTemplate("Spawner", [cfg](GameObject& o) {
        o.tag = "Spawner";
        o.transform().localPosition.y = kSpawnerHeight;
        AddModel(o, cfg->spawner).castsShadow = false;
        AddSpawnerRegistration(o);
    });
}

void RegisterStore(Engine& e, std::shared_ptr<const LevelConfig> cfg, std::size_t index) {
    const StoreKindData& kind = cfg->stores[index];
    // kind is a reference into cfg->stores; capturing cfg beside it keeps that vector alive.
    e.RegisterTemplate(kind.templateName, [cfg, &kind](GameObject& o) {
        o.tag = kind.tag;
        o.transform().localPosition.y = kStoreHeight;
        AddModel(o, cfg->store.kiosk, kind.accent);
        // The root's box is a trigger for the area around the store. The solid part is the Counter
        // child, which also registers as the obstacle.
        Collider::AddBox(o, cfg->store.area, cfg->store.area, /*trigger=*/true);

        Engine& engine = o.engine();
        GameObject& counter = engine.CreateObject("Counter");
        counter.SetParent(&o, false);
        Collider::AddBox(counter, cfg->store.counter, cfg->store.counter);
        // Rounded up to whole cells: 1.5 gives 2 and 0.4 gives 1. max keeps one cell even for a
        // size of 0.
        const int cells = std::max(1, int(std::ceil(cfg->store.counter)));
        AddObstacle(counter, cells, cells);

        GameObject& goods = engine.CreateObject("WeaponModel");
        goods.SetParent(&o, false);
        goods.transform().localPosition = cfg->store.goodsAt;
        goods.transform().localScale = glm::vec3(cfg->store.goodsScale);
        AddModel(goods, kind.goods);
        AddStoreBehaviour(o, kind);
    });
}

void RegisterObstacleTemplate(Engine& e, std::shared_ptr<const LevelConfig> cfg,
                              std::size_t index) {
    const ObstacleData& d = cfg->obstacles[index];
    e.RegisterTemplate(d.templateName, [cfg, &d](GameObject& o) {
        o.tag = "Obstacle";
        AddModel(o, d.model).isStatic = true;
        Collider::AddBox(o, float(d.length), float(d.width));
        AddObstacle(o, d.length, d.width);
    });
}

void RegisterArrow(Engine& e, std::shared_ptr<const LevelConfig> cfg) {
    e.RegisterTemplate("FlowArrow", [cfg](GameObject& o) {
        AddModel(o, cfg->arrow).castsShadow = false;
        o.AddComponent<arrowDirection>();
    });
}

GameObject& CreateRandomLevelParent(Engine& e, const LevelConfig& c, GameObject*& dump) {
    GameObject& root = e.CreateObject("Random");
    root.SetActive(false);
    // Cell (r, c) stands at topLeft - 0.5 + index: the grid covers topLeft - 1 to topLeft - 1 + n.
    const LevelGenerator& g = c.generator;
    GameObject& floor = e.CreateObject("Floor");
    // With topLeftX = -20 and 40 columns the centre is -21 + 20 = -1, so the floor spans -21 to
    // 19, the outer edges of the first and last cells.
    floor.transform().localPosition = {float(g.topLeftX) - 1.0f + float(g.cols) * 0.5f, 0.0f,
                                       float(g.topLeftZ) - 1.0f + float(g.rows) * 0.5f};
    BlockyModel& m = floor.AddComponent<BlockyModel>();
    m.castsShadow = false;
    m.isStatic = true;
    // The slab is 0.1 thick and centred at -1.05, which puts its top face at the floor height of
    // -1.
    m.AddBox({float(g.cols), 0.1f, float(g.rows)}, {0.0f, -1.05f, 0.0f}, c.randomFloor);
    floor.SetParent(&root, true);
    dump = &e.CreateObject("LevelObjects");
    dump->SetParent(&root, true);
    return root;
}

}  // namespace

void RegisterLevelTemplates(Engine& engine) {
    auto assets = std::make_unique<LevelAssets>();
    const auto cfg = std::make_shared<const LevelConfig>(LoadLevelConfig(DataPath("level.toml")));
    assets->config = cfg;
    const LevelGenerator& g = cfg->generator;
    const GridBounds bounds{g.rows, g.cols, g.topLeftX, g.topLeftZ};
    // The order of cfg->maps must be kept: CreateLevelObjects pairs each loaded map with its entry
    // by index.
    for (const MapEntry& m : cfg->maps)
        assets->maps.push_back(LoadFixedMap(m.file, m.name, cfg->legend, bounds));
    engine.Provide(std::move(assets));

    RegisterWall(engine, cfg);
    RegisterSpawnerTemplate(engine, cfg);
    for (std::size_t i = 0; i < cfg->stores.size(); ++i) RegisterStore(engine, cfg, i);
    for (std::size_t i = 0; i < cfg->obstacles.size(); ++i)
        RegisterObstacleTemplate(engine, cfg, i);
    RegisterArrow(engine, cfg);
}

GameObject& CreateLevelObjects(Engine& engine) {
    const LevelAssets* assets = engine.Get<LevelAssets>();
    if (!assets) throw DataError("CreateLevelObjects needs RegisterLevelTemplates first");
    const LevelConfig& c = *assets->config;

    GameObject& manager = engine.CreateObject("InGameManager");
    manager.tag = "InGameManager";
    manager.AddComponent<InGameManager>();
    LevelMaker& maker = manager.AddComponent<LevelMaker>();
    // Assigns only the LevelGenerator base of the maker; its other members are untouched by this
    // line.
    static_cast<LevelGenerator&>(maker) = c.generator;
    maker.levelObjects = c.LevelObjects();
    maker.changeObjectsPerTick = c.changeObjectsPerTick;
    // After the level maker: the pathfinding grid copies its size on creation.
    manager.AddComponent<EnemyPathfinding>();
    if (ShowFlowField()) manager.AddComponent<createArrows>();

    GameObject* dump = nullptr;
    // The random level goes in ahead of the fixed maps. The call also fills dump, so objectDump
    // can be set only after it.
    maker.premadeLevels.emplace_back(&CreateRandomLevelParent(engine, c, dump));
    maker.objectDump = dump;
    for (std::size_t i = 0; i < assets->maps.size(); ++i)
        maker.premadeLevels.emplace_back(&BuildPremadeLevel(engine, assets->maps[i], c.maps[i]));
    return manager;
}

}  // namespace quarrow
