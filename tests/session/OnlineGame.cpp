// Online play with the real programs: quarrow-relay, and quarrow processes that host, list and
// join through it, played by bots headless. Every process gets its own profile folder; the relay
// listens on a free loopback port that it reports, so the port the players use is its own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>

#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace quarrow::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Sets key = value in a TOML file of the data copy (the first line that sets key).
void SetValue(const fs::path& file, const std::string& key, const std::string& value) {
    // The whole file is in memory before line three of the steps rewrites it, because opening the
    // output stream empties the file.
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    // The key has to stand at the start of a line, so a longer key that merely ends in the same
    // letters is left alone. The match runs to the end of the line, so a remark behind the value
    // goes too. A key that is not in the file changes nothing and reports nothing.
    const std::regex line("(^|\n)" + key + " = [^\n]*");
    // $1 puts back the newline that the pattern consumed; without it the line would be glued to
    // the one before. The value goes in as written, so a TOML string would have to bring its own
    // quotes.
    text = std::regex_replace(text, line, "$1" + key + " = " + value,
                              std::regex_constants::format_first_only);
    std::ofstream(file) << text;
}

// The first match of a number field in a JSON line, or -1.
int Field(const std::string& json, const std::string& key) {
    std::smatch m;
    // The quotes around the key keep "round" from matching "rounds", and the digits must follow
    // the colon directly, without a space. A missing field and a real -1 look the same to the
    // caller.
    if (!std::regex_search(json, m, std::regex("\"" + key + "\":(-?[0-9]+)"))) return -1;
    return std::stoi(m[1]);
}

// Whether a process has ended (a zombie waiting for its reaper counts as ended).
bool Ended(pid_t pid) {
    // Signal 0 delivers nothing and only asks whether the pid can be signalled.
    if (kill(pid, 0) != 0) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The state letter follows the program name, which stands in parentheses and may itself hold
    // spaces or parentheses, hence the search from the back. In "812 (quarrow) Z 1" the last ") "
    // is followed by Z. If the process vanishes before the read, the text is empty and the answer
    // is false until the next call, when kill fails.
    const std::size_t close = text.rfind(") ");
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

// Polls until every pid has ended or the limit has passed. An empty list counts as ended at once,
// so the tests check the number of pids as well.
bool AllEnd(const std::vector<pid_t>& pids, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    const auto all = [&] {
        return std::all_of(pids.begin(), pids.end(), [](pid_t p) { return Ended(p); });
    };
    while (!all() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // A last look after the deadline counts a process that ended during the final sleep.
    return all();
}

// The processes of the bots a host started, from its log.
std::vector<pid_t> BotPids(const std::string& log) {
    std::vector<pid_t> pids;
    // Only the process number is captured: "(costume 3, process 812)" gives 812.
    const std::regex started("is on its way to the lobby \\(costume [0-9]+, process ([0-9]+)\\)");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), started);
         it != std::sregex_iterator(); ++it)
        pids.push_back(pid_t(std::stoi((*it)[1])));
    return pids;
}

// The costume a roster line shows for a name, or "".
std::string CostumeIn(const std::string& roster, const std::string& name) {
    std::smatch m;
    // The name must begin an entry and be followed directly by its parenthesis, so "Bot 1" does
    // not match "Bot 1234 (...)", the form of name a player gets from its process id. From "Bot 7
    // (Red), Bot 1 (Blue)" the name "Bot 1" gives "Blue".
    if (!std::regex_search(roster, m, std::regex("(^|, )" + name + " \\(([^)]*)\\)"))) return "";
    return m[2];
}

// Gives each test a relay of its own and starts the game processes against it. Data and
// environment must be set up before Quarrow, Host or Join is called, since env_ is handed to a
// process when it is created.
class OnlineGame : public ::testing::Test {
protected:
    void SetUp() override {
        relay_ = std::make_unique<Program>(dir_.path(), "relay", RELAY_PATH,
                                           std::vector<std::string>{"--listen", "127.0.0.1:0"});
        // The address is known only once the relay has logged it, so no player can be started
        // earlier. A failed assertion here keeps the test body from running.
        ASSERT_TRUE(relay_->WaitForErr("Relay listening on 127.0.0.1:", 30s)) << relay_->err();
        std::smatch m;
        const std::string log = relay_->err();
        ASSERT_TRUE(std::regex_search(log, m, std::regex("listening on 127\\.0\\.0\\.1:([0-9]+)")));
        address_ = "127.0.0.1:" + m[1].str();
    }

    // A game that ends soon: one hit kills, nobody comes back, and many fast zombies at once
    // that no gun stops.
    void ShortGames() {
        const fs::path data = dir_ / "data";
        // The settings are changed in a copy inside the test's own folder, so the source tree and
        // the other tests keep theirs.
        fs::copy(QUARROW_SOURCE_DIR "/data", data, fs::copy_options::recursive);
        SetValue(data / "player.toml", "initialHealth", "5.0");
        SetValue(data / "player.toml", "respawnTime", "600.0");
        SetValue(data / "enemies.toml", "moveSpeed", "12.0");
        SetValue(data / "enemies.toml", "spawnHealth", "100000.0");
        SetValue(data / "match.toml", "startGameDelay", "1.0");
        SetValue(data / "enemies.toml", "initialSpawnDelay", "0.5");
        SetValue(data / "enemies.toml", "initialZombiesToSpawn", "24");
        SetValue(data / "enemies.toml", "spawnDelay", "0.3");
        // The full lobby waits a while before the launch, so a late player meets it full.
        SetValue(data / "session.toml", "launchDelay", "10.0");
        // Only processes started after this line get the changed data.
        env_["QUARROW_DATA"] = data.string();
    }

    // Starts a headless bot with the common options first and the caller's after them. The name
    // also picks the profile folder, "a" giving profile-a, so two processes of one test need
    // different names to keep their profiles apart.
    Program& Quarrow(const std::string& name, std::vector<std::string> args) {
        std::vector<std::string> all{"--headless", "--bot",
                                     "--relay",    address_,
                                     "--profile",  (dir_ / ("profile-" + name)).string()};
        all.insert(all.end(), args.begin(), args.end());
        programs_.push_back(std::make_unique<Program>(dir_.path(), name, QUARROW_PATH, all, env_));
        // The reference stays valid when more programs are added, because the vector moves the
        // pointers and not the programs.
        return *programs_.back();
    }
    Program& Host() {
        return Quarrow("host", {"--host", "Friday", "--start-when", "4", "--difficulty", "0",
                                "--map", "0", "--seed", "11"});
    }
    // The name labels the process and its profile; in the game the player appears as "Bot " and
    // its process id.
    Program& Join(const std::string& name) { return Quarrow(name, {"--join", "Friday"}); }

    // The fingerprint of the first level a program built.
    static std::string FirstLevel(const Program& p) {
        // A program that built no level gives "", so a test that compares levels also has to check
        // that one is not empty.
        const auto levels = LinesAfter(p.err(), "Level built: ");
        return levels.empty() ? "" : levels.front();
    }

    // Members are destroyed in reverse order: the players go first, then the relay, and the folder
    // they all use last.
    TempDir dir_;
    // These options matter only in AddressSanitizer builds: no leak check at exit, and an error
    // ends the process without abort().
    std::map<std::string, std::string> env_{{"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=0"}};
    std::unique_ptr<Program> relay_;
    std::string address_;
    std::vector<std::unique_ptr<Program>> programs_;
};

TEST_F(OnlineGame, FourBotsPlayAWholeGameAndAFifthPlayerIsRefused) {
    ShortGames();
    Program& host = Host();
    // The joiners start only after the host is waiting, so there is a session for them to find.
    ASSERT_TRUE(host.WaitForErr("waiting for 4 players", 120s)) << host.err();

    Program& list = Quarrow("list", {"--list-sessions"});
    std::vector<Program*> joiners;
    // Host and four joiners make five for four places. Which joiner comes too late is left open,
    // so the results are sorted by exit status further down.
    for (const char* name : {"a", "b", "c", "d"}) joiners.push_back(&Join(name));
    ASSERT_TRUE(list.Wait(120s));
    EXPECT_EQ(list.status(), 0) << list.err();
    // Only the name and the tab behind it are checked, since the joiners arrive while the list is
    // being fetched.
    EXPECT_THAT(list.out(), ::testing::HasSubstr("Friday\t")) << list.out();

    ASSERT_TRUE(host.Wait(400s)) << host.err();
    std::vector<Program*> players{&host};
    int refused = 0;
    for (Program* j : joiners) {
        ASSERT_TRUE(j->Wait(60s)) << j->name();
        // Status 7 marks a join that was turned down; such a player prints no result line.
        if (j->status() == 7) {
            ++refused;
            EXPECT_THAT(j->err(), ::testing::HasSubstr("The session is full")) << j->err();
            EXPECT_EQ(j->out(), "");
        } else {
            players.push_back(j);
        }
    }
    EXPECT_EQ(refused, 1);
    ASSERT_EQ(players.size(), 4u);

    // The host's level and rounds are the reference for the other players. The check for an empty
    // level keeps missing log lines from passing as equal.
    const std::string level = FirstLevel(host);
    const auto rounds = LinesAfter(host.err(), "Round ");
    EXPECT_NE(level, "");
    for (Program* p : players) {
        SCOPED_TRACE(p->name());
        EXPECT_EQ(p->status(), 0) << p->err();
        const std::string json = p->out();
        EXPECT_EQ(Field(json, "players"), 4) << json;
        EXPECT_EQ(Field(json, "round"), Field(host.out(), "round")) << json;
        EXPECT_EQ(Field(json, "map"), 0) << json;
        EXPECT_THAT(json, ::testing::HasSubstr("\"gameOver\":true"));
        EXPECT_EQ(FirstLevel(*p), level);
        EXPECT_EQ(LinesAfter(p->err(), "Round "), rounds);
    }
    EXPECT_THAT(relay_->err(), ::testing::HasSubstr("\"Friday\" opened"));
}

TEST_F(OnlineGame, AKilledPlayerLeavesEveryRosterAndTheHostLeavingSendsEveryoneBack) {
    Program& host = Host();
    std::vector<Program*> clients;
    for (const char* name : {"a", "b", "c"}) clients.push_back(&Join(name));
    for (Program* p : {&host, clients[0], clients[1], clients[2]})
        ASSERT_TRUE(p->WaitForErr("ready to start game", 240s)) << p->name() << "\n" << p->err();

    // One player's process dies: the others play on without it.
    Program& gone = *clients[2];
    // Rosters name a bot by its process id, which ties the killed process to its entry.
    const std::string goneName = "Bot " + std::to_string(gone.pid());
    gone.Signal(SIGKILL);
    ASSERT_TRUE(gone.Wait(10s));
    // Only the newest roster counts. It must still name some bot, so an empty roster does not pass
    // for one that merely lost the killed player.
    const auto without = [&](Program& p) {
        const auto rosters = LinesAfter(p.err(), "Players in the game: ");
        return !rosters.empty() && rosters.back().find(goneName) == std::string::npos &&
               rosters.back().find("Bot ") != std::string::npos;
    };
    for (Program* p : {&host, clients[0], clients[1]}) {
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (!without(*p) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(100ms);
        EXPECT_TRUE(without(*p)) << p->name() << "\n" << p->err();
        // A player that had quit along with the killed one would fail here.
        EXPECT_TRUE(p->running()) << p->name() << "\n" << p->err();
    }

    // The host quits: both players are told and leave within five seconds.
    const auto quit = std::chrono::steady_clock::now();
    // SIGTERM lets the host say goodbye and exit with 0, unlike the SIGKILL above. Both players
    // are timed from the moment before it is sent.
    host.Signal(SIGTERM);
    for (Program* p : {clients[0], clients[1]}) {
        EXPECT_TRUE(p->WaitForErr("The host left the game", 5s)) << p->name() << "\n" << p->err();
        EXPECT_LT(std::chrono::steady_clock::now() - quit, 5s);
        ASSERT_TRUE(p->Wait(30s));
        // Status 8 tells a lost host apart from a refused join, which ends with 7.
        EXPECT_EQ(p->status(), 8) << p->err();
        EXPECT_THAT(p->err(), ::testing::HasSubstr("Back to the menu: The host left the game"));
    }
    ASSERT_TRUE(host.Wait(30s));
    EXPECT_EQ(host.status(), 0) << host.err();
}

TEST_F(OnlineGame, TheHostsBotsJoinAsBotOneAndTwoInCostumesOfTheirOwnAndPlayTheGame) {
    ShortGames();
    // Has to come before the host is started, because the host gets its environment at creation.
    env_["QUARROW_BOT_LOGS"] = dir_.path().string();
    // Host, two bots of its own and one client make the four players it waits for.
    Program& host =
        Quarrow("host", {"--host", "Friday", "--start-when", "4", "--bots", "2", "--seed", "5"});
    Program& client = Join("a");
    ASSERT_TRUE(host.Wait(400s)) << host.err();
    ASSERT_TRUE(client.Wait(60s)) << client.err();
    EXPECT_EQ(host.status(), 0) << host.err();
    EXPECT_EQ(client.status(), 0) << client.err();

    // The full roster, the same on the host and on the client.
    const auto full = [](const Program& p) {
        // Each roster entry carries its costume in one pair of parentheses, so four opening ones
        // mean four players.
        for (const std::string& line : LinesAfter(p.err(), "The roster: "))
            if (std::count(line.begin(), line.end(), '(') == 4) return line;
        return std::string();
    };
    const std::string roster = full(host);
    EXPECT_EQ(full(client), roster) << client.err();
    const std::string one = CostumeIn(roster, "Bot 1"), two = CostumeIn(roster, "Bot 2");
    // These checks also catch the case where neither side logged a full roster: both would be ""
    // and compare equal above.
    EXPECT_NE(one, "") << roster;
    EXPECT_NE(two, "") << roster;
    EXPECT_NE(one, two) << roster;
    for (const Program* p : {&host, &client}) {
        const std::string own = CostumeIn(roster, "Bot " + std::to_string(p->pid()));
        EXPECT_NE(own, "") << roster;
        EXPECT_NE(own, one) << roster;
        EXPECT_NE(own, two) << roster;
    }

    // They play: in the game on every peer, counted among its players.
    for (Program* p : {&host, &client}) {
        const auto players = LinesAfter(p->err(), "Players in the game: ");
        // One line naming both bots is enough; it need not be the last.
        EXPECT_TRUE(std::any_of(players.begin(), players.end(),
                                [](const std::string& line) {
                                    return line.find("Bot 1") != std::string::npos &&
                                           line.find("Bot 2") != std::string::npos;
                                }))
            << p->name() << "\n"
            << p->err();
        EXPECT_EQ(Field(p->out(), "players"), 4) << p->out();
    }
    const std::vector<pid_t> bots = BotPids(host.err());
    EXPECT_EQ(bots.size(), 2u) << host.err();
    EXPECT_TRUE(AllEnd(bots, 10s));
}

TEST_F(OnlineGame, TheBotsStopWhenTheHostLeavesTheLobbyOrDies) {
    env_["QUARROW_BOT_LOGS"] = dir_.path().string();
    // With two bots there are three players of the four needed, so the host stays in its lobby
    // until it is told to quit.
    Program& host = Quarrow("host", {"--host", "Friday", "--start-when", "4", "--bots", "2"});
    const auto bothIn = [&] {
        const auto rosters = LinesAfter(host.err(), "The roster: ");
        return !rosters.empty() && CostumeIn(rosters.back(), "Bot 2") != "" &&
               CostumeIn(rosters.back(), "Bot 1") != "";
    };
    const auto end = std::chrono::steady_clock::now() + 240s;
    // Stops early when the host has ended, since no further roster can come then.
    while (!bothIn() && host.running() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(bothIn()) << host.err();
    const std::vector<pid_t> bots = BotPids(host.err());
    // Fatal, because AllEnd would be satisfied by an empty list.
    ASSERT_EQ(bots.size(), 2u) << host.err();
    host.Signal(SIGTERM);  // the host leaves its lobby and quits
    ASSERT_TRUE(host.Wait(30s));
    EXPECT_EQ(host.status(), 0) << host.err();
    EXPECT_TRUE(AllEnd(bots, 10s)) << host.err();

    // A host killed outright takes its bot along (a host waits for its bots to come in).
    Program& killed = Quarrow("killed", {"--host", "Saturday", "--bots", "1"});
    ASSERT_TRUE(killed.WaitForErr("is on its way to the lobby", 120s)) << killed.err();
    EXPECT_THAT(killed.err(), ::testing::HasSubstr("waiting for 2 players"));
    const std::vector<pid_t> bot = BotPids(killed.err());
    ASSERT_EQ(bot.size(), 1u);
    // SIGKILL cannot be caught, so the host gets no chance to stop its bot.
    killed.Signal(SIGKILL);
    ASSERT_TRUE(killed.Wait(10s));
    EXPECT_TRUE(AllEnd(bot, 20s));
}

}  // namespace
}  // namespace quarrow::test
