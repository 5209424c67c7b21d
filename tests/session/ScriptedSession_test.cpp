// Command-line play through the session menu, over the in-memory network: a scripted host and
// a scripted player reach the game with the settings asked for and leave after it; a locked
// setting, a session that is not listed, a full session and the host leaving each end the run
// with their reason.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/Log.h"
#include "session/ScriptedSession.h"
#include "session/SessionWorld.h"

namespace quarrow::test {
namespace {

using Mode = ScriptedSessionOptions::Mode;

class Scripted : public ::testing::Test {
protected:
    // A command-line session on p; its game counts as over once over[&p] is set.
    ScriptedSession& Script(Player& p, Mode mode, int startWhen = 1, bool openLobby = true) {
        ScriptedSessionOptions o;
        o.mode = mode;
        o.name = "Friday";
        o.startWhen = startWhen;
        o.map = 0;
        o.difficulty = 2;  // Hard: locked on a fresh profile
        o.openLobby = openLobby;
        o.patience = 0.5;
        o.settle = 0.3;  // the lobby's last values reach every player before the launch
        o.farewell = 0.0;
        scripts_.push_back(
            std::make_unique<ScriptedSession>(*p.engine, o, [this, &p] { return over_[&p]; }));
        return *scripts_.back();
    }
    // Steps until done (or a wall-clock limit: the scripts' waits are in seconds).
    bool Until(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < end) {
            world.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    bool RunOut(ScriptedSession& s) {
        return Until([&] { return s.finished(); });
    }

    SessionWorld world;
    std::map<Player*, bool> over_;
    std::vector<std::unique_ptr<ScriptedSession>> scripts_;
};

TEST_F(Scripted, AHostAndAPlayerReachTheGameWithTheSettingsAskedForAndLeaveAfterIt) {
    Player& host = world.Add("Ann");
    Player& bob = world.Add("Bob");
    ScriptedSession& hosting = Script(host, Mode::Host, 2);
    world.Step(5);
    ScriptedSession& joining = Script(bob, Mode::Join);
    ASSERT_TRUE(Until([&] { return host.scene() == "GameScene" && bob.scene() == "GameScene"; }));
    for (Player* p : {&host, &bob}) {
        ASSERT_NE(p->global(), nullptr);
        EXPECT_EQ(p->global()->difficulty, Difficulty::Hard);
        EXPECT_EQ(p->global()->numPlayers, 2);
    }
    world.Step(30);
    EXPECT_FALSE(hosting.finished());
    over_[&bob] = true;
    ASSERT_TRUE(RunOut(joining));
    EXPECT_EQ(joining.exitCode(), ScriptedSession::kOk);
    EXPECT_FALSE(bob.net->IsRunning());
    over_[&host] = true;
    ASSERT_TRUE(RunOut(hosting));
    EXPECT_EQ(hosting.exitCode(), ScriptedSession::kOk);
    EXPECT_FALSE(host.net->IsRunning());
}

TEST_F(Scripted, ALockedSettingEndsTheHostsRunWithItsReason) {
    Player& host = world.Add("Ann");
    LogCapture log;
    ScriptedSession& hosting = Script(host, Mode::Host, 1, /*openLobby=*/false);
    ASSERT_TRUE(RunOut(hosting));
    EXPECT_EQ(hosting.exitCode(), ScriptedSession::kLocked);
    EXPECT_TRUE(log.Contains(
        "Command-line session ended: the lobby cannot start: Hard: 10,000 total score"));
    EXPECT_FALSE(host.net->IsRunning());
}

TEST_F(Scripted, ASessionThatIsNotListedEndsTheJoin) {
    Player& bob = world.Add("Bob");
    LogCapture log;
    ScriptedSession& joining = Script(bob, Mode::Join);
    ASSERT_TRUE(RunOut(joining));
    EXPECT_EQ(joining.exitCode(), ScriptedSession::kFailed);
    EXPECT_TRUE(log.ContainsSubstring("no session called \"Friday\" is listed"));
}

TEST_F(Scripted, AFullSessionRefusesTheJoinWithItsReason) {
    Player& host = world.Add("Ann");
    world.Host(host, "Friday");
    for (const char* name : {"Bob", "Cy", "Di"}) world.Join(world.Add(name), "Friday");
    Player& ed = world.Add("Ed");
    LogCapture log;
    ScriptedSession& joining = Script(ed, Mode::Join);
    ASSERT_TRUE(RunOut(joining));
    EXPECT_EQ(joining.exitCode(), ScriptedSession::kFailed);
    EXPECT_TRUE(log.ContainsSubstring("could not join \"Friday\": The session is full"));
    EXPECT_EQ(host.Roster().size(), 4u);
}

TEST_F(Scripted, TheHostLeavingEndsAPlayersRunWithItsReason) {
    Player& host = world.Add("Ann");
    Player& bob = world.Add("Bob");
    world.Host(host, "Friday");
    ScriptedSession& joining = Script(bob, Mode::Join);
    ASSERT_TRUE(Until([&] { return host.Roster().size() == 2; }));
    LogCapture log;
    host.menu()->ShutdownNetwork();
    ASSERT_TRUE(RunOut(joining));
    EXPECT_EQ(joining.exitCode(), ScriptedSession::kHostLeft);
    EXPECT_TRUE(log.Contains("Command-line session ended: The host left the game"));
}

TEST_F(Scripted, TheListIsPrintedOnceTheRelayHasSentIt) {
    Player& host = world.Add("Ann");
    world.Host(host, "Friday");
    Player& viewer = world.Add("Viewer");
    ScriptedSession& listing = Script(viewer, Mode::ListSessions);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(RunOut(listing));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Friday\t1/4\tlobby\n");
    EXPECT_EQ(listing.exitCode(), ScriptedSession::kOk);
}

}  // namespace
}  // namespace quarrow::test
