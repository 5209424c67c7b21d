/*
 * Checks what each kind of power-up does to the player who collects it. Collector starts a
 * one-player game with a spawned player and keeps pointers to the components under test. Most
 * tests pass a drop's object name straight to Collect, which picks the effect from it; the last
 * one lets the player touch a real drop. Results are read from the player's state, the weapon
 * slots, the statistics and the announced texts. Random choices are pinned by narrowing ranges or
 * by leaving a single candidate.
 */
#include <gtest/gtest.h>

#include <set>

#include "items/ItemWorld.h"
#include "items/PowerUps.h"
#include "net/NetSession.h"
#include "platform/core/Random.h"
#include "platform/settings/SettingsStore.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerHealth.h"

namespace quarrow::test {
namespace {

// The player and component pointers are borrowed from objects living in the world member, so they
// must not be used after the player is removed.
struct Collector {
    Collector() {
        world.StartSinglePlayer();
        player = &world.SpawnPlayer();
        world.Step();
        powerUps = player->GetComponent<PowerUps>();
        health = player->GetComponent<PlayerHealth>();
    }
    Shooting& weapons() { return ItemWorld::Weapons(*player); }
    PlayerState& state() { return ItemWorld::StateOf(*player); }
    int Index(std::string_view w) { return weapons().WeaponIndex(w); }
    WeaponSlot Slot(std::string_view w) { return weapons().Slot(Index(w)); }
    // Only these weapons unlocked.
    void Unlock(std::initializer_list<std::string_view> names) {
        // Locks everything first, so a second call replaces the earlier selection instead of
        // adding to it.
        for (Weapons& e : weapons().weaponManager) e.unlocked = false;
        for (std::string_view n : names)
            weapons().weaponManager[std::size_t(Index(n))].unlocked = true;
    }
    std::vector<std::string> Texts() {
        // One step lets pending messages arrive. The exchange then empties the list, so each call
        // returns just the texts since the previous one.
        world.Step();
        return std::exchange(world.events->texts, {});
    }
    ItemWorld world;
    GameObject* player = nullptr;
    PowerUps* powerUps = nullptr;
    PlayerHealth* health = nullptr;
};

TEST(PowerUps, MoneyComesInFivesFromTheLowerBoundBelowTheUpper) {
    Collector c;
    c.powerUps->minMoney = 2;
    c.powerUps->maxMoney = 5;
    std::set<int> amounts;
    // The draw is 2, 3 or 4, as the upper bound is excluded, and each unit is worth 5, giving 10,
    // 15 or 20. With 200 draws it is practically certain that all three turn up.
    for (int i = 0; i < 200; ++i) {
        const int before = c.state().Money();
        c.powerUps->Collect("Money(Clone)");
        amounts.insert(c.state().Money() - before);
    }
    EXPECT_EQ(amounts, (std::set<int>{10, 15, 20}));
    EXPECT_EQ(c.world.Stat("moneyPowerup"), 200);
}

TEST(PowerUps, AShieldAtFullShieldTurnsIntoMoneyAndCountsInNeitherStatistic) {
    Collector c;
    // Starts below full health to show that a shield pickup also heals completely.
    c.state().SetPlayerHealth(30.0f);
    c.powerUps->Collect("Shield(Clone)");
    EXPECT_FLOAT_EQ(c.state().ShieldHealth(), c.health->maxShieldHealth);
    EXPECT_FLOAT_EQ(c.state().PlayerHealth(), c.health->maxHealth);
    EXPECT_EQ(c.world.Stat("shieldPowerup"), 1);

    const int money = c.state().Money();
    // The shield is now full, so this one pays out money and leaves both counters as they were.
    c.powerUps->Collect("Shield(Clone)");
    EXPECT_GT(c.state().Money(), money);
    EXPECT_EQ(c.world.Stat("shieldPowerup"), 1);
    EXPECT_EQ(c.world.Stat("moneyPowerup"), 0);
}

TEST(PowerUps, ThePistolIsUpgradedOnlyAfterEveryOtherUnlockedWeapon) {
    Collector c;
    c.powerUps->maxWeaponLevel = 3.0f;
    c.Unlock({"Pistol", "SMG", "Knife"});
    const float smgDamage = c.Slot("SMG").WeaponDamage();
    // Both upgrades must land on the SMG, taking it from level 1 to 3: the Knife is unlocked too
    // but takes none, and the Pistol has to wait.
    for (int i = 0; i < 2; ++i) c.powerUps->Collect("WeaponUpgrade(Clone)");
    EXPECT_EQ(c.Slot("SMG").WeaponLevel(), 3);
    EXPECT_EQ(c.Slot("Pistol").WeaponLevel(), 1);
    // The damage factor compounds, once for each level gained.
    EXPECT_FLOAT_EQ(c.Slot("SMG").WeaponDamage(), smgDamage * c.powerUps->percentDamageIncrease *
                                                      c.powerUps->percentDamageIncrease);
    c.powerUps->Collect("WeaponUpgrade(Clone)");
    EXPECT_EQ(c.Slot("Pistol").WeaponLevel(), 2);
    c.powerUps->Collect("WeaponUpgrade(Clone)");
    EXPECT_EQ(c.Slot("Pistol").WeaponLevel(), 3);
    // Everything at the top: money instead.
    const int money = c.state().Money();
    c.powerUps->Collect("WeaponUpgrade(Clone)");
    EXPECT_GT(c.state().Money(), money);
    // All five pickups count, including the last one that was paid out in money; a shield turned
    // into money does not count.
    EXPECT_EQ(c.world.Stat("upgradePowerup"), 5);
}

TEST(PowerUps, UpgradesNameTheWeaponAndTheNewLevel) {
    Collector c;
    c.powerUps->UpgradeWeapon(c.Index("Grenade"));
    c.powerUps->UpgradeWeapon(c.Index("Rifle"));
    // The wording follows the weapon: Grenade becomes a plural with "are", Rifle stays singular
    // with "is".
    EXPECT_EQ(c.Texts(), (std::vector<std::string>{"ann's Grenades are now level 2",
                                                   "ann's Rifle is now level 2"}));
    EXPECT_EQ(c.world.Played("Upgrade"), 2);
}

TEST(PowerUps, ARandomWeaponNeverUnlocksTheSentryGun) {
    Collector c;
    // The Sentry Gun is the only weapon left to unlock, so a draw that did not exclude it would
    // have to pick it.
    for (Weapons& e : c.weapons().weaponManager) e.unlocked = e.name != "Sentry Gun";
    for (int i = 0; i < 20; ++i) c.powerUps->Collect("RandomWeapon(Clone)");
    EXPECT_FALSE(c.weapons().weaponManager[std::size_t(c.Index("Sentry Gun"))].unlocked);
    // With nothing it may unlock, the pickup gives something else, announced as picked up.
    for (const std::string& t : c.Texts()) EXPECT_NE(t.find(" picked up "), std::string::npos) << t;

    c.Unlock({"Pistol"});
    c.powerUps->UnlockRandomWeapon();
    const std::vector<std::string> texts = c.Texts();
    ASSERT_EQ(texts.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(texts[0].rfind("ann Unlocked ", 0), 0u);
    EXPECT_NE(texts[0], "ann Unlocked Sentry Gun");
}

TEST(PowerUps, WithNoTriesTheAmmunitionAlwaysGoesToThePistol) {
    Collector c;
    c.powerUps->numTriesBeforeDefaultPistol = 0;
    // Equal bounds fix the amount at 10, so ten pickups add exactly 100.
    c.powerUps->pistolAmmoMinMax = {10.0f, 10.0f};
    for (Weapons& e : c.weapons().weaponManager) e.unlocked = true;
    const int rifle = c.Slot("Rifle").WeaponAmmo();
    const int pistol = c.Slot("Pistol").WeaponAmmo();
    for (int i = 0; i < 10; ++i) c.powerUps->Collect("Ammo(Clone)");
    EXPECT_EQ(c.Slot("Pistol").WeaponAmmo(), pistol + 100);
    EXPECT_EQ(c.Slot("Rifle").WeaponAmmo(), rifle);
    EXPECT_EQ(c.Texts().front(), "ann picked up 10 Pistol rounds");
}

TEST(PowerUps, AmmunitionGoesToAnUnlockedWeaponThatUsesIt) {
    Collector c;
    // So many tries make falling back to the Pistol practically impossible. Of the four unlocked
    // weapons, just the Mine can then receive ammunition.
    c.powerUps->numTriesBeforeDefaultPistol = 1000;
    c.powerUps->mineAmmoMinMax = {2.0f, 2.0f};
    c.Unlock({"Pistol", "Knife", "Mine", "Barricade"});
    const int mines = c.Slot("Mine").WeaponAmmo();
    c.powerUps->Collect("Ammo(Clone)");
    EXPECT_EQ(c.Slot("Mine").WeaponAmmo(), mines + 2);
    EXPECT_EQ(c.Texts(), std::vector<std::string>{"ann picked up 2 mines"});
    // The try counter is back at zero after a successful pickup, so the next one starts with its
    // full number of tries.
    EXPECT_EQ(c.powerUps->numTimesAmmoCalled, 0);
}

TEST(PowerUps, AHealthUpgradeAtTheLimitHealsAndStillCounts) {
    Collector c;
    const float ceiling = c.health->maxHealth;
    c.powerUps->Collect("HealthUpgrade(Clone)");
    EXPECT_FLOAT_EQ(c.health->maxHealth, ceiling + float(c.powerUps->maxHealthUpgrade));
    EXPECT_FLOAT_EQ(c.state().PlayerHealth(), c.health->maxHealth);

    // Puts the limit at the current ceiling, so the next upgrade cannot raise it and heals from 40
    // instead.
    c.powerUps->maximumHealthAllowed = int(c.health->maxHealth);
    c.state().SetPlayerHealth(40.0f);
    c.powerUps->Collect("HealthUpgrade(Clone)");
    EXPECT_FLOAT_EQ(c.state().PlayerHealth(), c.health->maxHealth);
    EXPECT_EQ(c.world.Stat("healthPowerup"), 2);

    const int money = c.state().Money();
    // At the limit and at full health nothing is left to improve, so this one becomes money and is
    // not counted.
    c.powerUps->Collect("HealthUpgrade(Clone)");
    EXPECT_GT(c.state().Money(), money);
    EXPECT_EQ(c.world.Stat("healthPowerup"), 2);
    const std::vector<std::string> texts = c.Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1], "ann healed up");
}

TEST(PowerUps, AFoundCostumeIsFoundForGood) {
    Collector c;
    SettingsStore& store = c.world.engine->settings();
    const auto& costumes = c.player->GetComponent<PlayerCharacter>()->costumes;
    ASSERT_GE(costumes.size(), 2u);
    // Marks every costume but the first as found, which leaves the random choice one candidate.
    for (std::size_t i = 1; i < costumes.size(); ++i) store.SetInt(costumes[i].name + "Found", 1);
    c.powerUps->Collect("CharacterFound(Clone)");
    EXPECT_EQ(store.GetInt(costumes[0].name + "Found"), 1);
    EXPECT_EQ(c.Texts(), std::vector<std::string>{"ann found " + costumes[0].name});

    const int money = c.state().Money();
    // Now all are found, so the pickup pays money.
    c.powerUps->Collect("CharacterFound(Clone)");
    EXPECT_GT(c.state().Money(), money);
}

TEST(PowerUps, WalkingIntoADropAppliesItOnceAndTheHostRemovesIt) {
    Collector c;
    c.player->transform().SetPosition({5.0f, 0.0f, 5.0f});
    c.world.Step();
    // "SentryGun" is the drop's template; the weapon it unlocks is listed as "Sentry Gun", with a
    // space.
    GameObject* drop = c.world.net->Instantiate("SentryGun", {5.0f, 0.0f, 5.0f});
    ASSERT_NE(drop, nullptr);
    c.world.Step(3);
    EXPECT_TRUE(c.weapons().weaponManager[std::size_t(c.Index("Sentry Gun"))].unlocked);
    // The player stands on the drop for several steps, so a count of exactly 1 shows that it was
    // applied once.
    EXPECT_EQ(c.Slot("Sentry Gun").WeaponAmmo(), 1);
    EXPECT_EQ(c.world.Stat("sentryGunPowerup"), 1);
    EXPECT_EQ(c.world.engine->FindAllWithTag("Powerup").size(), 0u);
    EXPECT_EQ(c.Texts(), std::vector<std::string>{"ann picked up a Sentry Gun"});
}

}  // namespace
}  // namespace quarrow::test
