// The weapons in the real game scene: quick play on a fixed map, with the real level, player,
// enemy and item templates, every weapon fired by the keys.
#include <gtest/gtest.h>

#include "items/ItemWorld.h"
#include "items/Shooting.h"
#include "match/InGameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "scenes/ItemTemplates.h"
#include "scenes/QuickPlay.h"
#include "scenes/Scenes.h"

namespace quarrow {
namespace {

TEST(QuickPlayItems, EveryWeaponFiresInTheGameScene) {
    Log::SetPrintEnabled(false);
    Random::Seed(11);
    Engine engine;
    InputState& input = InstallInput(engine);
    RegisterScenes(engine);         // the item templates among the rest
    RegisterItemTemplates(engine);  // a second registration changes nothing
    ASSERT_TRUE(StartQuickPlay(engine, {.map = 1}));
    engine.Step(5);
    // No waves: nothing here is about zombies, and they would come for the player.
    engine.FindWithTag("InGameManager")->GetComponent<InGameManager>()->startGameDelay = 1e6f;
    GameObject* player = engine.FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->GetComponents<Shooting>().size(), 1u);
    Shooting& w = *player->GetComponent<Shooting>();
    PlayerState& s = w.state();

    for (std::size_t i = 0; i < w.weaponManager.size(); ++i) {
        const std::string name = w.weaponManager[i].name;
        for (Weapons& e : w.weaponManager) e.unlocked = true;
        w.Slot(int(i)).SetWeaponAmmo(name == "Knife" ? 0 : 1);
        s.SetActiveWeapon(int(i));
        // A fresh tile for each placement: the items stay where they were put.
        player->transform().SetPosition({2.0f * float(i) - 11.0f, 0.0f, 0.0f});
        engine.Step();
        const int barricades = int(engine.FindAllWithTag("Barricade").size());
        const int sentries = int(engine.FindAllWithTag("Sentry").size());
        input.PushKey(Key::Space, true);
        engine.Step();
        input.PushKey(Key::Space, false);
        const int explosives = int(engine.FindAllWithTag("Explosive").size());
        engine.Step(3);
        EXPECT_EQ(w.Slot(int(i)).WeaponAmmo(), 0) << name;
        const bool explosive = name == "Grenade" || name == "Mine" || name == "Grenade Launcher" ||
                               name == "Rocket Launcher";
        if (explosive) {
            EXPECT_GE(explosives, 1) << name;
        }
        if (name == "Barricade") {
            EXPECT_EQ(int(engine.FindAllWithTag("Barricade").size()), barricades + 1);
        }
        if (name == "Sentry Gun") {
            EXPECT_EQ(int(engine.FindAllWithTag("Sentry").size()), sentries + 1);
        }
        engine.Step(90);  // let every wait end
    }
    Log::SetPrintEnabled(true);
}

}  // namespace
}  // namespace quarrow
