// Online games of the real programs on a bad network: a relay, a host and three players, each
// player behind a proxy that loses a tenth of the datagrams and holds each 100 +/- 20 ms, both
// ways. The game must stay one game on every peer (level, rounds, enemies per round, scores),
// nobody may be dropped, nothing may crash, and memory must stay flat.
//
// By default a short game of a few rounds (a minute or two); with QUARROW_SOAK_SECONDS set (make
// soak), the shipped game data played until the game is over or that many seconds have passed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <regex>

#include "support/GameRig.h"
#include "support/UdpProxy.h"

namespace quarrow::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const Impairment kBadLink{.loss = 0.1, .delayMs = 100, .jitterMs = 20};

int SoakSeconds() {
    const char* s = std::getenv("QUARROW_SOAK_SECONDS");
    return s && *s ? std::atoi(s) : 0;
}

// Resident memory of one process over a run, in kB.
struct Memory {
    std::vector<long> samples;
    void Sample(Program& p) {
        if (p.running())
            if (const long kb = ResidentKb(p.pid()); kb > 0) samples.push_back(kb);
    }
    // The highest of the first and of the last third of the samples.
    long Early() const { return Peak(0, samples.size() / 3); }
    long Late() const { return Peak(samples.size() - samples.size() / 3, samples.size()); }
    long Peak(std::size_t from, std::size_t to) const {
        long m = 0;
        for (std::size_t i = from; i < to && i < samples.size(); ++i) m = std::max(m, samples[i]);
        return m;
    }
};

class OnlineSoak : public ::testing::Test {
protected:
    // A game that ends soon: one hit kills, nobody comes back, and many fast zombies that no
    // gun stops.
    void ShortGames() {
        rig_.SetData("player.toml", "initialHealth", "5.0");
        rig_.SetData("player.toml", "respawnTime", "600.0");
        rig_.SetData("enemies.toml", "moveSpeed", "12.0");
        rig_.SetData("enemies.toml", "spawnHealth", "100000.0");
        rig_.SetData("match.toml", "startGameDelay", "1.0");
        rig_.SetData("enemies.toml", "initialSpawnDelay", "0.5");
        rig_.SetData("enemies.toml", "initialZombiesToSpawn", "24");
        rig_.SetData("enemies.toml", "spawnDelay", "0.3");
    }

    // A short game of a few rounds: two zombies in the first, then many more each round,
    // coming at once and fast, and three bites kill a player for good (one bite was once enough
    // for the first round's two to end the game before any round was whole).
    void ShortRounds() {
        ShortGames();
        rig_.SetData("player.toml", "initialHealth", "30.0");
        rig_.SetData("enemies.toml", "spawnHealth", "100.0");
        rig_.SetData("enemies.toml", "moveSpeed", "9.0");
        rig_.SetData("enemies.toml", "initialZombiesToSpawn", "2");
        rig_.SetData("enemies.toml", "increaseZombieRange", "[10, 12]");
        rig_.SetData("enemies.toml", "spawnDelay", "0.1");
    }

    // The relay, the host straight to it, the players through their proxies.
    void StartFour(int players = 4, const std::vector<std::string>& relayArgs = {}) {
        ASSERT_TRUE(rig_.StartRelay(relayArgs)) << rig_.relay().err();
        const std::string count = std::to_string(players);
        host_ = &rig_.Quarrow("host", {"--host", "Soak", "--start-when", count, "--difficulty", "0",
                                       "--map", "0", "--seed", "11"});
        ASSERT_TRUE(host_->WaitForErr("waiting for " + count + " players", 120s)) << host_->err();
        for (int i = 0; i < players - 1; ++i) {
            proxies_.push_back(std::make_unique<UdpProxy>(rig_.relayAddress(), 100 + i));
            proxies_.back()->SetBoth(kBadLink);
            clients_.push_back(&rig_.Quarrow("player" + std::to_string(i + 1), {"--join", "Soak"},
                                             proxies_.back()->address()));
        }
        for (Program* p : Everyone())
            ASSERT_TRUE(p->WaitForErr("ready to start game", 240s)) << p->name() << "\n"
                                                                    << p->err();
    }

    std::vector<Program*> Everyone() {
        std::vector<Program*> all{host_};
        all.insert(all.end(), clients_.begin(), clients_.end());
        return all;
    }

    void PrintFigures(const std::vector<Memory>& memory, Clock::duration played) {
        std::printf("soak: played %lld s, %zu rounds\n",
                    (long long)std::chrono::duration_cast<std::chrono::seconds>(played).count(),
                    LinesAfter(host_->err(), "Round ").size());
        for (std::size_t i = 0; i < proxies_.size(); ++i) {
            const ProxyCounts c = proxies_[i]->counts();
            std::printf("soak: %s link: %llu datagrams, %llu lost (%.1f%%)\n",
                        clients_[i]->name().c_str(), (unsigned long long)c.received,
                        (unsigned long long)c.dropped,
                        c.received ? 100.0 * double(c.dropped) / double(c.received) : 0.0);
        }
        const auto all = Everyone();
        for (std::size_t i = 0; i < all.size(); ++i)
            std::printf("soak: %s memory: %ld kB early, %ld kB late (%zu samples)\n",
                        all[i]->name().c_str(), memory[i].Early(), memory[i].Late(),
                        memory[i].samples.size());
        std::fflush(stdout);
    }

    // Every peer counted the same enemies in each round that every one of them saw whole (a
    // peer may be a round change behind the others at the end). Returns those rounds.
    std::map<int, int> ExpectSameEnemiesPerRound() {
        const auto all = Everyone();
        std::vector<std::map<int, int>> seen;
        int last = INT_MAX;
        for (Program* p : all) {
            seen.push_back(WholeRounds(*p));
            last = std::min(last, seen.back().empty() ? 0 : seen.back().rbegin()->first);
        }
        std::map<int, int> agreed;
        for (int round = 1; round <= last; ++round) {
            agreed[round] = seen[0][round];
            for (std::size_t i = 0; i < all.size(); ++i) {
                EXPECT_TRUE(seen[i].contains(round)) << all[i]->name() << ": round " << round;
                EXPECT_EQ(seen[i][round], seen[0][round])
                    << all[i]->name() << " saw otherwise in round " << round;
            }
        }
        std::string figures;
        for (const auto& [round, enemies] : agreed)
            figures += (figures.empty() ? "" : " ") + std::to_string(round) + ":" +
                       std::to_string(enemies);
        std::printf("soak: enemies per round, alike on every peer: %s\n", figures.c_str());
        std::fflush(stdout);
        return agreed;
    }

    // p played the host's game to its end: the same level, rounds and scores.
    void ExpectSameGame(Program& p, int players) {
        SCOPED_TRACE(p.name());
        EXPECT_EQ(p.status(), 0) << p.err();
        EXPECT_EQ(FirstLevel(p), FirstLevel(*host_));
        EXPECT_EQ(LinesAfter(p.err(), "Round "), LinesAfter(host_->err(), "Round "));
        EXPECT_EQ(JsonField(p.out(), "round"), JsonField(host_->out(), "round"));
        EXPECT_EQ(JsonField(p.out(), "players"), players) << p.out();
        EXPECT_THAT(p.out(), ::testing::HasSubstr("\"gameOver\":true"));
        // What every other peer saw of this player's score is what it saw itself.
        const std::string name = "Bot " + std::to_string(p.pid()) + "=";
        const std::string mine = name + std::to_string(JsonField(p.out(), "score")) + ",";
        for (Program* q : Everyone()) {
            const auto seen = LinesAfter(q->err(), "Scores: ");
            ASSERT_EQ(seen.size(), 1u) << q->name();
            if (seen[0].find(name) != std::string::npos) {
                EXPECT_THAT(seen[0] + ",", ::testing::HasSubstr(mine))
                    << q->name() << " saw otherwise";
            }
        }
    }

    GameRig rig_{QUARROW_PATH, RELAY_PATH, QUARROW_SOURCE_DIR "/data"};
    std::vector<std::unique_ptr<UdpProxy>> proxies_;
    Program* host_ = nullptr;
    std::vector<Program*> clients_;
};

TEST_F(OnlineSoak, FourBotsPlayOnOneGameThroughLossAndDelay) {
    const int seconds = SoakSeconds();
    if (seconds == 0) ShortRounds();
    ASSERT_NO_FATAL_FAILURE(StartFour());

    // Play: the whole game, or as long as asked; every process sampled each second.
    const auto all = Everyone();
    std::vector<Memory> memory(all.size());
    const auto start = Clock::now();
    const auto end = start + (seconds ? std::chrono::seconds(seconds) : 600s);
    const auto anyRunning = [&] {
        return std::any_of(all.begin(), all.end(), [](Program* p) { return p->running(); });
    };
    while (anyRunning() && Clock::now() < end) {
        for (std::size_t i = 0; i < all.size(); ++i) memory[i].Sample(*all[i]);
        std::this_thread::sleep_for(1s);
    }
    const auto played = Clock::now() - start;
    const bool whole = !anyRunning();
    if (!whole) {  // time is up with the game still on: everyone is still in it
        for (Program* p : all) {
            ASSERT_TRUE(p->running()) << p->name() << "\n" << p->err();
            const auto rosters = LinesAfter(p->err(), "Players in the game: ");
            ASSERT_FALSE(rosters.empty()) << p->name();
            EXPECT_EQ(std::count(rosters.back().begin(), rosters.back().end(), ','), 3)
                << p->name() << ": " << rosters.back();
        }
        host_->Signal(SIGTERM);
    }
    for (Program* p : all) ASSERT_TRUE(p->Wait(60s)) << p->name();
    PrintFigures(memory, played);

    const auto rounds = LinesAfter(host_->err(), "Round ");
    EXPECT_NE(FirstLevel(*host_), "");
    EXPECT_THAT(host_->err(), ::testing::Not(::testing::HasSubstr("Lost the connection")));
    for (std::size_t i = 0; i < all.size(); ++i) {
        Program& p = *all[i];
        SCOPED_TRACE(p.name());
        if (whole) {
            ExpectSameGame(p, 4);
        } else {
            EXPECT_EQ(FirstLevel(p), FirstLevel(*host_));
            // The host stopped the game: a player may be a round change behind it.
            const auto seen = LinesAfter(p.err(), "Round ");
            EXPECT_GE(seen.size() + 1, rounds.size());
            EXPECT_TRUE(std::equal(seen.begin(), seen.end(), rounds.begin(),
                                   rounds.begin() + std::min(seen.size(), rounds.size())));
        }
        EXPECT_THAT(p.err(), ::testing::Not(::testing::HasSubstr("AddressSanitizer")));
        // Flat: the late peak within a quarter (and 64 MB) of the early one.
        EXPECT_LE(memory[i].Late(), memory[i].Early() * 5 / 4 + 64 * 1024);
    }
    const auto agreed = ExpectSameEnemiesPerRound();
    // The short game's rounds are small and the players die a few rounds in.
    if (seconds == 0) {
        EXPECT_GE(agreed.size(), 1u);
    }
}

// The last roster a program logged holds this many players, and not the named one.
bool RosterIs(const Program& p, std::size_t players, const std::string& without) {
    const auto rosters = LinesAfter(p.err(), "Players in the game: ");
    if (rosters.empty()) return false;
    const std::string& r = rosters.back();
    return std::size_t(std::count(r.begin(), r.end(), ',')) + 1 == players &&
           r.find(without) == std::string::npos;
}

bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto end = Clock::now() + limit;
    while (!done() && Clock::now() < end) std::this_thread::sleep_for(100ms);
    return done();
}

TEST_F(OnlineSoak, KilledPlayersAndSilentLinksLeaveTheGameAndTheHostLeavingSendsEveryoneBack) {
    ASSERT_NO_FATAL_FAILURE(StartFour());
    Program& killed = *clients_[2];
    Program& silent = *clients_[1];
    Program& stays = *clients_[0];

    // Mid-round, one player's process dies: its player leaves every roster, the game goes on.
    const std::string killedName = "Bot " + std::to_string(killed.pid());
    killed.Signal(SIGKILL);
    for (Program* p : {host_, &silent, &stays}) {
        EXPECT_TRUE(WaitFor([&] { return RosterIs(*p, 3, killedName); }, 40s)) << p->name() << "\n"
                                                                               << p->err();
        EXPECT_TRUE(p->running()) << p->name() << "\n" << p->err();
    }

    // Another player's link falls silent for 20 s: it is told why and goes back to the menu;
    // the others see it leave. The link then comes back to nobody.
    const std::string silentName = "Bot " + std::to_string(silent.pid());
    proxies_[1]->SetBoth({.loss = 1.0});
    EXPECT_TRUE(silent.WaitForErr("Back to the menu: Lost the connection to the relay", 20s))
        << silent.err();
    for (Program* p : {host_, &stays})
        EXPECT_TRUE(WaitFor([&] { return RosterIs(*p, 2, silentName); }, 20s)) << p->name() << "\n"
                                                                               << p->err();
    proxies_[1]->SetBoth(kBadLink);
    ASSERT_TRUE(silent.Wait(30s));
    EXPECT_EQ(silent.status(), 8) << silent.err();
    EXPECT_TRUE(stays.running()) << stays.err();

    // The host quits: the last player is told and leaves within five seconds.
    const auto quit = Clock::now();
    host_->Signal(SIGTERM);
    EXPECT_TRUE(stays.WaitForErr("Back to the menu: The host left the game", 5s)) << stays.err();
    EXPECT_LT(Clock::now() - quit, 5s);
    ASSERT_TRUE(stays.Wait(30s));
    EXPECT_EQ(stays.status(), 8) << stays.err();
    ASSERT_TRUE(host_->Wait(30s));
    EXPECT_EQ(host_->status(), 0) << host_->err();
}

TEST_F(OnlineSoak, ARelayRestartIsToldToTheHostAndThePlayers) {
    // The relay's goodbye must outlast a few lost datagrams on a slow link of a busy machine:
    // its shipped 2 s were once too short here with the machine loaded.
    ASSERT_NO_FATAL_FAILURE(StartFour(3, {"--close-linger-ms", "6000"}));
    rig_.relay().Signal(SIGTERM);
    ASSERT_TRUE(rig_.relay().Wait(30s));
    for (Program* c : clients_) {
        EXPECT_TRUE(c->WaitForErr("Back to the menu: The relay is shutting down", 10s))
            << c->name() << "\n"
            << c->err();
        ASSERT_TRUE(c->Wait(30s));
        EXPECT_EQ(c->status(), 8) << c->err();
    }
    EXPECT_TRUE(host_->WaitForErr(
        "Lost the relay at " + rig_.relayAddress() + ": The relay is shutting down", 10s))
        << host_->err();
    EXPECT_TRUE(host_->WaitForErr("Lost the relay: you play on alone", 5s)) << host_->err();

    // Back on its port, the relay lists sessions again; the host keeps on with its game.
    ASSERT_TRUE(rig_.StartRelay()) << rig_.relay().err();
    Program& list = rig_.Quarrow("list", {"--list-sessions"});
    ASSERT_TRUE(list.Wait(60s));
    EXPECT_EQ(list.status(), 0) << list.err();
    EXPECT_TRUE(host_->running()) << host_->err();
    host_->Signal(SIGTERM);
    ASSERT_TRUE(host_->Wait(30s));
    EXPECT_EQ(host_->status(), 0) << host_->err();
}

// Counts from a log line such as "..., 12 malformed packets, 3 updates, ...": the number
// before the word, or -1.
long CountBefore(const std::string& line, const std::string& word) {
    std::smatch m;
    if (!std::regex_search(line, m, std::regex("([0-9]+) " + word))) return -1;
    return std::stol(m[1]);
}

TEST_F(OnlineSoak, AHostilePlayerIsRefusedAndCountedAndTheGameGoesOnUnchanged) {
    ShortGames();
    rig_.SetData("enemies.toml", "initialSpawnDelay", "15.0");  // the attack comes first
    ASSERT_NO_FATAL_FAILURE(StartFour(3));
    std::string names;  // the honest players' names, for the hostile one to claim
    for (Program* p : Everyone())
        names += (names.empty() ? "Bot " : ",Bot ") + std::to_string(p->pid());
    Program& hostile = rig_.Run(
        "hostile", HOSTILE_PATH,
        {"--relay", rig_.relayAddress(), "--session", "Soak", "--seconds", "6", "--names", names});
    ASSERT_TRUE(hostile.Wait(90s)) << hostile.out();
    EXPECT_EQ(hostile.status(), 0) << hostile.out() << hostile.err();
    std::printf("%s", hostile.out().c_str());
    for (Program* p : Everyone()) ASSERT_TRUE(p->Wait(300s)) << p->name();
    for (Program* p : Everyone()) ExpectSameGame(*p, 3);
    ExpectSameEnemiesPerRound();

    // The host refused and counted every kind; nobody's score is the forged one.
    const auto refusals = LinesAfter(host_->err(), "warning: Refused from peers this session: ");
    ASSERT_EQ(refusals.size(), 1u) << host_->err();
    std::printf("soak: host refused %s\n", refusals[0].c_str());
    for (const char* kind : {"malformed packets", "updates", "events"})
        EXPECT_GT(CountBefore(refusals[0], kind), 0) << kind << ": " << refusals[0];
    for (Program* p : Everyone())
        EXPECT_THAT(p->err(), ::testing::Not(::testing::HasSubstr("=999999")));

    // So did the relay, of what came at its port.
    rig_.relay().Signal(SIGTERM);
    ASSERT_TRUE(rig_.relay().Wait(30s));
    const auto stats = LinesAfter(rig_.relay().err(), "Relay: ");
    ASSERT_FALSE(stats.empty()) << rig_.relay().err();
    std::printf("soak: relay %s\n", stats.back().c_str());
    EXPECT_GT(CountBefore(stats.back(), "malformed"), 0) << stats.back();
}

}  // namespace
}  // namespace quarrow::test
