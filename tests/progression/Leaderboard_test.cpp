// The leaderboard client against the real service program, on both storage engines, and
// against a stand-in server where only a broken one will do.
#include "progression/Leaderboard.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <thread>

#include "LeaderboardClientSupport.h"
#include "leaderboard/BoardText.h"
#include "leaderboard/Token.h"
#include "platform/core/Log.h"
#include "progression/LeaderboardProtocol.h"

namespace quarrow {
namespace {

using leaderboard::FindStat;
using test::DbEngine;
using test::Device;

// The paths of the requests the service logged, in the order they finished.
std::vector<std::string> LoggedPaths(const std::string& log) {
    // Starting at the space before POST, six characters lead to the slash, and the path runs to
    // the next space, where the status follows. The search then goes on from there.
    std::vector<std::string> paths;
    std::size_t at = 0;
    while ((at = log.find(" POST /", at)) != std::string::npos) {
        const std::size_t from = at + 6;
        at = log.find(' ', from);
        paths.push_back(log.substr(from, at - from));
    }
    return paths;
}

// Runs each test on a fresh database for the given engine, with the real service in front of it.
// Tests look at the result from both ends: the Device shows what the client kept, and store_ shows
// what the service wrote. The members are destroyed in reverse order, so the service ends before
// its database goes.
class LeaderboardClient : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override {
        REQUIRE_ENGINE(GetParam());
        db_ = std::make_unique<test::ScratchDatabase>(GetParam());
        store_ = db_->Open();
        service_ = std::make_unique<test::ServiceProcess>(db_->address());
        ASSERT_TRUE(service_->running());
    }

    std::unique_ptr<test::ScratchDatabase> db_;
    std::unique_ptr<leaderboard::Storage> store_;  // the service's database, read directly
    std::unique_ptr<test::ServiceProcess> service_;
};

TEST_P(LeaderboardClient, AFirstStartTakesTheNextIdentityRegistersAndUploads) {
    // A highest identity of 41 makes the expected answer 42, which a mere count of entries could
    // not produce.
    ASSERT_TRUE(store_->AddEntry(41, "Old", leaderboard::HashToken("x")));
    Device d;
    d.settings().SetString("username", "Alice");
    d.settings().SetInt("highestScore", 1500);
    d.settings().SetInt("totalKills", 77);
    d.settings().SetInt("Sgt. KrattonKills", 5);
    // Capturing must begin before the screen opens, since OpenMenu already steps the engine twice.
    LogCapture log;
    d.OpenMenu(service_->url());
    ASSERT_TRUE(d.Settle());

    EXPECT_EQ(d.settings().GetInt("ID"), 42);
    EXPECT_TRUE(log.Contains("User ID: 42"));
    EXPECT_EQ(d.settings().GetString("leaderboardToken").size(), 32u);
    // Read from the database rather than from the screen, so this proves that the upload was
    // stored and not just sent.
    const auto entry = store_->Snapshot(42);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "Alice");
    EXPECT_EQ(entry->device, "Linux");
    EXPECT_EQ(entry->stats[*FindStat("Highscore")], 1500);
    EXPECT_EQ(entry->stats[*FindStat("TotalKills")], 77);
    EXPECT_EQ(entry->stats[*FindStat("SgtKratton")], 5);

    // Old was registered without statistics and so ranks with 0.
    const leaderboard::RankedRow rows[] = {{"Alice", 1500}, {"Old", 0}};
    EXPECT_EQ(d.board().scoresTMP, leaderboard::RankingText(rows));
    EXPECT_EQ(d.board().myScoreTMP,
              leaderboard::OwnLineText(leaderboard::OwnRank{1, "Alice", 1500}));
    EXPECT_FALSE(d.board().loadingSymbolShown);

    // GetID, AddScore, then the ranking and the upload together, then ranking and own line.
    auto paths = LoggedPaths(service_->Log());
    ASSERT_EQ(paths.size(), 6u) << service_->Log();
    EXPECT_EQ(paths[0], "/Quarrow/GetID.php");
    EXPECT_EQ(paths[1], "/Quarrow/AddScore.php");
    const auto upload = std::find(paths.begin(), paths.end(), "/Quarrow/UpdateScore.php");
    const auto own = std::find(paths.begin(), paths.end(), "/Quarrow/RetrieveMyAttribute.php");
    // The first two requests run one after the other, so their places are fixed. The first ranking
    // and the upload overlap and may finish either way round; what has to hold is that the own
    // line is asked for after the upload, or it would show the old score.
    EXPECT_LT(upload, own);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/Quarrow/RetrieveAttribute.php"), 2);
}

TEST_P(LeaderboardClient, ABanRenamesThePlayerAndUploadsTheNewName) {
    Device d;
    d.settings().SetString("username", "Alice");
    d.settings().SetInt("highestScore", 900);
    d.OpenMenu(service_->url());
    ASSERT_TRUE(d.Settle());
    const int id = d.settings().GetInt("ID");
    // The ban command below names identity 1, so any other number must stop the test here.
    ASSERT_EQ(id, 1);

    // Not banned: a later start uploads and checks, and nothing changes.
    d.CloseMenu();
    // A changed score proves that a later start uploads again under the identity it already has.
    d.settings().SetInt("highestScore", 950);
    d.OpenMenu(service_->url());
    ASSERT_TRUE(d.Settle());
    EXPECT_EQ(d.settings().GetString("username"), "Alice");
    EXPECT_EQ(store_->Snapshot(id)->stats[*FindStat("Highscore")], 950);

    // The ban is written to the database by a separate command while the service keeps running, so
    // the service has to notice it without a restart.
    ASSERT_EQ(test::RunLeaderboardCommand({"--database", db_->address(), "ban", "1"}).exitCode, 0);
    d.CloseMenu();
    d.OpenMenu(service_->url());
    ASSERT_TRUE(d.Settle());
    // The check, the renaming and the second upload all belong to the chain Settle waits for, so
    // the new name is in the settings, in the database and on the screen at once.
    EXPECT_EQ(d.settings().GetString("username"), "Banned Kratman");
    EXPECT_EQ(store_->Snapshot(id)->name, "Banned Kratman");
    EXPECT_NE(d.board().scoresTMP.find("Banned Kratman"), std::string::npos) << d.board().scoresTMP;
    // A ban changes the name only; the player keeps the same entry.
    EXPECT_EQ(d.settings().GetInt("ID"), id);
}

TEST_P(LeaderboardClient, TwoClientsAllocatingAtOnceEndWithDistinctIdentities) {
    Device a, b;
    a.settings().SetString("username", "Ann");
    b.settings().SetString("username", "Bob");
    a.OpenMenu(service_->url());
    b.OpenMenu(service_->url());
    // Both ask for an identity before either registers one, so both draw the same number.
    const auto done = [&] {
        return a.board().requestsInFlight() + b.board().requestsInFlight() == 0;
    };
    // Both engines step in turn so that neither client finishes before the other begins. The limit
    // is 400 rounds of 20 ms, about 8 seconds plus the time of the steps.
    for (int i = 0; i < 400 && !done(); ++i) {
        a.engine.Step();
        b.engine.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(done());
    const int ida = a.settings().GetInt("ID"), idb = b.settings().GetInt("ID");
    EXPECT_NE(ida, idb);
    // Either client may win the first number, so the pair is compared as a set.
    EXPECT_EQ(std::set<int>({ida, idb}), std::set<int>({1, 2}));
    EXPECT_EQ(store_->Snapshot(ida)->name, "Ann");
    EXPECT_EQ(store_->Snapshot(idb)->name, "Bob");
    // The conflict status shows that the clash really took place; without it the test could pass
    // with the clients simply taking turns.
    EXPECT_NE(service_->Log().find("POST /Quarrow/AddScore.php 409"), std::string::npos);
    // The refused registration left no row behind.
    EXPECT_EQ(store_->EntryCount(), 2);
}

// A crowd of first starts, all behind one address, all reading the same highest identity: each
// clash makes its client draw again from a wider range, until every one has its own.
TEST(LeaderboardCrowd, TwoHundredFirstStartsAtOnceAllEndWithDistinctIdentities) {
    test::ScratchDatabase db(DbEngine::Sqlite);
    // All clients share one address, so both limits per address are raised well above the 200
    // clients; otherwise the service could turn some of them away.
    test::ServiceProcess service(db.address(), {"--quiet", "--registrations-per-address", "1000",
                                                "--connections-per-address", "1000"});
    ASSERT_TRUE(service.running());
    constexpr int kClients = 200;
    std::vector<std::unique_ptr<Device>> devices;
    for (int i = 0; i < kClients; ++i) {
        devices.push_back(std::make_unique<Device>());
        devices.back()->settings().SetString("username", "P" + std::to_string(i));
    }
    // Every screen is opened before the engines are pumped together, which lets the first requests
    // overlap.
    for (auto& d : devices) d->OpenMenu(service.url());
    std::vector<Engine*> engines;
    for (auto& d : devices) engines.push_back(&d->engine);
    const bool settled = test::PumpUntil(
        engines,
        [&] {
            return std::all_of(devices.begin(), devices.end(),
                               [](const auto& d) { return d->board().requestsInFlight() == 0; });
        },
        std::chrono::seconds(240));
    ASSERT_TRUE(settled);
    std::set<int> ids;
    for (auto& d : devices) {
        EXPECT_EQ(d->settings().GetString("leaderboardToken").size(), 32u);
        ids.insert(d->settings().GetInt("ID"));
    }
    // A set drops duplicates, so 200 members mean 200 different identities. The next check rules
    // out 0, the value read when none was stored.
    EXPECT_EQ(ids.size(), std::size_t(kClients));
    EXPECT_EQ(ids.count(0), 0u);
    EXPECT_EQ(db.Open()->EntryCount(), kClients);
}

TEST_P(LeaderboardClient, WithoutAUsernameOrWithOneTheBoardRefusesNothingIsSent) {
    // The three cases are no name at all, a name with a letter outside ASCII, and one of 25
    // letters.
    for (const std::string name : {"", "Zo\xC3\xAB", "abcdefghijklmnopqrstuvwxy"}) {
        SCOPED_TRACE(name);
        Device d;
        if (!name.empty()) d.settings().SetString("username", name);
        // An identity and a token are present, so the name alone is what holds the requests back.
        d.settings().SetInt("ID", 3);
        d.settings().SetString("leaderboardToken", std::string(32, 'a'));
        LogCapture log;
        auto& board = d.OpenMenu(service_->url());
        board.RetrieveAttribute("TotalKills");
        EXPECT_EQ(board.requestsInFlight(), 0u);
        d.engine.Step(5);
        EXPECT_TRUE(LoggedPaths(service_->Log()).empty());
        // The choice of category is remembered even though nothing is sent for it.
        EXPECT_EQ(board.activeAttribute, "TotalKills");
        // A missing name is passed over silently; only a name that is present but refused is
        // logged.
        EXPECT_EQ(log.ContainsSubstring("the board refuses the player name"), !name.empty());
    }
}

TEST_P(LeaderboardClient, ChoosingACategoryFetchesItsRankingAndOwnLine) {
    Device d;
    d.settings().SetString("username", "Alice");
    d.settings().SetInt("totalKills", 12345);
    auto& board = d.OpenMenu(service_->url());
    ASSERT_TRUE(d.Settle());
    LogCapture log;
    board.RetrieveAttribute("TotalKills");
    board.SetSubtitle("Zombie Kills");
    board.subheaderButtons = {"Highscore", "Kills", "Rounds"};
    board.SetActiveDisplayInt(1);
    // The engine has not stepped since the request was made, so the symbol must be showing
    // already.
    EXPECT_TRUE(board.loadingSymbolShown);
    ASSERT_TRUE(d.Settle());
    EXPECT_TRUE(log.Contains("variable: TotalKills. numDisplayed: 10"));
    EXPECT_EQ(board.subtitleTMP, "Zombie Kills:");
    // Index 1 was chosen, so only the second button is marked.
    EXPECT_EQ(board.subheaderGradients, (std::vector<int>{0, 1, 0}));
    EXPECT_NE(board.scoresTMP.find("12,345"), std::string::npos);
    EXPECT_TRUE(board.myScoreTMP.starts_with("1. Alice"));
    EXPECT_FALSE(board.loadingSymbolShown);

    // ResetID: the next start takes a new identity.
    board.ResetID();
    d.CloseMenu();
    d.OpenMenu(service_->url());
    ASSERT_TRUE(d.Settle());
    // The old entry stays on the board under 1, so the next free identity is 2.
    EXPECT_EQ(d.settings().GetInt("ID"), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, LeaderboardClient,
                         ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres), test::EngineName);

// ---------------------------------------------------------------- without a healthy service

TEST(LeaderboardFailures, NoConnectionShowsTheFailureTextOrOnlyLogs) {
    // Without an identity the start fails at asking for one, which is only logged and leaves the
    // ranking empty. With an identity it goes straight to the ranking, so the failure text is
    // shown and the ban check logs its own line.
    struct Case {
        bool identity;
        const char* scores;    // the ranking text afterwards
        const char* logStart;  // a line that starts so
    };
    const Case cases[] = {
        {false, "", "Error While Sending: "},
        {true, leaderboard_client::kFailedToConnect, "Error While Sending CheckBanned: "},
    };
    for (const Case& c : cases) {
        Device d;
        d.settings().SetString("username", "Alice");
        if (c.identity) {
            d.settings().SetInt("ID", 5);
            d.settings().SetString("leaderboardToken", std::string(32, 'a'));
        }
        LogCapture log;
        d.OpenMenu("http://127.0.0.1:1");  // nobody listens there
        ASSERT_TRUE(d.Settle());
        EXPECT_EQ(d.board().scoresTMP, c.scores);
        // A failed connection neither invents an identity nor discards the stored 5.
        EXPECT_EQ(d.settings().GetInt("ID"), c.identity ? 5 : 0);
        EXPECT_TRUE(std::any_of(log.lines().begin(), log.lines().end(), [&](const std::string& l) {
            return l.starts_with(c.logStart);
        })) << c.logStart;
        // A ranking asked for by hand shows the failure text in both cases, even without an
        // identity.
        d.board().RetrieveAttribute("Highscore");
        ASSERT_TRUE(d.Settle());
        EXPECT_EQ(d.board().scoresTMP, leaderboard_client::kFailedToConnect);
        EXPECT_FALSE(d.board().loadingSymbolShown);
    }
}

// A stand-in service: answers each path with a fixed status and body, optionally late.
class StandIn {
public:
    struct Answer {
        int status;
        std::string body;
        // Holds back the answer so that a test can act while the request is still open.
        int delayMs = 0;
    };
    explicit StandIn(std::map<std::string, Answer> answers) : answers_(std::move(answers)) {
        for (const auto& [path, answer] : answers_)
            server_.Post(path, [a = answer](const httplib::Request&, httplib::Response& res) {
                // The wait runs on the server's side, so the client's engine can go on stepping
                // meanwhile.
                std::this_thread::sleep_for(std::chrono::milliseconds(a.delayMs));
                res.status = a.status;
                res.set_content(a.body, a.status == 200 ? "text/plain" : "text/html");
            });
        // Binding comes before the thread starts, so the port is known by the time url is called.
        // The constructor then waits until the server runs, so the first request finds it
        // listening.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~StandIn() {
        // Stopping makes the listening call return, which lets the join finish. Destroying a
        // thread that is still joinable would end the program.
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    std::map<std::string, Answer> answers_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

TEST(LeaderboardFailures, AServerErrorPageIsShownAsTheRankingButIsNoBan) {
    const std::string page = "<html><body><h1>500 Internal Server Error</h1></body></html>";
    // The device already has an identity, so the paths for drawing and registering one are not
    // needed.
    StandIn standIn({{"/Quarrow/UpdateScore.php", {200, "OK"}},
                     {"/Quarrow/RetrieveAttribute.php", {500, page}},
                     {"/Quarrow/RetrieveMyAttribute.php", {200, "7. Alice 10"}},
                     {"/Quarrow/CheckBanned.php", {500, page}}});
    Device d;
    d.settings().SetString("username", "Alice");
    d.settings().SetInt("ID", 5);
    d.settings().SetString("leaderboardToken", std::string(32, 'a'));
    LogCapture log;
    d.OpenMenu(standIn.url());
    ASSERT_TRUE(d.Settle());
    // The body is shown as it came, whatever the status.
    EXPECT_EQ(d.board().scoresTMP, page);
    EXPECT_EQ(d.board().myScoreTMP, "7. Alice 10");
    // The ban check takes an answer as a ban only when the request succeeded; otherwise a server
    // fault would rename the player.
    EXPECT_EQ(d.settings().GetString("username"), "Alice");
    EXPECT_TRUE(log.Contains("Error While Sending CheckBanned: HTTP 500"));
}

TEST(LeaderboardFailures, AnIdentityAnswerThatIsNoNumberStoresNothing) {
    // The last value is a proper number but the largest a 32-bit int holds, so adding one for the
    // next identity would overflow.
    for (const char* body : {"<html>oops</html>", "", "41x", "2147483647"}) {
        StandIn standIn({{"/Quarrow/GetID.php", {200, body}}});
        Device d;
        d.settings().SetString("username", "Alice");
        d.OpenMenu(standIn.url());
        ASSERT_TRUE(d.Settle());
        EXPECT_EQ(d.settings().GetInt("ID"), 0) << body;
    }
}

TEST(LeaderboardFailures, LeavingTheMenuAbandonsRequestsInFlight) {
    // The answer takes 400 ms, far longer than the two steps of OpenMenu, so the request is sure
    // to be open when the menu closes.
    StandIn standIn({{"/Quarrow/GetID.php", {200, "41", 400}}});
    Device d;
    d.settings().SetString("username", "Alice");
    d.OpenMenu(standIn.url());
    ASSERT_EQ(d.board().requestsInFlight(), 1u);
    d.CloseMenu();
    // Destroying the screen drops its request at once, without waiting for the server.
    EXPECT_EQ(http::EngineHttp(d.engine).pending(), 0u);
    // 500 ms outlasts the 400 ms delay, so a late answer would have arrived and the steps below
    // would deliver it.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    d.engine.Step(5);
    EXPECT_EQ(d.settings().GetInt("ID"), 0);  // the answer never reached the gone screen
}

}  // namespace
}  // namespace quarrow
