#include <gtest/gtest.h>

#include "items/BuyingInGame.h"
#include "items/ItemWorld.h"
#include "items/MobileUI.h"
#include "items/WeaponStore.h"
#include "platform/core/Log.h"
#include "platform/model/OffscreenRenders.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Screen.h"
#include "player/InterfaceSpecs.h"
#include "player/PlayerMovement.h"
#include "scenes/QuickPlay.h"
#include "scenes/Scenes.h"

namespace quarrow::test {
namespace {

constexpr std::int64_t kThumb = 7;  // a second finger beside the mouse's

// The touch interface on a game of one player; the controls are built before the player comes.
struct Touching {
    Touching() {
        TouchInterface::Set(*world.engine, true);
        ui = &BuildMobileUI(*world.engine);
        ui->gameObject().SetActive(true);
        world.Step();
    }
    GameObject& Join(glm::vec3 at = glm::vec3(0.0f)) {
        world.StartSinglePlayer();
        player = &world.SpawnPlayer(at);
        world.Step();
        return *player;
    }
    glm::vec2 Centre(const ui::RectLayout& r) const { return Rect(r).centre(); }
    ui::Rect Rect(const ui::RectLayout& r) const {
        const ui::Screen& s = ui::Screen::Of(*world.engine);
        return ui::Resolve(r, s.rect(), s.uiScale());
    }
    // The mouse standing in for a finger.
    void MouseDown(glm::vec2 p) {
        world.input->PushMouseMove(p);
        world.input->PushMouseButton(MouseButton::Left, true);
    }
    void MouseUp() { world.input->PushMouseButton(MouseButton::Left, false); }
    void Tap(glm::vec2 p) {
        world.input->PushFingerDown(kThumb, p);
        world.Step();
        world.input->PushFingerUp(kThumb, p);
        world.Step();
    }
    Shooting& weapons() { return ItemWorld::Weapons(*player); }
    PlayerState& state() { return ItemWorld::StateOf(*player); }
    std::string Shown() const {
        std::string out;
        for (const WeaponDisplay& d : ui->weaponDisplays)
            if (d.image.shown) out += (out.empty() ? "" : ",") + d.name;
        return out;
    }

    ItemWorld world;
    MobileUI* ui = nullptr;
    GameObject* player = nullptr;
};

TEST(MobileUI, StaysInertUntilWiredThenDrivesTheLocalPlayer) {
    Touching t;
    t.ui->RateOfFireAnimation();
    t.world.Step(3);
    EXPECT_FALSE(t.ui->hasRef);
    EXPECT_TRUE(t.ui->finishedRateOfFireAnim);
    EXPECT_FLOAT_EQ(t.ui->fillFraction(), 1.0f);
    EXPECT_TRUE(t.ui->weaponDisplays.empty());
    EXPECT_FALSE(t.ui->buyButtonShown);

    t.Join();
    ASSERT_TRUE(t.ui->hasRef);
    PlayerMovement& movement = *t.player->GetComponent<PlayerMovement>();
    EXPECT_EQ(movement.joystick, &t.ui->joystick);
    // A gamepad's stick still walks while no finger is on the touch stick.
    t.world.input->PushGamepadAdded(0);
    t.world.input->PushGamepadAxis(0, GamepadAxis::LeftX, 1.0f);
    t.world.Step();
    EXPECT_NEAR(movement.joystick->Horizontal(), 1.0f, 1e-4f);
    t.world.input->PushGamepadAxis(0, GamepadAxis::LeftX, 0.0f);
    t.world.Step();
    EXPECT_EQ(t.weapons().shootingMobile, &t.ui->shootingMobile);
    EXPECT_EQ(t.ui->weaponDisplays.size(), t.weapons().weaponManager.size());
    EXPECT_EQ(t.Shown(), "Pistol");
    // Every picture is rendered from its weapon's model.
    const auto& pending = OffscreenRenders::Of(*t.world.engine).pending();
    const auto pistol = std::find_if(pending.begin(), pending.end(), [](const auto& r) {
        return r.textureName == "weaponPicture:Pistol";
    });
    ASSERT_NE(pistol, pending.end());
    EXPECT_FALSE(pistol->boxes.empty());
}

TEST(MobileUI, TheSwitchButtonsStepThroughUnlockedWeaponsAndOnlyTheEquippedOneIsPictured) {
    Touching t;
    t.Join();
    for (const char* w : {"SMG", "Shotgun"})
        t.weapons().weaponManager[std::size_t(t.weapons().WeaponIndex(w))].unlocked = true;
    const glm::vec2 next = t.Centre(t.ui->landscape.nextWeapon);
    const glm::vec2 previous = t.Centre(t.ui->landscape.previousWeapon);
    t.Tap(next);
    EXPECT_EQ(t.Shown(), t.weapons().ActiveSlot().WeaponName());
    EXPECT_NE(t.Shown(), "Pistol");
    t.Tap(previous);
    EXPECT_EQ(t.Shown(), "Pistol");
    t.Tap(previous);  // wraps to the last unlocked one
    EXPECT_EQ(t.Shown(), t.weapons().ActiveSlot().WeaponName());
    EXPECT_NE(t.Shown(), "Pistol");
    t.Tap(next);
    ASSERT_EQ(t.Shown(), "Pistol");

    // A finger that lands beside the button and slides onto it, or lands on it and slides off
    // before lifting, switches nothing.
    const ui::Rect r = t.Rect(t.ui->landscape.nextWeapon);
    const glm::vec2 beside{r.min.x - 40.0f, r.centre().y};
    for (auto [from, to] : {std::pair{beside, next}, std::pair{next, beside}}) {
        t.world.input->PushFingerDown(kThumb, from);
        t.world.Step();
        t.world.input->PushFingerMove(kThumb, to);
        t.world.Step();
        t.world.input->PushFingerUp(kThumb, to);
        t.world.Step();
        EXPECT_EQ(t.Shown(), "Pistol");
    }
}

TEST(TouchJoystick, DeflectionIsTheOffsetOverTheRadiusWithinTheUnitCircle) {
    const ui::Rect base{{100.0f, 100.0f}, {300.0f, 300.0f}};  // centre (200, 200), radius 100
    struct Case {
        glm::vec2 finger;
        glm::vec2 deflection;
    };
    const Case cases[] = {
        {{200, 200}, {0, 0}},  {{250, 200}, {0.5f, 0}},           {{200, 100}, {0, 1}},
        {{200, 450}, {0, -1}}, {{500, 500}, {0.7071f, -0.7071f}}, {{140, 170}, {-0.6f, 0.3f}},
    };
    for (const Case& c : cases) {
        InputState in;
        TouchJoystick stick;
        in.PushFingerDown(1, {200, 200});
        in.BeginTick();
        ASSERT_TRUE(stick.TryGrab(in.touches().front(), base, 0.0f));
        in.PushFingerMove(1, c.finger);
        in.BeginTick();
        stick.Follow(in, base);
        EXPECT_NEAR(stick.Horizontal(), c.deflection.x, 1e-3f) << c.finger.x << "," << c.finger.y;
        EXPECT_NEAR(stick.Vertical(), c.deflection.y, 1e-3f) << c.finger.x << "," << c.finger.y;
        in.PushFingerUp(1, c.finger);
        in.BeginTick();
        stick.Follow(in, base);
        EXPECT_EQ(stick.deflection(), glm::vec2(0.0f));
        EXPECT_FALSE(stick.held());
    }
    // Only a finger on the base, or within the margin around it, takes the stick.
    InputState in;
    TouchJoystick stick;
    in.PushFingerDown(1, {340, 200});
    in.BeginTick();
    EXPECT_FALSE(stick.TryGrab(in.touches().front(), base, 30.0f));
    EXPECT_TRUE(stick.TryGrab(in.touches().front(), base, 50.0f));
}

TEST(MobileUI, TheMouseWalksWithTheStickWhileASecondFingerHoldsFire) {
    Touching t;
    t.Join({5.0f, 0.0f, 5.0f});
    ItemWorld::Equip(*t.player, "Pistol", 50);
    t.weapons().Slot(0).SetRateOfFire(2.0f);
    const ui::Rect stick = t.Rect(t.ui->landscape.joystick);
    t.MouseDown(stick.centre());
    t.world.Step();
    t.world.input->PushMouseMove({stick.max.x + 50.0f, stick.centre().y});  // full right
    t.world.input->PushFingerDown(kThumb, t.Centre(t.ui->landscape.fireButton));
    const float x0 = t.player->transform().position().x;
    std::vector<int> shots;
    std::vector<float> fill;
    for (int tick = 0; tick < 70; ++tick) {
        const int before = t.world.Played("Pistol");
        t.world.Step();
        if (t.world.Played("Pistol") > before) shots.push_back(tick);
        fill.push_back(t.ui->fillFraction());
    }
    EXPECT_NEAR(t.ui->joystick.Horizontal(), 1.0f, 1e-4f);
    EXPECT_GT(t.player->transform().position().x, x0 + 1.0f);
    ASSERT_EQ(shots.size(), 3u);  // at the rate of fire: every 0.5 s
    EXPECT_EQ(shots[1] - shots[0], 30);
    EXPECT_EQ(shots[2] - shots[1], 30);
    // The fill starts empty at each shot, is half way a quarter second later, full by the next.
    const auto at = [&](int tick) { return fill[std::size_t(tick)]; };
    EXPECT_LT(at(shots[0]), 0.1f);
    EXPECT_NEAR(at(shots[0] + 15), 0.5f, 0.05f);
    EXPECT_GT(at(shots[1] - 1), 0.95f);
    EXPECT_LT(at(shots[1]), 0.1f);

    t.world.input->PushFingerUp(kThumb, t.Centre(t.ui->landscape.fireButton));
    t.MouseUp();
    t.world.Step(2);
    EXPECT_FALSE(t.ui->shootingMobile.shootButtonDown);
    EXPECT_EQ(t.ui->joystick.deflection(), glm::vec2(0.0f));
    const int fired = t.world.Played("Pistol");
    t.world.Step(90);
    EXPECT_EQ(t.world.Played("Pistol"), fired);
}

// The mouse let go of the stick and pressed the fire button within one tick: the same finger id
// begins again elsewhere, and it is the fire button's now, not the stick's.
TEST(MobileUI, AFingerIdThatBeginsAgainIsANewTouch) {
    Touching t;
    t.Join();
    const ui::Rect stick = t.Rect(t.ui->landscape.joystick);
    t.MouseDown(stick.centre());
    t.world.Step();
    t.world.input->PushMouseMove({stick.max.x, stick.centre().y});
    t.world.Step();
    ASSERT_GT(t.ui->joystick.Horizontal(), 0.9f);
    t.MouseUp();
    t.MouseDown(t.Centre(t.ui->landscape.fireButton));
    t.world.Step();
    EXPECT_FALSE(t.ui->joystick.held());
    EXPECT_EQ(t.ui->joystick.deflection(), glm::vec2(0.0f));
    EXPECT_TRUE(t.ui->shootingMobile.shootButtonDown);
    t.MouseUp();
    t.world.Step(2);
    EXPECT_FALSE(t.ui->shootingMobile.shootButtonDown);
}

TEST(MobileUI, TheBuyButtonShowsOnlyAtAStoreAndBuysThere) {
    Touching t;
    t.Join({10.0f, 0.0f, 10.0f});
    const glm::vec2 buy = t.Centre(t.ui->landscape.buyButton);
    t.Tap(buy);  // no button here yet: nothing happens
    EXPECT_FALSE(t.ui->buyButtonShown);
    EXPECT_EQ(t.world.Played("Buzzer") + t.world.Played("Purchase"), 0);

    GameObject& store = t.world.engine->CreateObject("Store");
    store.tag = "WeaponStore";
    store.transform().localPosition = {10.0f, -1.0f, 10.0f};
    Collider::AddBox(store, 3.0f, 3.0f, /*trigger=*/true);
    store.AddComponent<WeaponStore>().weaponName = "SMG";
    t.state().SetMoney(5000);
    t.world.Step(2);
    EXPECT_TRUE(t.ui->buyButtonShown);
    t.Tap(buy);
    EXPECT_TRUE(t.weapons().weaponManager[std::size_t(t.weapons().WeaponIndex("SMG"))].unlocked);
    EXPECT_EQ(t.world.Played("Purchase"), 1);

    t.player->transform().SetPosition({30.0f, 0.0f, 30.0f});
    t.world.Step(3);
    EXPECT_FALSE(t.ui->buyButtonShown);
}

// The whole barricade round trip by touch: placed with the fire button, walked onto with the
// stick, taken back with the pick-up button that appears there.
TEST(MobileUI, AnOwnBarricadeComesBackWithThePickUpButton) {
    Touching t;
    t.Join({4.0f, 0.0f, -4.9f});  // the tile (4, -4) just ahead
    t.world.Step(5);
    ItemWorld::Equip(*t.player, "Barricade", 2);
    t.world.Step(5);
    t.Tap(t.Centre(t.ui->landscape.fireButton));
    t.world.Step(20);
    ASSERT_NE(t.world.engine->FindWithTag("Barricade"), nullptr);
    EXPECT_FALSE(t.ui->pickUpButtonShown);

    const ui::Rect stick = t.Rect(t.ui->landscape.joystick);
    t.MouseDown(stick.centre());
    t.world.Step();
    t.world.input->PushMouseMove({stick.centre().x, stick.min.y});  // full up: forward (+Z)
    t.world.Step(20);
    t.MouseUp();
    t.world.Step(2);
    ASSERT_TRUE(t.weapons().touchingBarricade);
    EXPECT_TRUE(t.ui->pickUpButtonShown);

    const int slot = t.weapons().WeaponIndex("Barricade");
    const int items = t.weapons().Slot(slot).WeaponAmmo();
    t.Tap(t.Centre(t.ui->landscape.pickUpButton));
    t.world.Step(5);
    EXPECT_EQ(t.weapons().Slot(slot).WeaponAmmo(), items + 1);
    EXPECT_EQ(t.world.engine->FindWithTag("Barricade"), nullptr);
    EXPECT_FALSE(t.ui->pickUpButtonShown);
}

// The real game scene: the controls are there in every game, shown and wired to the local player
// only with the touch interface.
TEST(MobileUI, TheGameSceneShowsTheControlsOnlyWithTheTouchInterface) {
    for (const bool touch : {true, false}) {
        Engine engine;
        Log::SetPrintEnabled(false);
        TouchInterface::Set(engine, touch);
        RegisterScenes(engine);
        ASSERT_TRUE(StartQuickPlay(engine, {.map = 1}));
        engine.Step(60);
        Log::SetPrintEnabled(true);
        const MobileUI* ui = engine.FindComponent<MobileUI>(true);
        ASSERT_NE(ui, nullptr);
        EXPECT_EQ(ui->gameObject().activeSelf(), touch);
        EXPECT_EQ(ui->hasRef, touch);
    }
}

}  // namespace
}  // namespace quarrow::test
