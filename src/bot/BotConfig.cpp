/*
 * Reads the "Bot" table of a data file into a BotConfig, replacing the defaults of the struct
 * field by field. The typed getters take the simple bounds, and limits they do not express are
 * tested right after the read, so that a failure is reported under the key that caused it.
 */
#include "bot/BotConfig.h"

#include "platform/data/DataFile.h"

namespace quarrow {

BotConfig BotConfig::Load(const std::filesystem::path& file) {
    const DataTable t = DataFile::Load(file).root().Table("Bot");
    BotConfig c;
    c.view = t.Vec2("view");
    if (c.view.x <= 0.0f || c.view.y <= 0.0f) t.Fail("view", "must be positive");
    c.keepDistance = t.PositiveFloat("keep_distance");
    c.dangerDistance = t.PositiveFloat("danger_distance");
    c.megaKeepDistance = t.PositiveFloat("mega_keep_distance");
    c.clearance = t.NonNegativeFloat("clearance");
    // A square reaching this far to each side of a cell's centre must stay inside that cell: 0.38
    // leaves 0.12 to spare, while 0.5 would touch the neighbours.
    if (c.clearance >= 0.5f) t.Fail("clearance", "must be below half a cell (0.5)");
    c.decideEvery = t.Int("decide_every");
    if (c.decideEvery < 1) t.Fail("decide_every", "must be at least 1");
    c.territoryDepth = t.Int("territory_depth");
    if (c.territoryDepth < 1) t.Fail("territory_depth", "must be at least 1");
    c.lowHealth = t.NonNegativeFloat("low_health");
    c.powerupReach = t.Int("powerup_reach");
    c.storeSafeDistance = t.NonNegativeFloat("store_safe_distance");
    c.guns = t.Strings("guns");
    c.wishlist = t.Strings("wishlist");
    c.ammoLow = t.NonNegativeFloat("ammo_low");
    c.explosiveCrowd = t.Int("explosive_crowd");
    c.explosiveMinDistance = t.NonNegativeFloat("explosive_min_distance");
    c.grenadeRange = t.Vec2("grenade_range");
    // Equal ends pass, so [5, 5] is a valid range; [7, 3.5] is refused.
    if (c.grenadeRange.x < 0.0f || c.grenadeRange.y < c.grenadeRange.x)
        t.Fail("grenade_range", "must be [near, far] with 0 <= near <= far");
    c.huntAfter = t.Int("hunt_after");
    c.gameOverWait = t.Int("game_over_wait");
    if (c.gameOverWait < 1) t.Fail("game_over_wait", "must be at least 1");
    return c;
}

}  // namespace quarrow
