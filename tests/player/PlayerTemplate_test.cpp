/*
 * Checks that the registered Player template yields a complete character: its components, child
 * objects, costume parts and animation clips. Each test spawns through PlayerWorld or asks its
 * engine for catalogue data, then compares the result with CostumeNames, the list that fixes both
 * the names and the order of the costumes.
 */
#include "scenes/PlayerTemplate.h"

#include <gtest/gtest.h>

#include "netmodel/PrefabCatalog.h"
#include "platform/core/Animator.h"
#include "platform/model/BlockyModel.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "player/CostumeNames.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerMovement.h"
#include "player/PlayerWeapons.h"
#include "player/PlayerWorld.h"
#include "scenes/Showroom.h"

namespace quarrow {
namespace {

TEST(PlayerTemplate, BuildsTheCharacterWithEveryCostumeInCatalogueOrder) {
    test::PlayerWorld w;
    EXPECT_EQ(PrefabCatalog::TemplateName(PrefabCatalog::Player), "Player");
    // Order matters here as well as content, since costumes are picked by index: a swapped pair
    // would dress players in the wrong one.
    EXPECT_EQ(CostumeCatalogueNames(*w.engine), CostumeNames());
    w.StartSinglePlayer();
    GameObject& p = w.SpawnPlayer();
    EXPECT_EQ(p.tag, "Player");
    EXPECT_NE(p.GetComponent<Rigidbody>(), nullptr);
    ASSERT_NE(p.GetComponent<Collider>(), nullptr);
    EXPECT_EQ(p.GetComponent<Collider>()->shape, Collider::Shape::Circle);
    EXPECT_NE(p.GetComponent<PlayerWeapons>(), nullptr);  // the stand-in loadout
    for (const char* child : {"WeaponHolder", "Flashlight", "OverheadLight", "AimLine"})
        EXPECT_NE(p.FindChild(child), nullptr) << child;

    const auto& sets = p.GetComponent<PlayerCharacter>()->costumes;
    // Fatal on a mismatch, because the loop below uses the same index for both lists.
    ASSERT_EQ(sets.size(), 19u);
    for (std::size_t i = 0; i < sets.size(); ++i) {
        EXPECT_EQ(sets[i].name, CostumeNames()[i]);
        for (const ObjectRef* part : {&sets[i].head, &sets[i].torso, &sets[i].rightArm,
                                      &sets[i].leftArm, &sets[i].rightLeg, &sets[i].leftLeg}) {
            // An empty reference has to end the test here, as the next line dereferences it.
            ASSERT_TRUE(part->get()) << sets[i].name;
            EXPECT_NE((*part)->GetComponent<BlockyModel>(), nullptr);
        }
    }
}

TEST(PlayerTemplate, HasAClipForEveryAnimationState) {
    test::PlayerWorld w;
    w.StartSinglePlayer();
    const Animator& a = *w.SpawnPlayer().GetComponent<Animator>();
    for (const char* weapon :
         {"Pistol", "SMG", "Shotgun", "Rifle", "Grenade Launcher", "LMG", "Rocket Launcher",
          "Knife", "Grenade", "Mine", "Sentry Gun", "Barricade"}) {
        // The clip names come from the same functions the movement code offers, so a renamed state
        // without a matching clip fails here.
        EXPECT_TRUE(a.HasClip(PlayerMovement::WalkingState(weapon))) << weapon;
        EXPECT_TRUE(a.HasClip(PlayerMovement::IdleState(weapon))) << weapon;
    }
    EXPECT_TRUE(a.HasClip("KnifeAttack"));
    EXPECT_TRUE(a.HasClip("PlayerDeath"));
    // An unknown weapon gives an empty state name rather than a made-up one.
    EXPECT_EQ(PlayerMovement::WalkingState("Banana"), "");
}

TEST(PlayerTemplate, EveryCostumeIsInTheShowroom) {
    test::PlayerWorld w;
    std::vector<std::string> shown;
    // The check runs one way only: the showroom may hold other models besides the costumes.
    for (const ShowroomEntry& e : ShowroomModels(*w.engine)) shown.push_back(e.name);
    for (const std::string& name : CostumeNames())
        EXPECT_NE(std::find(shown.begin(), shown.end(), name), shown.end()) << name;
}

}  // namespace
}  // namespace quarrow
