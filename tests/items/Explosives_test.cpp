/*
 * Sets off grenades, rockets and mines in a real single-player scene and checks who is hurt, by
 * how much, and what is left behind. Explosives are built from their templates and given the
 * player's weapons, a level and a factor; after a step has started them, a test either calls
 * Explode itself or lets a fuse, a flight or a contact do it. An explosive goes with its blast, so
 * values needed later are copied first and its existence is followed through an ObjectRef or the
 * "Explosive" tag.
 */
#include <gtest/gtest.h>

#include "enemies/EnemyHealth.h"
#include "items/Grenade.h"
#include "items/ItemWorld.h"
#include "items/Mine.h"
#include "items/Rocket.h"
#include "items/SentryGun.h"
#include "platform/core/Random.h"
#include "platform/model/Effects.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerHealth.h"

namespace quarrow::test {
namespace {

// The player stands at (-20, -20), far from the origin where most blasts happen, so that a test
// has to bring the two together on purpose to involve the player.
struct Blasts {
    Blasts() {
        world.StartSinglePlayer();
        player = &world.SpawnPlayer({-20.0f, 0.0f, -20.0f});
        world.Step();
    }
    // A local explosive from its template, fired by the player at this level and factor.
    template <typename T>
    T& Make(const char* templateName, glm::vec3 at, int level = 1, float factor = 1.5f) {
        // Initialised before the first step, so that level and factor are already set when the
        // explosive starts.
        GameObject* o = world.engine->Instantiate(templateName, at);
        T& e = *o->GetComponent<T>();
        e.InitializeExplosive(&ItemWorld::Weapons(*player), level, factor);
        return e;
    }
    float Health(GameObject& enemy) { return enemy.GetComponent<EnemyHealth>()->Health(); }
    int Explosives() { return int(world.engine->FindAllWithTag("Explosive").size()); }
    ItemWorld world;
    GameObject* player = nullptr;
};

TEST(Explosives, ALevelThreeGrenadeMultipliesItsDamageAndLeavesTwoPlainBonusGrenades) {
    Blasts b;
    GameObject& enemy = b.world.SpawnEnemy({0.5f, 0.0f, 0.0f}, {1000.0f});
    Grenade& g = b.Make<Grenade>("Grenade", {0.0f, 0.0f, 0.0f}, 3, 1.5f);
    b.world.Step();  // started: its damage and fuse from the template
    // Set after the step, as starting would put the template's damage back. The factor applies
    // once for each level above the first: 100 * 1.5 * 1.5 = 225.
    g.grenadeDamage = g.damage = 100.0f;
    g.Explode(g.transform().position());
    EXPECT_FLOAT_EQ(b.Health(enemy), 1000.0f - 225.0f);
    // After this step the exploded grenade no longer carries the tag into the search, so only the
    // bonus grenades are counted.
    b.world.Step();
    std::vector<Grenade*> bonus;
    for (GameObject* o : b.world.engine->FindAllWithTag("Explosive"))
        bonus.push_back(o->GetComponent<Grenade>());
    ASSERT_EQ(bonus.size(), 2u);
    // With level 1, a factor of 1 and no bonus template of their own, these grenades cannot
    // multiply damage or leave further grenades.
    for (Grenade* x : bonus) {
        EXPECT_EQ(x->level, 1);
        EXPECT_FLOAT_EQ(x->damageIncrease, 1.0f);
        EXPECT_EQ(x->playerPrefWeaponName, "Grenade");
        EXPECT_TRUE(x->bonusGrenadePrefab.empty());
    }
    const float bonusDamage = bonus[0]->grenadeDamage;
    // The upper end of the fuse range plus a margin, so both have gone off whatever fuse each one
    // drew.
    b.world.Seconds(bonus[0]->grenadeDelayRange.y + 0.1f);
    EXPECT_EQ(b.Explosives(), 0);
    // The two bounds together say that at least one bonus blast hit, and that the two took no more
    // than their plain damage.
    EXPECT_LT(b.Health(enemy), 1000.0f - 225.0f);
    EXPECT_GE(b.Health(enemy), 1000.0f - 225.0f - 2.0f * bonusDamage);  // unmultiplied, if hit
}

// No random push: whatever a peer's random draws, its bonus grenades lie where the blast was.
TEST(Explosives, BonusGrenadesLieWhereTheBlastWasOnEveryPeer) {
    std::vector<glm::vec3> seen;
    for (std::uint64_t seed : {1u, 977u}) {
        Blasts b;
        Grenade& g = b.Make<Grenade>("Grenade", {3.0f, 0.0f, 2.0f}, 2);
        b.world.Step();
        // Seeded only now because building the world seeds the generator itself; the two runs then
        // differ from the blast onwards, as two peers would.
        Random::Seed(seed);
        g.Explode(g.transform().position());
        b.world.Step(10);
        const std::vector<GameObject*> bonus = b.world.engine->FindAllWithTag("Explosive");
        ASSERT_EQ(bonus.size(), 1u);
        seen.push_back(bonus[0]->transform().position());
    }
    // Only x and z are compared, so the height may change.
    for (const glm::vec3& at : seen) {
        EXPECT_NEAR(at.x, 3.0f, 1e-3f);
        EXPECT_NEAR(at.z, 2.0f, 1e-3f);
    }
}

// The blast takes every collider that overlaps it, triggers too.
TEST(Explosives, ABlastHitsABodyWhoseColliderIsATrigger) {
    Blasts b;
    GameObject& enemy = b.world.SpawnEnemy({0.5f, 0.0f, 0.0f}, {1000.0f});
    enemy.GetComponent<Collider>()->isTrigger = true;  // before its body is made
    Rocket& r = b.Make<Rocket>("Rocket", {0.0f, 0.0f, 0.0f});
    b.world.Step();
    // Copied before the blast. The rocket is level 1, so its factor of 1.5 must not change the
    // damage.
    const float damage = r.damage;
    r.Explode(r.transform().position());
    EXPECT_FLOAT_EQ(b.Health(enemy), 1000.0f - damage);
}

// Sensors have dynamic bodies (to notice every body) and nothing to slow them: a shove from a
// blast once sent a sentry gun's range drifting off across the map, so that the gun never saw
// another enemy and the enemies walked into it without ever attacking it.
TEST(Explosives, ABlastLeavesASentryGunsRangeWhereItWas) {
    Blasts b;
    GameObject& sentry = *b.world.net->Instantiate("Sentry_Gun", {2.0f, -1.0f, 0.0f});
    SentryGun& gun = *sentry.GetComponent<SentryGun>();
    Rocket& r = b.Make<Rocket>("Rocket", {0.0f, 0.0f, 0.5f});
    b.world.Step();
    GameObject& range = *gun.rangeObject.get();
    const glm::vec3 rangeAt = range.transform().position();
    r.Explode(r.transform().position());
    // Two seconds give even a slow drift time to show, since nothing would brake it.
    b.world.Seconds(2.0f);
    EXPECT_NEAR(glm::distance(range.transform().position(), rangeAt), 0.0f, 1e-3f);
    // The unmoved range must also still work: an enemy 3 units from the gun has to become its one
    // target.
    GameObject& enemy = b.world.SpawnEnemy({5.0f, 0.0f, 0.0f}, {1000.0f});
    b.world.Step(2);
    ASSERT_EQ(gun.targets.size(), 1u);
    EXPECT_EQ(gun.targets[0].get(), &enemy);
}

TEST(Explosives, AKillByABlastIsBookedUnderTheWeaponThatFiredIt) {
    Blasts b;
    // A mega enemy with 50 health, worth 30 points and 40 money; one rocket has to kill it.
    GameObject& mega = b.world.SpawnEnemy({1.0f, 0.0f, 0.0f}, {50.0f, true, 30, 40});
    Rocket& r = b.Make<Rocket>("Rocket", {0.0f, 0.0f, 0.0f});
    b.world.Step();
    r.Explode(r.transform().position());
    EXPECT_LE(b.Health(mega), 0.0f);
    PlayerState& s = ItemWorld::StateOf(*b.player);
    EXPECT_EQ(s.Money(), 40);
    // The key is the weapon's name with "Kills" joined on, and it names the launcher, not the
    // "Rocket" template that did the damage.
    EXPECT_EQ(b.world.Stat("Rocket LauncherKills"), 1);
    EXPECT_EQ(b.world.Stat("totalMegaKills"), 1);
}

TEST(Explosives, ARocketBlastsAroundItselfAndShowsTheEffectAtWhatItHit) {
    Blasts b;
    GameObject& wall = b.world.Wall({0.0f, 0.0f, 10.0f}, {2.0f, 2.0f});
    // Beside the flight path: near where the rocket strikes. Behind the wall: near its centre.
    GameObject& beside = b.world.SpawnEnemy({2.5f, 0.0f, 8.3f}, {1000.0f});
    // The wall's near face is at z = 9, so this enemy is at least 3.5 from the strike, and its 0.4
    // body still lies outside the radius of 3. From the wall's centre it would be 2.5 away and
    // hit, which tells the two possible blast centres apart.
    GameObject& behind = b.world.SpawnEnemy({0.0f, 0.0f, 12.5f}, {1000.0f});
    Rocket& r = b.Make<Rocket>("Rocket", {0.0f, 0.0f, 5.0f});
    r.gameObject().GetComponent<Rigidbody>()->SetVelocity({0.0f, 0.0f, 12.0f});
    Effects& fx = Effects::Of(*b.world.engine);
    fx.hasConsumer = true;  // keep the bursts for the test to read
    b.world.Step();
    // Set after the step for the same reason as a grenade's damage: the start must not overwrite
    // it.
    r.rocketRadius = r.radius = 3.0f;
    const ObjectRef rocket(&r.gameObject());  // an explosive goes with its blast
    // At 12 units a second the rocket covers 0.2 a tick and needs about 20 ticks to the wall; 60
    // is a limit that keeps a miss from looping on.
    for (int i = 0; i < 60 && rocket; ++i) b.world.Step();
    ASSERT_FALSE(rocket);
    glm::vec3 seen{0.0f};
    for (const ParticleBurst& burst : fx.TakeBursts())
        if (burst.kind == EffectKind::Explosion) seen = burst.position;
    // The effect belongs at the wall's own position, z = 10, although the damage is centred where
    // the rocket struck.
    EXPECT_EQ(seen, wall.transform().position());
    EXPECT_LT(b.Health(beside), 1000.0f);
    EXPECT_FLOAT_EQ(b.Health(behind), 1000.0f);
}

TEST(Explosives, AMineArmsAfterItsDelayThenAnEnemyInItSetsItOff) {
    Blasts b;
    // The enemy stands on the mine before it arms, so arming must also catch a body that is
    // already inside.
    GameObject& enemy = b.world.SpawnEnemy({0.0f, 0.0f, 0.0f}, {1000.0f});
    Mine& m = b.Make<Mine>("Mine", {0.0f, -1.0f, 0.0f});
    const ObjectRef mine(&m.gameObject());
    const float damage = m.mineDamage, delay = m.mineDelay;
    b.world.Step(2);
    EXPECT_TRUE(m.mineSafeGO->activeSelf());
    // With the two steps above this ends about 0.07 seconds before the delay runs out; the next
    // 0.2 seconds go about 0.13 past it.
    b.world.Seconds(delay - 0.1f);
    ASSERT_TRUE(mine);
    EXPECT_FLOAT_EQ(b.Health(enemy), 1000.0f);
    b.world.Seconds(0.2f);
    EXPECT_FALSE(mine);
    EXPECT_FLOAT_EQ(b.Health(enemy), 1000.0f - damage);
}

TEST(Explosives, AMineIgnoresPlayersAndBlowsUpOnceForTwoEnemies) {
    Blasts b;
    Mine& m = b.Make<Mine>("Mine", {0.0f, -1.0f, 0.0f});
    const ObjectRef mine(&m.gameObject());
    const float damage = m.mineDamage;
    b.world.Seconds(m.mineDelay + 0.2f);
    // The mine is armed by now, so a player standing on it for three ticks is a real trial.
    b.player->transform().SetPosition({0.0f, 0.0f, 0.0f});
    b.world.Step(3);
    ASSERT_TRUE(mine);
    const float before = ItemWorld::StateOf(*b.player).PlayerHealth();
    // Moved away again so that the coming blast cannot reach the player and blur the health
    // comparison.
    b.player->transform().SetPosition({-20.0f, 0.0f, -20.0f});
    b.world.Step();
    // Both enemies appear in the same tick, so both can set the mine off; a second blast would
    // take the damage twice.
    GameObject& one = b.world.SpawnEnemy({0.2f, 0.0f, 0.0f}, {1000.0f});
    GameObject& two = b.world.SpawnEnemy({-0.2f, 0.0f, 0.0f}, {1000.0f});
    b.world.Step(2);
    EXPECT_FALSE(mine);
    EXPECT_FLOAT_EQ(b.Health(one), 1000.0f - damage);  // one blast, not two
    EXPECT_FLOAT_EQ(b.Health(two), 1000.0f - damage);
    EXPECT_FLOAT_EQ(ItemWorld::StateOf(*b.player).PlayerHealth(), before);
}

TEST(Explosives, TheFirerIsHurtByTheirOwnBlastEvenInAGracePeriod) {
    Blasts b;
    // Stands for the grace period. The full friendly damage must get through all the same, and
    // hurting oneself must not count as a kill.
    b.player->GetComponent<PlayerHealth>()->canTakeDamage = false;
    Grenade& g = b.Make<Grenade>("Grenade", {-20.0f, 0.0f, -19.5f});
    b.world.Step();
    const float before = ItemWorld::StateOf(*b.player).PlayerHealth();
    const float friendly = g.friendlyDamage;
    g.Explode(g.transform().position());
    EXPECT_FLOAT_EQ(ItemWorld::StateOf(*b.player).PlayerHealth(), before - friendly);
    EXPECT_EQ(ItemWorld::StateOf(*b.player).NumKills(), 0);
}

TEST(Explosives, AThrownGrenadeFliesFromTheHandAndGoesOffOnItsFuse) {
    Blasts b;
    b.player->transform().SetPosition({0.0f, 0.0f, 0.0f});
    GameObject& enemy = b.world.SpawnEnemy({0.0f, 0.0f, 4.0f}, {1000.0f});
    ItemWorld::Equip(*b.player, "Grenade", 2);
    b.world.Step();
    // One tick of the key is one throw, although two grenades are held; the single explosion
    // counted below depends on it. Three seconds cover both flight and fuse.
    b.world.Hold(Key::Space, true);
    b.world.Step();
    b.world.Hold(Key::Space, false);
    b.world.Seconds(3.0f);
    EXPECT_EQ(b.Explosives(), 0);
    EXPECT_LT(b.Health(enemy), 1000.0f);
    EXPECT_EQ(b.world.Played("Explosion"), 1);
}

}  // namespace
}  // namespace quarrow::test
