/*
 * Turns the enemy data file into plain structs, then copies those onto components. LoadEnemyConfig
 * opens the file and passes each table to a reader, which checks values as it reads them and calls
 * Fail on the first one out of range. Fail has to throw: the readers carry on after it as if the
 * value were good. The Apply overloads check nothing, so they rely on structs that came through
 * the loader.
 */
#include "enemies/EnemyConfig.h"

#include <fmt/format.h>

#include <algorithm>

#include "enemies/EnemyHealth.h"
#include "enemies/EnemyMovement.h"
#include "enemies/EnemySpawning.h"
#include "enemies/PowerupDrop.h"
#include "match/LevelConfig.h"
#include "platform/data/DataFile.h"

namespace quarrow {
namespace {

// Inclusive lower bound. The test is written as a negated >= so that NaN fails too; v < lo is
// false for NaN and would let it through.
float AtLeast(const DataTable& t, std::string_view key, float lo) {
    const float v = t.Float(key);
    if (!(v >= lo)) t.Fail(key, fmt::format("must be at least {}", lo));
    return v;
}

// Strict lower bound: with lo = 0 a value of 0 fails here but passes AtLeast. NaN fails here as
// well.
float Above(const DataTable& t, std::string_view key, float lo) {
    const float v = t.Float(key);
    if (!(v > lo)) t.Fail(key, fmt::format("must be above {}", lo));
    return v;
}

// An int has no NaN, so the plain comparison is enough.
int IntAtLeast(const DataTable& t, std::string_view key, int lo) {
    const int v = t.Int(key);
    if (v < lo) t.Fail(key, fmt::format("must be at least {}", lo));
    return v;
}

// Names must match a template exactly, case included. Order and repeats are kept, and both matter
// to EnemyHealth::SpawnPowerUp: a mega drops the first entry, other enemies draw an index, so a
// name listed twice fills two of the slots drawn from.
std::vector<std::string> PowerupList(const DataTable& t) {
    std::vector<std::string> list = t.Strings("powerups");
    if (list.empty()) t.Fail("powerups", "list at least one power-up (the first is a mega's drop)");
    for (const std::string& name : list)
        if (std::find(kPowerupTemplates.begin(), kPowerupTemplates.end(), name) ==
            kPowerupTemplates.end())
            t.Fail("powerups", "\"" + name + "\" is not a power-up template");
    return list;
}

// The name serves both as the table to read and as the template name. The mega flag comes from the
// caller, not from the file.
EnemyKindData ReadKind(const DataTable& root, std::string_view name, bool mega) {
    const DataTable t = root.Table(name);
    EnemyKindData k;
    k.templateName = std::string(name);
    k.isMegaZombie = mega;
    k.moveSpeed = Above(t, "moveSpeed", 0.0f);
    k.moveSpeedDeduction = AtLeast(t, "moveSpeedDeduction", 0.0f);
    // Equality is refused as well: speed 2 with deduction 2 would leave exactly 0, while 1.5
    // leaves 0.5.
    if (k.moveSpeedDeduction >= k.moveSpeed)
        t.Fail("moveSpeedDeduction", "must leave Easy a speed above 0");
    k.moveSpeedIncrease = AtLeast(t, "moveSpeedIncrease", 0.0f);
    k.moveSpeedIncreaseNightmare = AtLeast(t, "moveSpeedIncreaseNightmare", 0.0f);
    k.buffer = AtLeast(t, "buffer", 0.0f);
    k.moveTimer = AtLeast(t, "moveTimer", 0.0f);
    k.blockedAfter = Above(t, "blockedAfter", 0.0f);
    k.giveUpAfter = Above(t, "giveUpAfter", 0.0f);
    k.attackRange = Above(t, "attackRange", 0.0f);
    k.enemyDamage = IntAtLeast(t, "enemyDamage", 0);
    k.spawnHealth = Above(t, "spawnHealth", 0.0f);
    k.moneyValue = IntAtLeast(t, "moneyValue", 0);
    k.scoreValue = IntAtLeast(t, "scoreValue", 0);
    // Unbounded because it is a height, and a floor below 0 is normal (the default is -1).
    k.bloodPoolYPos = t.Float("bloodPoolYPos");
    k.powerupSpawnPercentChance = AtLeast(t, "powerupSpawnPercentChance", 0.0f);
    // AtLeast has already refused NaN and negatives, so only the upper end is left to check.
    if (k.powerupSpawnPercentChance > 100.0f)
        t.Fail("powerupSpawnPercentChance", "is a percentage: at most 100");
    k.powerupDespawnTime = Above(t, "powerupDespawnTime", 0.0f);
    k.powerups = PowerupList(t);
    k.radius = Above(t, "radius", 0.0f);
    // The flow field leads through gaps one cell wide: a wider body wedges in them for good,
    // and the round it belongs to never ends.
    if (!(k.radius < 0.5f))
        t.Fail("radius", "must be under 0.5 (half a cell), or the zombie sticks in narrow gaps");
    k.mass = Above(t, "mass", 0.0f);
    k.walkCycle = Above(t, "walkCycle", 0.0f);
    ZombieLook& l = k.look;
    l.scale = Above(t, "scale", 0.0f);
    l.skin = t.Colour("skin");
    l.shirt = t.Colour("shirt");
    l.trousers = t.Colour("trousers");
    l.hair = t.Colour("hair");
    l.shoes = t.Colour("shoes");
    l.eyes = t.Colour("eyes");
    l.wound = t.Colour("wound");
    return k;
}

WaveData ReadWave(const DataTable& t) {
    WaveData w;
    w.mapChangeRound = IntAtLeast(t, "mapChangeRound", 1);
    w.initialSpawnDelay = AtLeast(t, "initialSpawnDelay", 0.0f);
    w.initialZombiesToSpawn = IntAtLeast(t, "initialZombiesToSpawn", 1);
    w.spawnDelay = AtLeast(t, "spawnDelay", 0.0f);
    const std::vector<float> range = t.Floats("increaseZombieRange");
    // The size test comes first so that the indexing is reached only with two entries. Equal ends
    // pass: [2, 5] and [3, 3] are accepted, [5, 2] is not.
    if (range.size() != 2 || !(range[0] >= 0.0f) || !(range[1] >= range[0]))
        t.Fail("increaseZombieRange", "expected [low, high] with 0 <= low <= high");
    w.increaseZombieRange = {range[0], range[1]};
    w.hardModeZombieMultiplier = IntAtLeast(t, "hardModeZombieMultiplier", 1);
    w.nightmareModeZombieMultiplier = IntAtLeast(t, "nightmareModeZombieMultiplier", 1);
    // Read as a float although it limits a count, so a fraction is accepted.
    w.maxNumZombies = AtLeast(t, "maxNumZombies", 1.0f);
    w.additionalMaxZombiesHardMode = AtLeast(t, "additionalMaxZombiesHardMode", 0.0f);
    w.maxQueuedEnemies = IntAtLeast(t, "maxQueuedEnemies", 1);
    w.zombiePrefab = t.String("zombiePrefab");
    w.megaZombiePrefab = t.String("megaZombiePrefab");
    w.bannerChangeTime = AtLeast(t, "bannerChangeTime", 0.0f);
    // The bound is the value read on the line before, so the order matters. With a change time of
    // 1.5 the length must be 1.5 or more, which keeps the banner's middle step from falling after
    // its end.
    w.bannerLength = AtLeast(t, "bannerLength", w.bannerChangeTime);
    return w;
}

PowerupData ReadPowerups(const DataTable& t) {
    PowerupData p;
    // Height and spin have no bounds: a drop may hang below its origin and spin either way.
    p.height = t.Float("height");
    p.spinSpeed = t.Float("spinSpeed");
    p.bobHeight = AtLeast(t, "bobHeight", 0.0f);
    p.bobPeriod = Above(t, "bobPeriod", 0.0f);
    p.radius = Above(t, "radius", 0.0f);
    p.ring = AtLeast(t, "ring", 0.0f);
    p.modelScale = Above(t, "modelScale", 0.0f);
    // Colours and labels are looked up by template name but stored by position in
    // kPowerupTemplates, so the order of keys in the file does not matter: index 1 is Ammo either
    // way.
    const DataTable colours = t.Table("colours");
    for (std::size_t i = 0; i < kPowerupTemplates.size(); ++i)
        p.colours[i] = colours.Colour(kPowerupTemplates[i]);
    const DataTable labels = t.Table("labels");
    for (std::size_t i = 0; i < kPowerupTemplates.size(); ++i)
        p.labels[i] = labels.String(kPowerupTemplates[i]);
    // Stays sRGB, unlike the model colours.
    p.labelColour = t.ScreenColour("labelColour");
    return p;
}

BloodPoolData ReadBloodPool(const DataTable& t) {
    BloodPoolData b;
    const std::vector<float> size = t.Floats("size");
    if (size.size() != 2 || !(size[0] > 0.0f) || !(size[1] > 0.0f))
        t.Fail("size", "expected [along X, along Z], both above 0");
    b.size = {size[0], size[1]};
    b.colour = t.Colour("colour");
    // Replaces whatever alpha the colour carried, so it must follow the line above. Out-of-range
    // values are clamped instead of refused: 1.5 becomes 1.
    b.colour.a = std::clamp(t.Float("alpha"), 0.0f, 1.0f);
    return b;
}

}  // namespace

// The caller gets a complete config or an exception, never a half-filled one.
EnemyConfig LoadEnemyConfig(const std::filesystem::path& file) {
    const DataTable root = DataFile::Load(file).root();
    EnemyConfig c;
    c.zombie = ReadKind(root, "Zombie", false);
    c.megaZombie = ReadKind(root, "Mega_Zombie", true);
    c.wave = ReadWave(root.Table("EnemySpawner"));
    c.powerups = ReadPowerups(root.Table("powerups"));
    c.bloodPool = ReadBloodPool(root.Table("BloodPool"));
    return c;
}

// Must run before EnemyHealth::Attached, which copies spawnHealth into the replicated state; a
// later call would not change the current health. The body size, mass, walk cycle and look have no
// place on these two components and stay in the config.
void Apply(const EnemyKindData& d, EnemyMovement& m, EnemyHealth& h) {
    m.moveSpeed = d.moveSpeed;
    m.moveSpeedDeduction = d.moveSpeedDeduction;
    m.moveSpeedIncrease = d.moveSpeedIncrease;
    m.moveSpeedIncreaseNightmare = d.moveSpeedIncreaseNightmare;
    m.buffer = d.buffer;
    m.moveTimer = d.moveTimer;
    m.blockedAfter = d.blockedAfter;
    m.giveUpAfter = d.giveUpAfter;
    m.attackRange = d.attackRange;
    m.enemyDamage = d.enemyDamage;
    h.spawnHealth = d.spawnHealth;
    h.isMegaZombie = d.isMegaZombie;
    h.moneyValue = d.moneyValue;
    h.scoreValue = d.scoreValue;
    h.bloodPoolYPos = d.bloodPoolYPos;
    h.powerupSpawnPercentChance = d.powerupSpawnPercentChance;
    h.powerupDespawnTime = d.powerupDespawnTime;
    h.powerups = d.powerups;
}

// Covers each field of WaveData. A field added there needs a line here, or the component keeps its
// own default.
void Apply(const WaveData& d, EnemySpawning& s) {
    s.mapChangeRound = d.mapChangeRound;
    s.initialSpawnDelay = d.initialSpawnDelay;
    s.initialZombiesToSpawn = d.initialZombiesToSpawn;
    s.spawnDelay = d.spawnDelay;
    s.increaseZombieRange = d.increaseZombieRange;
    s.hardModeZombieMultiplier = d.hardModeZombieMultiplier;
    s.nightmareModeZombieMultiplier = d.nightmareModeZombieMultiplier;
    s.maxNumZombies = d.maxNumZombies;
    s.additionalMaxZombiesHardMode = d.additionalMaxZombiesHardMode;
    s.maxQueuedEnemies = d.maxQueuedEnemies;
    s.zombiePrefab = d.zombiePrefab;
    s.megaZombiePrefab = d.megaZombiePrefab;
    s.bannerChangeTime = d.bannerChangeTime;
    s.bannerLength = d.bannerLength;
}

// Only the motion values go onto the drop. Its despawn time is set per drop by
// EnemyHealth::SpawnPowerUp, from the enemy that died.
void Apply(const PowerupData& d, PowerupDrop& p) {
    p.height = d.height;
    p.spinSpeed = d.spinSpeed;
    p.bobHeight = d.bobHeight;
    p.bobPeriod = d.bobPeriod;
}

}  // namespace quarrow
