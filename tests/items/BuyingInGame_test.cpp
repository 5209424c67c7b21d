/*
 * Runs purchases in a real single-player scene: a trigger box tagged as a store lies around the
 * player, the player's BuyingInGame turns its price rows into an offer, and the tests read that
 * offer back from ItemHooks. The order matters: prices are set, then the store is created, then
 * the world steps so that contact and offer are in place before the buy key is pressed. Results
 * are read from money, ammunition, unlock flags, sounds, refusals and saved statistics. The last
 * test needs no player and watches only the goods on display.
 */
#include <gtest/gtest.h>

#include "items/BuyingInGame.h"
#include "items/ItemHooks.h"
#include "items/ItemWorld.h"
#include "items/WeaponStore.h"
#include "platform/physics/Collider.h"

namespace quarrow::test {
namespace {

// A player standing in a store's buying area (a trigger around the player).
struct AtStore {
    // The session starts before the spawn because the player is instantiated through it. The
    // closing step gives the player a tick before a test changes its prices or money.
    AtStore() {
        world.StartSinglePlayer();
        player = &world.SpawnPlayer({10.0f, 0.0f, 10.0f});
        buying = player->GetComponent<BuyingInGame>();
        world.Step();
    }
    // The 3 by 3 trigger is centred on the player's x and z, so the player is inside from the
    // start. Without a weapon name no WeaponStore is added, which is how the ammunition store is
    // made.
    GameObject& Store(const char* tag, std::string_view weapon = {}) {
        GameObject& s = world.engine->CreateObject("Store");
        s.tag = tag;
        s.transform().localPosition = {10.0f, -1.0f, 10.0f};
        Collider::AddBox(s, 3.0f, 3.0f, /*trigger=*/true);
        if (!weapon.empty()) s.AddComponent<WeaponStore>().weaponName = std::string(weapon);
        return s;
    }
    // Replaces the matching row with unlock price, ammunition price and rounds per purchase. A
    // name that matches no row changes nothing and raises no error.
    void Price(std::string_view weapon, int price, int ammoPrice, int amount) {
        for (StoreEntry& row : buying->storeEntries)
            if (row.weaponName == weapon) row = {row.weaponName, price, ammoPrice, amount};
    }
    const StoreLine& line() { return ItemHooks::Of(*world.engine).storeLine; }
    PlayerState& state() { return ItemWorld::StateOf(*player); }
    Shooting& weapons() { return ItemWorld::Weapons(*player); }
    bool Unlocked(std::string_view w) {
        return weapons().weaponManager[std::size_t(weapons().WeaponIndex(w))].unlocked;
    }
    // The tick after the release lets the next call count as a fresh press.
    void Buy() {
        world.Hold(Key::C, true);
        world.Step();
        world.Hold(Key::C, false);
        world.Step();
    }
    ItemWorld world;
    GameObject* player = nullptr;
    BuyingInGame* buying = nullptr;
};

TEST(BuyingInGame, AWeaponStoreOffersTheLockedWeaponByItsShownName) {
    struct Case {
        const char* weapon;
        int price;
        const char* line;
    };
    const Case cases[] = {{"SMG", 500, "Unlock Submachine Gun: $500"},
                          {"LMG", 1500, "Unlock Light Machine Gun: $1500"},
                          {"Shotgun", 300, "Unlock Shotgun: $300"},
                          {"Grenade Launcher", 1800, "Unlock Grenade Launcher: $1800"}};
    // A new world for each case keeps one store's offer from reaching the next.
    for (const Case& c : cases) {
        AtStore s;
        s.Price(c.weapon, c.price, 90, 30);
        s.Store("WeaponStore", c.weapon);
        s.world.Step(2);
        EXPECT_EQ(s.line().text, c.line);
        EXPECT_TRUE(s.line().shown);
        EXPECT_EQ(s.buying->storeType, "weapon");
    }
}

TEST(BuyingInGame, UnlockingCostsTheExactPriceAndTurnsTheOfferToAmmunition) {
    AtStore s;
    s.Price("SMG", 500, 90, 60);
    s.Store("WeaponStore", "SMG");
    // One dollar short of 500, so the refusal has to name a difference of exactly $1 and leave the
    // 499 untouched.
    s.state().SetMoney(499);
    std::vector<std::string> refusals;
    ItemHooks::Of(*s.world.engine).showPurchaseRefused = [&](const std::string& why) {
        refusals.push_back(why);
    };
    s.world.Step(2);
    s.Buy();
    EXPECT_EQ(s.world.Played("Buzzer"), 1);
    EXPECT_EQ(refusals, std::vector<std::string>{"Not enough money: $1 more needed"});
    EXPECT_FALSE(s.Unlocked("SMG"));
    EXPECT_EQ(s.state().Money(), 499);

    s.state().SetMoney(500);
    // Read before the purchase, to show afterwards that unlocking added no rounds.
    const int ammo = s.weapons().Slot(s.weapons().WeaponIndex("SMG")).WeaponAmmo();
    s.Buy();
    EXPECT_TRUE(s.Unlocked("SMG"));
    EXPECT_EQ(s.state().Money(), 0);
    EXPECT_EQ(s.world.Stat("moneySpent"), 500);
    EXPECT_EQ(s.world.Played("Purchase"), 1);
    EXPECT_EQ(s.line().text, "SMG ammo: $90");
    // Buying unlocks but neither equips nor refills.
    EXPECT_EQ(s.state().ActiveWeapon(), 0);
    EXPECT_EQ(s.weapons().Slot(s.weapons().WeaponIndex("SMG")).WeaponAmmo(), ammo);

    // The same store now sells ammunition: 100 - 90 leaves 10, and the row's 60 rounds are added.
    s.state().SetMoney(100);
    s.Buy();
    EXPECT_EQ(s.weapons().Slot(s.weapons().WeaponIndex("SMG")).WeaponAmmo(), ammo + 60);
    EXPECT_EQ(s.state().Money(), 10);
}

TEST(BuyingInGame, AnAmmunitionStoreSellsForTheEquippedWeaponAtTheMultiple) {
    AtStore s;
    s.Price("Rifle", 800, 40, 20);
    // The row's ammunition price of 40 is doubled to 80, so 100 leaves 20; the row's 20 rounds
    // bring 5 to 25.
    s.buying->ammoStorePriceMultiple = 2;
    ItemWorld::Equip(*s.player, "Rifle", 5);
    s.Store("AmmoStore");
    s.world.Step(2);
    EXPECT_EQ(s.line().text, "Rifle ammo: $80");
    EXPECT_TRUE(s.line().shown);
    s.state().SetMoney(100);
    s.Buy();
    EXPECT_EQ(s.weapons().Slot(s.weapons().WeaponIndex("Rifle")).WeaponAmmo(), 25);
    EXPECT_EQ(s.state().Money(), 20);

    // Switching inside the area changes the offer at once; the Knife's is never shown.
    ItemWorld::Equip(*s.player, "Knife", 0);
    s.world.Step(2);
    // A prefix test: this test sets no price for the Knife, so the amount stays open. The text is
    // still built although the line is hidden.
    EXPECT_EQ(s.line().text.rfind("Knife ammo: $", 0), 0u);
    EXPECT_FALSE(s.line().shown);
}

TEST(BuyingInGame, LeavingTheAreaOrTheGameEndingHidesTheLine) {
    AtStore s;
    s.Store("WeaponStore", "Pistol");
    s.world.Step(2);
    EXPECT_TRUE(s.line().shown);
    s.player->transform().SetPosition({30.0f, 0.0f, 30.0f});
    s.world.Step(2);
    EXPECT_FALSE(s.line().shown);
    EXPECT_FALSE(s.buying->inWeaponStoreRadius);

    s.player->transform().SetPosition({10.0f, 0.0f, 10.0f});
    s.world.Step(2);
    EXPECT_TRUE(s.line().shown);
    // The player is still inside the area here, so only the end of the game can hide the line.
    s.world.manager->gameOver = true;
    s.world.Step();
    EXPECT_FALSE(s.line().shown);
}

TEST(WeaponStore, TheGoodsTurnADegreeAFrameAndSwellWithinTheirBounds) {
    ItemWorld world;
    GameObject& store = world.engine->CreateObject("Store");
    GameObject& goods = world.engine->CreateObject("WeaponModel");
    goods.SetParent(&store, false);
    WeaponStore& w = store.AddComponent<WeaponStore>();
    w.weaponModel = &goods;
    w.bounceGrowth = 0.1f;
    w.bounceSpeed = glm::vec3(0.6f);
    w.modelSpinSpeed = -30.0f;
    world.Step(10);  // ten frames, the first also starting it
    // Ten frames must give -10 degrees, one a frame. Read as degrees per second at 60 ticks a
    // second, -30 would give only -5.
    EXPECT_NEAR(goods.transform().localRotation.y, YawRotation(-10.0f).y, 1e-4f);
    EXPECT_EQ(store.transform().position().y, -1.0f);
    // Both start beyond the expected range, so the first sample replaces them. At 0.6 a second the
    // scale moves 0.01 a tick, and the tolerance of 0.011 allows a turning point one tick off the
    // bound.
    float lo = 10.0f, hi = 0.0f;
    for (int i = 0; i < 240; ++i) {
        world.Step();
        lo = std::min(lo, goods.transform().localScale.x);
        hi = std::max(hi, goods.transform().localScale.x);
    }
    EXPECT_NEAR(hi, 1.1f, 0.011f);
    EXPECT_NEAR(lo, 0.9f, 0.011f);
}

}  // namespace
}  // namespace quarrow::test
