/*
 * Reads the level data file into one LevelConfig, checking values as it goes. Each section's
 * reader fills its share of the same config, and later readers use what earlier ones stored: the
 * generator needs the number of store kinds, and the maps' legend needs the stores and obstacles.
 * A bad value ends the load through Fail, which throws, so code after a check may rely on it.
 */
#include "match/LevelConfig.h"

#include <fmt/format.h>

#include <set>

#include "platform/data/DataFile.h"

namespace quarrow {
namespace {

// Both bounds are allowed: with lo 1 and hi 8, the values 1 and 8 pass while 0 and 9 are refused.
int PositiveInt(const DataTable& t, std::string_view key, int lo, int hi) {
    const int v = t.Int(key);
    if (v < lo || v > hi) t.Fail(key, fmt::format("must be from {} to {}", lo, hi));
    return v;
}

void ReadGenerator(const DataTable& g, LevelConfig& out) {
    LevelGenerator& gen = out.generator;
    gen.rows = g.Int("rows");
    gen.cols = g.Int("cols");
    gen.topLeftX = g.Int("top_left_x");
    gen.topLeftZ = g.Int("top_left_z");
    gen.startX = g.Int("start_x");
    gen.startZ = g.Int("start_z");
    gen.pathNumber = g.Float("path_number");
    gen.branchLength = g.Int("branch_length");
    gen.storesToCreate = g.Int("stores_to_create");
    out.changeObjectsPerTick = PositiveInt(g, "change_objects_per_tick", 1, 1000000);
    // Derived from the stores already read, not from a key of its own, so the generator's codes
    // and LevelObjects cover the same kinds.
    gen.numberOfStores = int(out.stores.size());
    const std::string problem = gen.CheckConfiguration();
    if (problem.empty()) return;
    // Point at the value the message is about.
    struct Culprit {
        const char* fragment;
        const char* key;
    };
    static constexpr Culprit kCulprits[] = {{"storesToCreate", "stores_to_create"},
                                            {"start cell", "start_x"},
                                            {"pathNumber", "path_number"},
                                            {"branchLength", "branch_length"}};
    std::string key = "rows";
    // This matches words inside CheckConfiguration's messages, so rewording one there can move the
    // error to another key. The first match wins; a message about the grid's size matches none and
    // is reported at rows.
    for (const Culprit& c : kCulprits)
        if (problem.find(c.fragment) != std::string::npos) {
            key = c.key;
            break;
        }
    g.Fail(key, problem);
}

void ReadStores(const DataTable& root, LevelConfig& out) {
    std::set<std::string> names;
    for (const DataTable& s : root.Tables("stores")) {
        StoreKindData k;
        k.templateName = s.String("template");
        // Placeable keys its table by template name, where a repeated store would overwrite the
        // earlier one.
        if (!names.insert(k.templateName).second) s.Fail("template", "is listed twice");
        k.weaponName = s.String("weapon");
        k.tag = s.String("tag");
        if (k.tag != "WeaponStore" && k.tag != "AmmoStore")
            s.Fail("tag", "must be \"WeaponStore\" or \"AmmoStore\"");
        if (k.tag == "WeaponStore" && k.weaponName.empty())
            s.Fail("weapon", "a weapon store must name the weapon it sells");
        k.accent = s.Colour("accent");
        k.goods = ReadBoxes(s, "goods");
        out.stores.push_back(std::move(k));
    }
}

void ReadObstacles(const DataTable& root, LevelConfig& out) {
    for (const DataTable& o : root.Tables("obstacles")) {
        ObstacleData d;
        d.templateName = o.String("template");
        d.length = PositiveInt(o, "length", 1, 8);
        d.width = PositiveInt(o, "width", 1, 8);
        d.model = ReadBoxes(o, "model");
        out.obstacles.push_back(std::move(d));
    }
}

// The templates a map character may name, with their footprints.
std::map<std::string, LegendEntry> Placeable(const LevelConfig& c) {
    std::map<std::string, LegendEntry> out;
    const auto add = [&](const std::string& name, int length, int width, bool blocks) {
        out[name] = {LegendEntry::Kind::Object, name, length, width, blocks};
    };
    add("Wall", 1, 1, true);
    add("Spawner", 1, 1, false);
    for (const StoreKindData& s : c.stores) add(s.templateName, 1, 1, false);
    for (const ObstacleData& o : c.obstacles) add(o.templateName, o.length, o.width, true);
    return out;
}

void ReadMaps(const DataTable& maps, const std::filesystem::path& dataDir, LevelConfig& out) {
    out.randomFloor = maps.Colour("random_floor");
    const DataTable legend = maps.Table("legend");
    const auto placeable = Placeable(out);
    for (const std::string& key : legend.Keys()) {
        // The range leaves out the space, control characters and bytes beyond ASCII, so none of
        // these can be given a meaning.
        if (key.size() != 1 || key[0] < '!' || key[0] > '~')
            legend.Fail(key, "a legend key must be one printable character");
        const std::string meaning = legend.String(key);
        LegendEntry e;
        // The three reserved words are tested before the templates, so a template with one of
        // these names could not be reached from the legend.
        if (meaning == "floor") {
            e.kind = LegendEntry::Kind::Floor;
        } else if (meaning == "start") {
            e.kind = LegendEntry::Kind::Start;
        } else if (meaning == "void") {
            e.kind = LegendEntry::Kind::Void;
        } else if (auto it = placeable.find(meaning); it != placeable.end()) {
            e = it->second;
        } else {
            legend.Fail(
                key,
                fmt::format("\"{}\" is neither floor, start, void nor a level template", meaning));
        }
        out.legend[key[0]] = e;
    }
    std::set<std::string> names;
    for (const DataTable& m : maps.Tables("list")) {
        MapEntry e;
        e.name = m.String("name");
        if (e.name.empty() || !names.insert(e.name).second)
            m.Fail("name", "a map needs a name of its own");
        // Map files are looked up from the level file's own directory, which LoadLevelConfig
        // passes in.
        e.file = dataDir / m.String("file");
        e.floor = m.Colour("floor");
        // White multiplies the walls' colours by 1, so a map without a tint shows them unchanged.
        e.wallTint = m.Has("wall_tint") ? m.Colour("wall_tint") : glm::vec4(1.0f);
        out.maps.push_back(std::move(e));
    }
}

}  // namespace

// Each index must equal its cell code, so the stores follow from 3 in file order. With two stores
// the list has five entries and the second store is code 4.
std::vector<std::string> LevelConfig::LevelObjects() const {
    std::vector<std::string> out = {"", "Wall", "Spawner"};
    for (const StoreKindData& s : stores) out.push_back(s.templateName);
    return out;
}

LevelConfig LoadLevelConfig(const std::filesystem::path& file) {
    const DataTable root = DataFile::Load(file).root();
    LevelConfig c;
    ReadStores(root, c);  // first: the generator counts the store kinds
    ReadGenerator(root.Table("generator"), c);
    const DataTable wall = root.Table("wall");
    c.wall = ReadBoxes(wall, "model");
    c.wallVariation = wall.Float("variation", 0.0f);
    c.spawner = ReadBoxes(root.Table("spawner"), "model");
    const DataTable store = root.Table("store");
    c.store.area = store.Float("area");
    c.store.counter = store.Float("counter");
    if (c.store.counter <= 0.0f || c.store.area < c.store.counter)
        store.Fail("area", "the buying area must be at least as large as the counter");
    c.store.goodsAt = store.Vec3("goods_at");
    c.store.goodsScale = store.Float("goods_scale", 1.0f);
    // Written as a negated comparison so that a NaN is refused too; a test for goodsScale <= 0
    // would let it through.
    if (!(c.store.goodsScale > 0.0f)) store.Fail("goods_scale", "must be above 0");
    c.store.kiosk = ReadBoxes(store, "kiosk");
    ReadObstacles(root, c);
    c.arrow = ReadBoxes(root.Table("arrow"), "model");
    ReadMaps(root.Table("maps"), file.parent_path(), c);
    return c;
}

}  // namespace quarrow
