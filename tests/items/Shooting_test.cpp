/*
 * Drives the Shooting component in a small single-player world and checks what a weapon leaves
 * behind: ammunition, sounds, health, money, placed objects. Tests that fire by key or mouse
 * button push the input and then step the world, because the result shows only after a tick. The
 * others call Shooting's own methods and read the state straight after. The weapon numbers live in
 * slots that are looked up by name, and the world counts the sounds and statistics that the tests
 * compare.
 */
#include <gtest/gtest.h>

#include "enemies/EnemyHealth.h"
#include "items/ItemHooks.h"
#include "items/ItemWorld.h"
#include "match/GlobalData.h"
#include "platform/core/Random.h"
#include "platform/settings/SettingsStore.h"
#include "player/PlayerHealth.h"
#include "player/PlayerHooks.h"

namespace quarrow::test {
namespace {

// A started match with one player, stepped once so that a test begins after the first tick. The
// world owns the player; the pointer is only a shortcut to it and must not be used after the world
// is gone.
struct SinglePlayer {
    SinglePlayer() {
        world.StartSinglePlayer();
        player = &world.SpawnPlayer();
        world.Step();
    }
    Shooting& weapons() { return ItemWorld::Weapons(*player); }
    PlayerState& state() { return ItemWorld::StateOf(*player); }
    // The slot comes back by value but acts as a handle: tests set ammunition or rate on the
    // temporary, and the next shot or a second lookup sees the change. Looking the index up by
    // name keeps the tests independent of the list order.
    WeaponSlot slot(std::string_view w) { return weapons().Slot(weapons().WeaponIndex(w)); }
    ItemWorld world;
    GameObject* player = nullptr;
};

// Ticks (counted from the press) at which each of the named sounds played.
std::vector<int> TicksOf(ItemWorld& w, std::string_view sound, int ticks) {
    std::vector<int> out;
    // Counting starts from the plays already made, so earlier sounds are not reported.
    int seen = w.Played(sound);
    for (int t = 0; t < ticks; ++t) {
        w.Step();
        // A sound played twice within one step is entered twice with the same tick.
        for (; seen < w.Played(sound); ++seen) out.push_back(t);
    }
    return out;
}

TEST(Shooting, HeldFireShootsAtItsRateThenClicksEmptyAtTheSameRate) {
    SinglePlayer s;
    ItemWorld::Equip(*s.player, "Pistol", 3);
    s.slot("Pistol").SetRateOfFire(4.0f);
    s.world.Hold(Key::Space, true);
    // Three rounds 15 ticks apart are spent after some 30 ticks, so 80 ticks run well past the
    // last one. A size of exactly three shows that the empty pistol does not go on firing.
    const std::vector<int> shots = TicksOf(s.world, "Pistol", 80);
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(shots[1] - shots[0], 15);  // 0.25 s at 60 ticks per second
    EXPECT_EQ(shots[2] - shots[1], 15);
    EXPECT_EQ(s.slot("Pistol").WeaponAmmo(), 0);
    // With a click every 15 ticks, 46 ticks hold at least three wherever the first one falls: at
    // worst they come at 14, 29 and 44.
    const std::vector<int> clicks = TicksOf(s.world, "NoAmmo", 46);
    ASSERT_GE(clicks.size(), 3u);
    EXPECT_EQ(clicks[1] - clicks[0], 15);
    EXPECT_EQ(clicks[2] - clicks[1], 15);
    EXPECT_EQ(s.world.Played("Pistol"), 3);
}

TEST(Shooting, TheLeftMouseButtonShootsOnlyWithMouseAim) {
    SinglePlayer s;
    ItemWorld::Equip(*s.player, "Pistol", 3);
    s.world.input->PushMouseButton(MouseButton::Left, true);
    s.world.Step(3);
    EXPECT_EQ(s.world.Played("Pistol"), 0);  // the keyboard scheme is the default
    // The button is let go before the scheme changes, so that the push further down is a new press
    // and not one carried over.
    s.world.input->PushMouseButton(MouseButton::Left, false);
    s.world.engine->settings().SetInt("aimWithMouse", 1);
    s.weapons().UpdateControls();
    s.world.input->PushMouseButton(MouseButton::Left, true);
    s.world.Step(3);
    EXPECT_EQ(s.world.Played("Pistol"), 1);
    EXPECT_EQ(s.slot("Pistol").WeaponAmmo(), 2);
}

TEST(Shooting, TheKnifeAttacksWithNoAmmunitionAndNeverGoesBelowZero) {
    SinglePlayer s;
    ItemWorld::Equip(*s.player, "Knife", 0);
    s.world.Hold(Key::Space, true);
    // The key is held for both ticks, yet one attack is expected: the knife keeps to its rate of
    // fire as well.
    s.world.Step(2);
    EXPECT_EQ(s.world.Played("Knife"), 1);
    EXPECT_EQ(s.world.Played("NoAmmo"), 0);
    EXPECT_EQ(s.state().animationState(), 2);  // the knife attack
    EXPECT_EQ(s.slot("Knife").WeaponAmmo(), 0);
}

TEST(Shooting, TheLastGrenadeLeavesTheHandsEmpty) {
    SinglePlayer s;
    ItemWorld::Equip(*s.player, "Grenade", 1);
    // This step comes before the press, so that the model is seen in the hands while a grenade is
    // left.
    s.world.Step();
    GameObject* model = s.weapons()
                            .weaponManager[std::size_t(s.weapons().WeaponIndex("Grenade"))]
                            .weaponModel.get();
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->activeSelf());
    s.world.Hold(Key::Space, true);
    s.world.Step(2);
    EXPECT_EQ(s.slot("Grenade").WeaponAmmo(), 0);
    EXPECT_FALSE(model->activeSelf());
    EXPECT_EQ(s.world.engine->FindAllWithTag("Explosive").size(), 1u);
}

TEST(Shooting, SwitchingStepsThroughUnlockedWeaponsAndWrapsAtBothEnds) {
    SinglePlayer s;
    Shooting& w = s.weapons();
    // Three entries stay open: the first, the knife and the grenade, in that order in the list.
    // Stepping back from the first must wrap to the grenade, and stepping on from there must wrap
    // to the first and then pass over the locked entries up to the knife.
    for (Weapons& e : w.weaponManager) e.unlocked = false;
    const int knife = w.WeaponIndex("Knife"), grenade = w.WeaponIndex("Grenade");
    w.weaponManager[0].unlocked = w.weaponManager[std::size_t(knife)].unlocked = true;
    w.weaponManager[std::size_t(grenade)].unlocked = true;
    s.state().SetActiveWeapon(0);
    w.SwitchWeapons(-1);
    EXPECT_EQ(s.state().ActiveWeapon(), grenade);  // the last unlocked entry
    w.SwitchWeapons(1);
    EXPECT_EQ(s.state().ActiveWeapon(), 0);
    w.SwitchWeapons(1);
    EXPECT_EQ(s.state().ActiveWeapon(), knife);

    for (Weapons& e : w.weaponManager) e.unlocked = false;
    w.weaponManager[0].unlocked = true;
    s.state().SetActiveWeapon(0);
    w.SwitchWeapons(-1);
    EXPECT_EQ(s.state().ActiveWeapon(), 0);  // alone, it comes back to itself
}

TEST(Shooting, SwitchingWithEveryWeaponUnlockedEarnsTheAchievementOnce) {
    SinglePlayer s;
    std::vector<std::string> lines;
    PlayerHooks::Of(*s.world.engine).addAchievement = [&](const std::string& l) {
        lines.push_back(l);
    };
    for (Weapons& e : s.weapons().weaponManager) e.unlocked = true;
    s.weapons().SwitchWeapons(1);
    // The second switch meets the same condition again; the list and the statistic must still show
    // a single award.
    s.weapons().SwitchWeapons(1);
    EXPECT_EQ(lines, std::vector<std::string>{"Equipped all weapons in one game"});
    EXPECT_EQ(s.world.Stat("equipWeapons"), 1);
}

// Each of x and z is halved, rounded with ties going to the even number, and doubled again. For x
// = 3 that is 1.5, then 2, then 4; for z = 2.9 it is 1.45, then 1, then 2. The height comes out as
// -1 although the input has 0.
TEST(Shooting, PlacementsSnapToTheTwoUnitGridWithHalvesToEven) {
    struct Case {
        float x, z, wantX, wantZ;
    };
    const Case cases[] = {{3.0f, -5.0f, 4.0f, -4.0f},  // 1.5 -> 2, -2.5 -> -2
                          {1.0f, 0.0f, 0.0f, 0.0f},    // 0.5 -> 0
                          {5.0f, 7.0f, 4.0f, 8.0f},    // 2.5 -> 2, 3.5 -> 4
                          {-1.0f, 2.9f, 0.0f, 2.0f}};
    for (const Case& c : cases) {
        const glm::vec3 p = Shooting::PlacementPosition({c.x, 0.0f, c.z});
        EXPECT_EQ(p, glm::vec3(c.wantX, -1.0f, c.wantZ)) << c.x << ", " << c.z;
    }
}

TEST(Shooting, ABarricadeOnATakenTileCostsNothingAndBuzzes) {
    SinglePlayer s;
    s.player->transform().SetPosition({3.0f, 0.0f, -5.0f});
    // The item is registered off the centre of its tile: 4.5 halves to 2.25 and gives 4, and -4.2
    // halves to -2.1 and gives -4. The player at (3, -5) snaps to the same tile, so the match must
    // go by tile and not by exact position.
    s.world.manager->globalDataScript->AddPlacedItem({4.5f, -1.0f, -4.2f});  // tile (4, -4)
    int shown = 0;
    ItemHooks::Of(*s.world.engine).showTileObstructed = [&] { ++shown; };
    ItemWorld::Equip(*s.player, "Barricade", 2);
    s.world.Hold(Key::Space, true);
    s.world.Step(2);
    EXPECT_EQ(s.slot("Barricade").WeaponAmmo(), 2);
    EXPECT_EQ(s.world.Played("Buzzer"), 1);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(s.world.events->placed.empty());
}

TEST(Shooting, ABarricadeOnAFreeTileIsPlacedByTheHostFacingThePlayersWay) {
    SinglePlayer s;
    s.player->transform().SetPosition({3.0f, 0.0f, -5.0f});
    // The heading of 100 degrees must come out as 90, so the barricade does not simply copy the
    // player's yaw.
    s.player->transform().SetYaw(100.0f);
    ItemWorld::Equip(*s.player, "Barricade", 2);
    s.world.Hold(Key::Space, true);
    s.world.Step();
    // Letting go after one tick keeps the held key from spending the second barricade; the steps
    // that follow give the placed object time to appear.
    s.world.Hold(Key::Space, false);
    s.world.Step(3);
    EXPECT_EQ(s.slot("Barricade").WeaponAmmo(), 1);
    GameObject* b = s.world.engine->FindWithTag("Barricade");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->name, "Barricade ann");
    EXPECT_EQ(b->transform().position(), glm::vec3(4.0f, -1.0f, -4.0f));
    EXPECT_NEAR(b->transform().yaw(), 90.0f, 1e-3f);
    EXPECT_TRUE(s.world.manager->LocationContainsItem({4.0f, -1.0f, -4.0f}));
}

// A ray from the shooter at the origin (facing +Z) to a target a few units ahead.
struct Range : SinglePlayer {
    Range() { player->transform().SetPosition({0.0f, 0.0f, 0.0f}); }
    // Shoots at once, without a key press or a step, so results can be read on the next line. As
    // nothing is stepped here, a test has to step the world itself between spawning its targets
    // and firing.
    void Fire(std::string_view weapon) {
        ItemWorld::Equip(*player, weapon, 10);
        weapons().Shoot(state().ActiveWeapon());
    }
};

TEST(Shooting, FriendlyRaysAreDividedByTheirReduction) {
    Range r;
    GameObject& victim = r.world.SpawnPlayer({0.0f, 0.0f, 1.6f});
    PlayerHealth& health = *victim.GetComponent<PlayerHealth>();
    health.canTakeDamage = false;  // friendly fire ignores the grace period
    r.world.Step();
    const float before = ItemWorld::StateOf(victim).PlayerHealth();
    r.Fire("Rifle");
    const float rifle = r.slot("Rifle").WeaponDamage() / r.weapons().friendlyFireReduction;
    EXPECT_FLOAT_EQ(ItemWorld::StateOf(victim).PlayerHealth(), before - rifle);

    // Health goes back to the starting value so that the shotgun's damage is measured from the
    // same point as the rifle's.
    ItemWorld::StateOf(victim).SetPlayerHealth(before);
    r.Fire("Shotgun");
    const int pellets = r.weapons().numShotgunProjectiles - 1;  // all hit at this distance
    const float shotgun =
        r.slot("Shotgun").WeaponDamage() / r.weapons().shotgunFriendlyFireReduction;
    // Every pellet is a separate subtraction and rounding adds up, hence a tolerance here where
    // the single rifle shot is compared as one float result.
    EXPECT_NEAR(ItemWorld::StateOf(victim).PlayerHealth(), before - float(pellets) * shotgun,
                1e-3f);
}

TEST(Shooting, ARayThatTakesTheLastHealthCreditsTheShooterAndCountsMegaKills) {
    Range r;
    const float damage = r.slot("Rifle").WeaponDamage();
    // Health equal to the rifle's damage makes one shot end at exactly zero, which must already
    // count as a kill. Of the last two numbers, 30 is the score, doubled to 60, and 40 is the
    // money, paid out unchanged.
    GameObject& mega = r.world.SpawnEnemy({0.0f, 0.0f, 4.0f}, {damage, true, 30, 40});
    r.world.Step();
    r.Fire("Rifle");
    EXPECT_LE(mega.GetComponent<EnemyHealth>()->Health(), 0.0f);
    EXPECT_EQ(r.state().Money(), 40);
    EXPECT_EQ(r.state().NumKills(), 1);
    EXPECT_EQ(r.state().Score(), 60);  // Normal doubles the score
    EXPECT_EQ(r.world.Stat("RifleKills"), 1);
    EXPECT_EQ(r.world.Stat("totalMegaKills"), 1);

    GameObject& tough = r.world.SpawnEnemy({0.0f, 0.0f, 4.0f}, {damage + 1.0f});
    // The first enemy stands on the same spot, so it has to go before the next ray is fired at the
    // second one.
    r.world.engine->Destroy(mega);
    r.world.Step();
    r.Fire("Rifle");
    EXPECT_FLOAT_EQ(tough.GetComponent<EnemyHealth>()->Health(), 1.0f);
    EXPECT_EQ(r.state().NumKills(), 1);
}

TEST(Shooting, AWallStopsTheRay) {
    Range r;
    // The wall stands at z = 2, between the shooter at 0 and the enemy at 4. The test above hits
    // an enemy at that same distance, so full health here is due to the wall and not to range.
    r.world.Wall({0.0f, 0.0f, 2.0f}, {3.0f, 0.4f});
    GameObject& enemy = r.world.SpawnEnemy({0.0f, 0.0f, 4.0f});
    r.world.Step();
    r.Fire("Rifle");
    EXPECT_FLOAT_EQ(enemy.GetComponent<EnemyHealth>()->Health(), 100.0f);
}

TEST(Shooting, ARespawnRestoresTheStartingLoadout) {
    SinglePlayer s;
    Shooting& w = s.weapons();
    const int smg = w.WeaponIndex("SMG");
    w.weaponManager[std::size_t(smg)].unlocked = true;
    // Ammunition, level, damage, rate, one lock and the active weapon are all moved off their
    // starting values, so that a field the reset forgets shows up in the loop below.
    WeaponSlot pistol = w.Slot(0);
    pistol.SetWeaponAmmo(1);
    pistol.SetWeaponLevel(4);
    pistol.SetWeaponDamage(99.0f);
    pistol.SetRateOfFire(9.0f);
    s.state().SetActiveWeapon(smg);
    w.ResetWeapons();
    for (std::size_t i = 0; i < w.weaponManager.size(); ++i) {
        const Weapons& e = w.weaponManager[i];
        WeaponSlot slot = w.Slot(int(i));
        EXPECT_EQ(slot.WeaponAmmo(), e.initialAmmo) << e.name;
        EXPECT_EQ(slot.WeaponLevel(), 1) << e.name;
        EXPECT_FLOAT_EQ(slot.WeaponDamage(), e.initialDamage) << e.name;
        EXPECT_FLOAT_EQ(slot.RateOfFire(), e.initialRateOfFire) << e.name;
        EXPECT_EQ(e.unlocked, e.initialUnlocked) << e.name;
    }
    // The loop would also pass if the SMG started out unlocked; this line makes sure that the
    // reset really took it away.
    EXPECT_FALSE(w.weaponManager[std::size_t(smg)].unlocked);
    EXPECT_EQ(s.state().ActiveWeapon(), 0);
}

// The rays start at minus the spread and advance by the whole angle divided by n - 1, leaving out
// the far edge. For 5 and 10 degrees the step is 20 / 4 = 5, giving -10, -5, 0 and 5. A count of 1
// therefore yields no ray, and 2 yields only the left edge.
TEST(Shooting, TheShotgunFanHasNMinusOneRays) {
    EXPECT_EQ(Shooting::ShotgunOffsets(5, 10.0f), (std::vector<float>{-10, -5, 0, 5}));
    EXPECT_TRUE(Shooting::ShotgunOffsets(1, 10.0f).empty());
    EXPECT_EQ(Shooting::ShotgunOffsets(2, 10.0f), (std::vector<float>{-10}));
}

}  // namespace
}  // namespace quarrow::test
