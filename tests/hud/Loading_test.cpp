// The game scene's loading screen: the "Loading" dots by ticks, the random tip and colours, the
// spinner's turns, and the screen going when play begins.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "hud/LoadingCanvas.h"
#include "hud/LoadingSymbol.h"
#include "match/InGameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "player/InterfaceSpecs.h"
#include "scenes/QuickPlay.h"
#include "scenes/Scenes.h"

namespace quarrow {
namespace {

class LoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetPrintEnabled(false);
        Random::Seed(3);
        RegisterScenes(engine);
        ASSERT_TRUE(StartQuickPlay(engine, {.map = 2, .time = TimeOfDay::Night}));
        manager = engine.FindWithTag("InGameManager")->GetComponent<InGameManager>();
        manager->startGameDelay = 30.0f;  // the screen stays up for as long as a test looks
        screen = manager->loadingScreen.get();
        ASSERT_NE(screen, nullptr);
        canvas = screen->GetComponent<LoadingCanvas>();
        symbol = screen->GetComponentInChildren<LoadingSymbol>();
        ASSERT_TRUE(canvas && symbol);
    }
    void TearDown() override { Log::SetPrintEnabled(true); }

    Engine engine;
    InGameManager* manager = nullptr;
    GameObject* screen = nullptr;
    LoadingCanvas* canvas = nullptr;
    LoadingSymbol* symbol = nullptr;
};

TEST_F(LoadingTest, TheDotsCountUpAfterADoublePauseAndStartOver) {
    const int pause = int(std::lround(canvas->animPause / Time::kFixedStep));
    // Runs of the same text, tick by tick.
    std::vector<std::pair<std::string, int>> runs;
    for (int tick = 0; tick < 12 * pause; ++tick) {
        engine.Step();
        if (runs.empty() || runs.back().first != canvas->loadingTMP.text)
            runs.emplace_back(canvas->loadingTMP.text, 0);
        ++runs.back().second;
    }
    ASSERT_GE(runs.size(), 8u);
    // "Loading" through the double pause and its own pause, then a pause for each text.
    EXPECT_EQ(runs[0].first, "Loading");
    EXPECT_NEAR(runs[0].second, 3 * pause, 1);
    const char* cycle[] = {"Loading.", "Loading..", "Loading...", "Loading"};
    for (std::size_t i = 1; i + 1 < runs.size(); ++i) {
        EXPECT_EQ(runs[i].first, cycle[(i - 1) % 4]) << "run " << i;
        EXPECT_EQ(runs[i].second, pause) << "run " << i;
    }
}

TEST_F(LoadingTest, ShowsTheMatchAndGoesWhenPlayBegins) {
    engine.Step();
    EXPECT_EQ(canvas->matchTMP.text, "Pathways  ·  Normal  ·  Night");
    manager->startGameDelay = 0.0f;
    engine.Step(2);
    EXPECT_TRUE(manager->beganGame);
    EXPECT_FALSE(screen->activeInHierarchy());
    EXPECT_FALSE(symbol->gameObject().activeInHierarchy());
}

TEST_F(LoadingTest, TheSpinnerTurnsByItsStepEveryInterval) {
    symbol->step = 30.0f;
    symbol->timeBetweenSteps = 0.09f;  // 5.4 ticks: the turn comes in the sixth
    symbol->TurnOn();
    const auto turned = [&] { return std::lround(symbol->angle()); };
    engine.Step(5);
    EXPECT_EQ(turned(), 0);
    engine.Step();
    EXPECT_EQ(turned(), 30);
    engine.Step(6 * 4);
    EXPECT_EQ(turned(), 150);
    symbol->gameObject().SetActive(false);
    symbol->TurnOn();
    EXPECT_EQ(turned(), 0);
    EXPECT_TRUE(symbol->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(symbol->currentTime, 0.09f);
}

// Every tip and every colour comes up: the random pick spans the whole of each list.
TEST(LoadingCanvas, PicksTheTipAndTheColoursFromTheWholeOfTheirLists) {
    Engine engine;
    GameObject& screen = engine.CreateObject("LoadingScreen");
    BuildLoadingScreen(screen);
    LoadingCanvas& canvas = *screen.GetComponent<LoadingCanvas>();
    std::set<std::string> tips;
    std::set<std::size_t> gradients;
    for (std::uint64_t seed = 1; seed <= 400; ++seed) {
        Random::Seed(seed);
        canvas.StopAllRoutines();
        canvas.Start();
        ASSERT_EQ(canvas.tipTMP.text.rfind("Tip: ", 0), 0u);
        tips.insert(canvas.tipTMP.text.substr(5));
        ASSERT_TRUE(canvas.loadingTMP.gradient.has_value());
        for (std::size_t i = 0; i < canvas.gradients.size(); ++i)
            if (canvas.gradients[i].top == canvas.loadingTMP.gradient->top &&
                canvas.gradients[i].bottom == canvas.loadingTMP.gradient->bottom)
                gradients.insert(i);
    }
    EXPECT_EQ(tips, std::set<std::string>(canvas.tips.begin(), canvas.tips.end()));
    EXPECT_EQ(gradients.size(), canvas.gradients.size());
}

// With the touch interface the tips come from their own list, which names no keys.
TEST(LoadingCanvas, TheTouchInterfaceTakesItsOwnTips) {
    Engine engine;
    TouchInterface::Set(engine, true);
    GameObject& screen = engine.CreateObject("LoadingScreen");
    BuildLoadingScreen(screen);
    LoadingCanvas& canvas = *screen.GetComponent<LoadingCanvas>();
    const std::set<std::string> touchTips(canvas.touchTips.begin(), canvas.touchTips.end());
    for (std::uint64_t seed = 1; seed <= 50; ++seed) {
        Random::Seed(seed);
        canvas.StopAllRoutines();
        canvas.Start();
        const std::string tip = canvas.tipTMP.text.substr(5);
        EXPECT_TRUE(touchTips.count(tip)) << tip;
    }
    for (const std::string& tip : canvas.touchTips) {
        EXPECT_EQ(tip.find("(C)"), std::string::npos) << tip;
        EXPECT_EQ(tip.find("B and V"), std::string::npos) << tip;
    }
}

}  // namespace
}  // namespace quarrow
