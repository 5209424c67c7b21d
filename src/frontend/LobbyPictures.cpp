/*
 * Turns costumes and maps into lists of coloured boxes and asks OffscreenRenders to draw them
 * under given texture names. A costume is built on a temporary object, flattened by MergedBoxes
 * into a single model and requested as a portrait. Maps become boxes through AddObject, which
 * finds a template's model by name, whether the placements come from a fixed map or from the cells
 * of a generated grid. RequestMapPictures also reseeds the shared random generator, so it has to
 * leave it with a fresh seed.
 */
#include "frontend/LobbyPictures.h"

#include <glm/gtc/matrix_transform.hpp>

#include "match/LevelGenerator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/DataFile.h"
#include "platform/model/BlockyModel.h"
#include "platform/model/ModelInstances.h"
#include "player/CostumeLook.h"
#include "player/CostumeNames.h"
#include "player/PlayerCharacter.h"
#include "session/CharacterCatalogue.h"

namespace quarrow {
namespace {

constexpr int kHeadshotPixels = 192;
constexpr int kMapPixels = 384;
constexpr std::uint64_t kSampleLevelSeed = 0x51A7E;  // the random map's picture: one fixed level
constexpr float kFloorTop = -1.0f;

OffscreenBox Box(glm::vec3 centre, glm::vec3 size, glm::vec4 colour, float emissive = 0.0f) {
    OffscreenBox b;
    // Scales first and moves second, so the size applies around the box's own centre; the other
    // way round the centre would be scaled as well.
    b.world = glm::scale(glm::translate(glm::mat4(1.0f), centre), size);
    b.colour = colour;
    b.emissive = emissive;
    return b;
}

void AddModel(std::vector<OffscreenBox>& out, const BoxList& model, glm::vec3 at,
              glm::vec4 tint = glm::vec4(1.0f), glm::vec4 accent = glm::vec4(1.0f)) {
    for (const BoxData& b : model) {
        glm::vec4 colour = b.colour;
        // A box with an accent share drops its own colour for the accent, dimmed by that share:
        // 0.5 of (1, 0.4, 0) gives (0.5, 0.2, 0). The tint multiplies either result.
        if (b.accent > 0.0f) colour = glm::vec4(glm::vec3(accent) * b.accent, accent.a);
        out.push_back(Box(at + b.at, b.size, colour * tint, b.emissive));
    }
}

// The look of one of the level's templates, placed at a cell.
void AddObject(std::vector<OffscreenBox>& out, const LevelConfig& config,
               const std::string& templateName, glm::vec3 at, glm::vec4 wallTint) {
    // Tries the wall, the spawner, the stores and then the obstacles; a name found in none of them
    // adds no boxes. A kiosk is lowered by 1, so one placed at height 0 has its model's origin at
    // kFloorTop.
    if (templateName == "Wall") return AddModel(out, config.wall, at, wallTint);
    if (templateName == "Spawner")
        return AddModel(out, config.spawner, at + glm::vec3(0.0f, -0.25f, 0.0f));
    for (const StoreKindData& store : config.stores)
        if (store.templateName == templateName)
            return AddModel(out, config.store.kiosk, at + glm::vec3(0.0f, -1.0f, 0.0f),
                            glm::vec4(1.0f), store.accent);
    for (const ObstacleData& obstacle : config.obstacles)
        if (obstacle.templateName == templateName) return AddModel(out, obstacle.model, at);
}

// The boxes of the costume's six part objects in the root's space, posed as it stands.
std::vector<ModelBox> MergedBoxes(GameObject& root) {
    std::vector<ModelBox> merged;
    std::vector<GameObject*> open{&root};
    while (!open.empty()) {
        GameObject* o = open.back();
        open.pop_back();
        for (GameObject* child : o->children()) open.push_back(child);
        const BlockyModel* model = o->GetComponent<BlockyModel>();
        if (!model) continue;
        const glm::mat4 world = o->transform().localToWorld();
        for (const ModelBox& box : model->boxes) {
            // Takes the combined matrix apart again: the length of each of the first three columns
            // is a side, the fourth column is the position, and the columns divided by their
            // lengths give the rotation. A first column of (0, 0, 2) means size.x = 2 along the z
            // axis. The division needs every side to be longer than zero.
            const glm::mat4 m = world * BoxMatrix(*model, box, nullptr);
            ModelBox flat = box;
            flat.size = {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
                         glm::length(glm::vec3(m[2]))};
            flat.offset = glm::vec3(m[3]);
            flat.rotation = glm::quat_cast(glm::mat3(glm::vec3(m[0]) / flat.size.x,
                                                     glm::vec3(m[1]) / flat.size.y,
                                                     glm::vec3(m[2]) / flat.size.z));
            // The merged model gets just one named part, "head", so other part names are cleared.
            // The tint is multiplied in here because each source model has its own and the result
            // is a single model.
            flat.part = box.part == "head" ? "head" : "";
            flat.colour *= model->tint;
            merged.push_back(flat);
        }
    }
    return merged;
}

}  // namespace

void RequestCostumeHeadshots(Engine& engine) {
    std::vector<CostumeLook> looks;
    try {
        // A data error is logged and ends the function before anything is requested, so bad
        // costume data costs the headshots and does not stop the caller.
        looks = LoadCostumeLooks(DataFile::Load(DataPath("costumes.toml")).root(), CostumeNames());
    } catch (const DataError& e) {
        Log::Errorf("No costume headshots: {}", e.what());
        return;
    }
    OffscreenRenders& pictures = OffscreenRenders::Of(engine);
    for (const CostumeLook& look : looks) {
        // Built out of sight (inactive) and gone at the end of the tick.
        GameObject& root = engine.CreateObject("Headshot " + look.name);
        root.SetActive(false);
        Costumes parts;
        BuildCostumeParts(root, look, parts);
        // Collected before the root gets a model of its own, since the walk starts at the root and
        // should meet the costume's parts only.
        std::vector<ModelBox> boxes = MergedBoxes(root);
        BlockyModel& model = root.AddComponent<BlockyModel>();
        model.boxes = std::move(boxes);
        // The head part sits at the origin because the merged boxes already carry their full
        // positions.
        model.AddPart("head", glm::vec3(0.0f));
        pictures.Request(OffscreenRenders::Portrait(model, nullptr, HeadshotTexture(look.name),
                                                    kHeadshotPixels));
        engine.Destroy(root);
    }
}

std::vector<OffscreenBox> MapPictureBoxes(const LevelConfig& config, const FixedMap& map,
                                          const MapEntry& look) {
    std::vector<OffscreenBox> boxes;
    // Corners become a centre and a size, with the second coordinate used as z: (-4, -2) to (6, 2)
    // gives size (10, 4) around (1, 0). The slab is 0.1 thick and centred 0.05 below kFloorTop,
    // which puts its upper face exactly there.
    for (const auto& [lo, hi] : map.floor) {
        const glm::vec2 size = hi - lo, centre = (lo + hi) * 0.5f;
        boxes.push_back(
            Box({centre.x, kFloorTop - 0.05f, centre.y}, {size.x, 0.1f, size.y}, look.floor));
    }
    for (const MapPlacement& p : map.objects)
        AddObject(boxes, config, p.templateName, p.position, look.wallTint);
    return boxes;
}

std::vector<OffscreenBox> GridPictureBoxes(const LevelConfig& config, const LevelGrid& grid) {
    const LevelGenerator& g = config.generator;
    const std::vector<std::string> templates = config.LevelObjects();
    // Cells outside the grid count as closed; Contains is asked first so that the grid is not read
    // out of bounds.
    auto open = [&](int r, int c) {
        return grid.Contains(r, c) && grid(r, c) != LevelComponents::Wall;
    };
    std::vector<OffscreenBox> boxes;
    for (int r = 0; r < grid.rows(); ++r)
        for (int c = 0; c < grid.cols(); ++c) {
            // Only the walls that border the open cells: the solid rock around them is not drawn,
            // so the picture frames the level itself.
            bool near = false;
            // Looks at the cell itself and its eight neighbours. Open cells therefore pass on
            // their own, and the diagonals keep the walls at the corners.
            for (int dr = -1; dr <= 1 && !near; ++dr)
                for (int dc = -1; dc <= 1 && !near; ++dc) near = open(r + dr, c + dc);
            if (!near) continue;
            // The half steps back from the corner index: with topLeftX = -10, column 3 gives x =
            // -10 + 3 - 0.5 = -7.5. Columns run along x and rows along z.
            const glm::vec3 at{float(g.topLeftX + c) - 0.5f, 0.0f, float(g.topLeftZ + r) - 0.5f};
            boxes.push_back(
                Box({at.x, kFloorTop - 0.05f, at.z}, {1.0f, 0.1f, 1.0f}, config.randomFloor));
            const int code = Code(grid(r, c));
            // The code is the index into templates. Zero, negative codes and codes past the end of
            // the table leave just the floor slab.
            if (code > 0 && std::size_t(code) < templates.size())
                AddObject(boxes, config, templates[std::size_t(code)], at, glm::vec4(1.0f));
        }
    return boxes;
}

void RequestMapPictures(Engine& engine, const LevelConfig& config,
                        const std::vector<FixedMap>& maps,
                        const std::vector<std::string>& textures) {
    OffscreenRenders& pictures = OffscreenRenders::Of(engine);
    // Texture 0 belongs to the random map, so texture i goes with fixed map i - 1 and its look in
    // config.maps. The shortest of the three lists ends the loop.
    for (std::size_t i = 1;
         i < textures.size() && i - 1 < maps.size() && i - 1 < config.maps.size(); ++i)
        pictures.Request(OffscreenRenders::Thumbnail(
            MapPictureBoxes(config, maps[i - 1], config.maps[i - 1]), textures[i], kMapPixels));
    if (textures.empty()) return;
    // The same sample level every time; the menu's generator then goes on from a fresh seed of
    // its own sequence.
    const std::uint64_t resume = Random::Next();
    Random::Seed(kSampleLevelSeed);
    // A copy, because config is const and the generated level is kept in the generator's own map.
    LevelGenerator sample = config.generator;
    sample.makeVirtualLevel();
    Random::Seed(resume);
    if (sample.map.empty()) return;
    pictures.Request(
        OffscreenRenders::Thumbnail(GridPictureBoxes(config, sample.map), textures[0], kMapPixels));
}

}  // namespace quarrow
