/*
 * Runs the pause flow in a single-player game scene through input events, menu clicks and direct
 * GameManager calls, and checks the menu object, the stored bindings, the player's own binding
 * table, the scene and the session. Input is queued and shows its effect after a Step, while
 * PauseGame and ResumeGame act within the call. The last test builds bare engines instead, to see
 * which of two interfaces a touch setting shows.
 */
#include "player/GameManager.h"

#include <gtest/gtest.h>

#include "platform/settings/SettingsStore.h"
#include "player/ControlConfig.h"
#include "player/InterfaceSpecs.h"
#include "player/PauseMenu.h"
#include "player/PlayerMovement.h"
#include "player/PlayerWorld.h"

namespace quarrow {
namespace {

class GameManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.StartSinglePlayer();
        gm = world.engine->FindComponent<GameManager>();
        ASSERT_NE(gm, nullptr);
    }
    GameObject& Menu() { return *gm->pauseMenuGO.get(); }
    // One frame for the press and one for the release, so that a second call is a fresh press and
    // not a key still held.
    void Escape() {
        world.Key(Key::Escape, true);
        world.Step();
        world.Key(Key::Escape, false);
        world.Step();
    }
    test::PlayerWorld world;
    GameManager* gm = nullptr;
};

TEST_F(GameManagerTest, EscapeTogglesThePauseMenuInTheGameSceneOnly) {
    EXPECT_FALSE(Menu().activeSelf());
    Escape();
    EXPECT_TRUE(gm->paused);
    EXPECT_TRUE(Menu().activeSelf());
    const double before = world.engine->time().time;
    world.Step(10);  // the game goes on while paused
    EXPECT_GT(world.engine->time().time, before);
    Escape();
    EXPECT_FALSE(gm->paused);
    EXPECT_FALSE(Menu().activeSelf());

    world.input->PushGamepadAdded(0);  // a gamepad's Start does the same
    world.input->PushGamepadButton(0, GamepadButton::Start, true);
    world.Step(3);
    EXPECT_TRUE(gm->paused);

    world.engine->LoadScene(0);
    world.Step();
    // gm was found in the scene just left, so the test makes a manager of its own and does not
    // touch gm again.
    GameManager& inMenu = world.engine->CreateObject("GameManager").AddComponent<GameManager>();
    Escape();
    EXPECT_FALSE(inMenu.paused);  // Escape means nothing in the menu scene
}

TEST_F(GameManagerTest, ResumingStoresTheBindingsAndThePlayerTakesThem) {
    GameObject& player = world.SpawnPlayer();
    world.Step(2);
    gm->PauseGame();
    gm->controlConfig->controls.Set("upP1", "I");
    gm->ResumeGame();
    EXPECT_NE(world.engine->settings().GetString("controls").find("upP1 I "), std::string::npos);
    EXPECT_EQ(player.GetComponent<PlayerMovement>()->controls.Key("upP1"), "I");
    world.Key(Key::I, true);
    world.Step(2);
    EXPECT_NEAR(player.transform().yaw(), 0.0f, 0.01f);
    EXPECT_GT(world.StateOf(player).animationState(), 0);
}

TEST_F(GameManagerTest, TheMenuButtonsReachTheBindingsPanelAndBack) {
    gm->PauseGame();
    PauseMenu& face = *Menu().GetComponent<PauseMenu>();
    face.controlsButton.Click();
    EXPECT_TRUE(face.controlsShown());
    gm->controlConfig->backButton.Click();
    EXPECT_FALSE(face.controlsShown());
    face.controlsButton.Click();
    // Resuming with the bindings still shown sets up the case: the next pause has to bring the
    // menu's face back.
    gm->ResumeGame();
    gm->PauseGame();  // opens on the menu again, not on the bindings
    EXPECT_FALSE(face.controlsShown());
}

TEST_F(GameManagerTest, BackToTheMenuDropsTheLobbySettingsAndTheSession) {
    gm->PauseGame();
    Menu().GetComponent<PauseMenu>()->menuButton.Click();
    EXPECT_EQ(world.engine->activeSceneIndex(), 1);  // not under the button's own feet
    world.Step();
    EXPECT_EQ(world.engine->activeSceneIndex(), 0);
    EXPECT_EQ(IntersceneGlobal::Find(*world.engine), nullptr);
    EXPECT_FALSE(world.net->IsRunning());
}

TEST_F(GameManagerTest, OnlyTheTwoWebAddressesOpen) {
    std::vector<std::string> opened;
    // The recorder replaces the opener and holds opened by reference. It stays installed after the
    // test body, so nothing may open an address once the body has ended.
    UrlOpener::Of(*world.engine).open = [&](const std::string& url) { opened.push_back(url); };
    for (int i : {0, 1, 2, -1}) gm->OpenVelmoraWebsite(i);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], gm->websiteUrl);
    EXPECT_EQ(opened[1], gm->contactUrl);
    gm->ResetGame();  // does nothing
}

TEST(InterfaceSpecs, AComputerShowsTheComputerInterfaceAndTouchTheMobileOne) {
    for (bool touch : {false, true}) {
        Engine e;
        TouchInterface::Set(e, touch);
        GameObject& pc = e.CreateObject("pcUI");
        GameObject& mobile = e.CreateObject("mobileUI");
        InterfaceSpecs& specs = e.CreateObject("Specs").AddComponent<InterfaceSpecs>();
        // Touch is set before the component exists and both objects are wired before the first
        // Step, so its first frame finds all it needs.
        specs.pcUI = &pc;
        specs.mobileUI = &mobile;
        e.Step();
        EXPECT_EQ(specs.device, touch ? "mobile" : "computer");
        EXPECT_EQ(pc.activeSelf(), !touch);
        EXPECT_EQ(mobile.activeSelf(), touch);
    }
}

}  // namespace
}  // namespace quarrow
