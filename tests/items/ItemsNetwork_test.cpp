// A host and a client over the in-memory network: every shot is simulated on every peer from
// its copy of the shooter; enemy health changes on the host, player health on the victim's
// owner, score on the shooter's owner.
#include <gtest/gtest.h>

#include "enemies/EnemyHealth.h"
#include "items/Barricade.h"
#include "items/ItemWorld.h"
#include "items/SentryGun.h"
#include "netmodel/Events.h"
#include "player/PlayerHealth.h"
#include "player/PlayerScore.h"

namespace quarrow::test {
namespace {

// Two worlds on one in-memory network: "ann" plays on the host and "cli" on the client. Each test
// acts on one peer and then steps both until the result has crossed over.
class TwoPeers : public ::testing::Test {
protected:
    void SetUp() override {
        // Each world enters only its own player's costume when it is built, so the other name is
        // added by hand on both sides.
        host.lobby->costumes["cli"] = 0;
        client.lobby->costumes["ann"] = 0;
        host.StartHost(network);
        host.LoadGameScene();
        ann = &host.SpawnPlayer({-6.0f, 0.0f, 0.0f});
        client.StartClient(network);
        // Calling Manager() here also refreshes the client's stored pointer once the scene has
        // arrived. The client spawns its own player only after it has the scene and ann's copy.
        ASSERT_TRUE(StepUntil([&] { return client.Manager() && Copy(client, "ann"); }));
        PlayerConnectedEvent hello;  // names the client, as the lobby does
        hello.username = "cli";
        hello.Send(*client.engine);
        cli = &client.SpawnPlayer({0.0f, 0.0f, 0.0f});
        ASSERT_TRUE(StepUntil([&] { return Copy(host, "cli") != nullptr; }));
        Step(10);
    }
    // Steps in lockstep, host first, so neither peer's clock runs ahead during a wait.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            host.Step();
            client.Step();
        }
    }
    // Gives up after 600 rounds, ten seconds of game time, so a condition that never holds fails
    // the test and does not hang it.
    bool StepUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 600 && !done(); ++i) Step();
        return done();
    }
    // Matches the username in the shared state, since SpawnPlayer sets the object's name on the
    // owner's peer only. Null until the copy and its state have arrived.
    static GameObject* Copy(ItemWorld& w, std::string_view username) {
        for (GameObject* p : w.engine->FindAllWithTag("Player"))
            if (auto* s = InGameManager::StateOf(p); s && s->username() == username) return p;
        return nullptr;
    }
    GameObject* EnemyOn(ItemWorld& w) { return w.engine->FindWithTag("Enemy"); }
    void ClientFires(std::string_view weapon) {
        ItemWorld::Equip(*cli, weapon, 5);
        // Gives the newly equipped weapon time to reach the host, whose copy of the shooter has to
        // fire the same weapon.
        Step(5);
        client.Hold(Key::Space, true);
        // Only the client steps while the key is down, so the press lasts one tick; the 20 rounds
        // after it carry the shot and its results across.
        client.Step();
        client.Hold(Key::Space, false);
        Step(20);
    }

    // Declared before the worlds, because their set-up uses it and members are destroyed in
    // reverse order.
    std::shared_ptr<MemoryNetwork> network = MemoryNetwork::Create(3);
    ItemWorld host{"ann", Difficulty::Normal, false};
    ItemWorld client{"cli", Difficulty::Normal, false};
    GameObject* ann = nullptr;
    GameObject* cli = nullptr;
};

TEST_F(TwoPeers, AClientsKillLandsOnTheHostAndIsBookedOnTheClient) {
    const float damage =
        ItemWorld::Weapons(*cli).Slot(ItemWorld::Weapons(*cli).WeaponIndex("Rifle")).WeaponDamage();
    // Health equal to one rifle hit, so a single shot kills.
    host.SpawnEnemy({0.0f, 0.0f, 5.0f}, {damage, true, 30, 40});
    ASSERT_TRUE(StepUntil([&] { return EnemyOn(client) != nullptr; }));
    EnemyHealth& copy = *EnemyOn(client)->GetComponent<EnemyHealth>();
    copy.isMegaZombie = true;  // the template's values, as the host's
    copy.scoreValue = 30;
    copy.moneyValue = 40;
    ClientFires("Rifle");

    EXPECT_LE(EnemyOn(host)->GetComponent<EnemyHealth>()->Health(), 0.0f);
    PlayerState& mine = ItemWorld::StateOf(*cli);
    EXPECT_EQ(mine.Money(), 40);
    // The enemy's 30 points count double on Normal, while its 40 money is paid as it stands.
    EXPECT_EQ(mine.Score(), 60);
    EXPECT_EQ(ItemWorld::StateOf(*Copy(host, "cli")).Score(), 60);  // replicated, not booked
    EXPECT_EQ(client.Stat("RifleKills"), 1);
    EXPECT_EQ(host.Stat("RifleKills"), 0);
    EXPECT_EQ(client.Stat("totalMegaKills"), 1);  // every peer that saw the kill
    EXPECT_EQ(host.Stat("totalMegaKills"), 1);
    EXPECT_EQ(ItemWorld::StateOf(*ann).Money(), 0);
}

TEST_F(TwoPeers, AFriendlyRayHurtsThroughTheVictimsOwnPeerOnly) {
    // Two units straight ahead of the client's player, who faces +Z from the origin.
    ann->transform().SetPosition({0.0f, 0.0f, 2.0f});
    Step(10);
    ClientFires("Rifle");
    Shooting& w = ItemWorld::Weapons(*cli);
    // Both peers simulate the ray, but the reduced damage may come off only once; a second
    // deduction would leave less than this on both.
    const float expected =
        100.0f - w.Slot(w.WeaponIndex("Rifle")).WeaponDamage() / w.friendlyFireReduction;
    EXPECT_FLOAT_EQ(ItemWorld::StateOf(*ann).PlayerHealth(), expected);
    EXPECT_FLOAT_EQ(ItemWorld::StateOf(*Copy(client, "ann")).PlayerHealth(), expected);
}

// The victim's copy on the shooter's peer answers from its own view: the kill is booked there.
TEST_F(TwoPeers, AFriendlyKillOfAPlayerOnAnotherPeerIsCreditedToTheShooter) {
    ann->transform().SetPosition({0.0f, 0.0f, 2.0f});
    ann->GetComponent<PlayerHealth>()->initialHealingCurrentTime = 60.0f;  // no healing meanwhile
    // One point of health left, so that even the reduced friendly damage kills.
    ItemWorld::StateOf(*ann).SetPlayerHealth(1.0f);
    Step(10);
    ASSERT_FLOAT_EQ(ItemWorld::StateOf(*Copy(client, "ann")).PlayerHealth(), 1.0f);
    ClientFires("Rifle");

    PlayerState& mine = ItemWorld::StateOf(*cli);
    const int value = cli->GetComponent<PlayerScore>()->playerScoreValue;
    ASSERT_GT(value, 0);
    EXPECT_EQ(mine.Score(), value * 2);  // Normal
    EXPECT_EQ(mine.NumKills(), 1);
    EXPECT_EQ(mine.Money(), 0);
    EXPECT_EQ(client.Stat("RifleKills"), 1);
    EXPECT_EQ(host.Stat("RifleKills"), 0);
    EXPECT_EQ(client.Stat("teamkills"), 1);  // every peer that simulated the shot
    EXPECT_EQ(host.Stat("teamkills"), 1);
    // Either state will do, as the 20 rounds after the shot may end while the player is still
    // dying.
    EXPECT_TRUE(ItemWorld::StateOf(*ann).IsDying() || ItemWorld::StateOf(*ann).IsDead());
}

TEST_F(TwoPeers, AClientPlacesABarricadeThroughTheHostAndPicksItUpAgain) {
    cli->transform().SetPosition({4.0f, 0.0f, -4.9f});  // the tile (4, -4) just ahead
    Step(5);
    ClientFires("Barricade");
    GameObject* onHost = host.engine->FindWithTag("Barricade");
    ASSERT_NE(onHost, nullptr);
    // The host made the object, yet its name carries the client who placed it.
    EXPECT_EQ(onHost->name, "Barricade cli");
    EXPECT_EQ(onHost->transform().position(), glm::vec3(4.0f, -1.0f, -4.0f));
    ASSERT_TRUE(StepUntil([&] { return client.engine->FindWithTag("Barricade") != nullptr; }));
    Shooting& w = ItemWorld::Weapons(*cli);
    // Placing used one of the five that ClientFires handed out; picking it up again must bring the
    // count back to 5.
    EXPECT_EQ(w.Slot(w.WeaponIndex("Barricade")).WeaponAmmo(), 4);

    client.Hold(Key::W, true);  // walks up against it
    Step(20);
    // The pick-up key acts on the barricade being touched, so contact has to be certain before C
    // is pressed.
    ASSERT_TRUE(w.touchingBarricade);
    client.Hold(Key::C, true);
    client.Step();
    client.Hold(Key::C, false);
    client.Hold(Key::W, false);
    Step(20);
    EXPECT_EQ(host.engine->FindWithTag("Barricade"), nullptr);
    EXPECT_EQ(client.engine->FindWithTag("Barricade"), nullptr);
    EXPECT_EQ(w.Slot(w.WeaponIndex("Barricade")).WeaponAmmo(), 5);
    EXPECT_FALSE(w.touchingBarricade);
    // The host's record of occupied places must be cleared along with the object, or the tile
    // would still count as taken.
    EXPECT_FALSE(host.manager->LocationContainsItem({4.0f, -1.0f, -4.0f}));
}

TEST_F(TwoPeers, OnlyTheHostsSentryGunDoesDamage) {
    GameObject* gun = host.net->Instantiate("Sentry_Gun", {10.0f, -1.0f, 10.0f});
    ASSERT_NE(gun, nullptr);
    // Far more health than three seconds of fire can remove, so the gun keeps its target
    // throughout.
    GameObject& enemy = host.SpawnEnemy({12.0f, 0.0f, 10.0f}, {100000.0f});
    ASSERT_TRUE(StepUntil([&] { return client.engine->FindWithTag("Sentry") && EnemyOn(client); }));
    // A shot plays one of three sounds, so only their sum counts the shots.
    const auto shots = [](ItemWorld& w) {
        return w.Played("Sentry0") + w.Played("Sentry1") + w.Played("Sentry2");
    };
    // The gun may already have fired while the copies were arriving, so counts and health are
    // taken as differences from here.
    const int hostBefore = shots(host), clientBefore = shots(client);
    const float before = enemy.GetComponent<EnemyHealth>()->Health();
    Step(180);
    const int hostShots = shots(host) - hostBefore;
    EXPECT_GT(hostShots, 3);
    EXPECT_GT(shots(client) - clientBefore, 3);  // the client's copy aims and fires too
    // The loss must equal the host's shots times the damage; if the client's shots counted too,
    // the health would be lower.
    EXPECT_FLOAT_EQ(enemy.GetComponent<EnemyHealth>()->Health(),
                    before - float(hostShots) * gun->GetComponent<SentryGun>()->damage);
}

}  // namespace
}  // namespace quarrow::test
