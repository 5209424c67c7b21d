// The storage contract, run on both engines.
#include "leaderboard/Storage.h"

#include <gtest/gtest.h>

#include <thread>

#include "LeaderboardSupport.h"
#include "leaderboard/Token.h"

namespace quarrow::leaderboard {
namespace {

using test::DbEngine;

// Looked up by name once, before any test runs, so the tests do not depend on where a statistic
// sits in the array.
const StatIndex kHighscore = *FindStat("Highscore");
const StatIndex kKills = *FindStat("TotalKills");

// The engine is the test parameter. SetUp gives each test a new scratch database, so ids used by
// one test are still free in the next.
class StorageTest : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override {
        REQUIRE_ENGINE(GetParam());
        db_ = std::make_unique<test::ScratchDatabase>(GetParam());
        store_ = db_->Open();
    }
    void TearDown() override {
        // The store came from db_, so it is released before the database behind it.
        store_.reset();
        db_.reset();
    }

    // Registers an entry whose token is "t<id>" and sets its highscore.
    void Put(int id, std::string name, std::int32_t highscore) {
        // The id must be new, because AddEntry refuses a taken one. A failed ASSERT returns only
        // from Put, and the calling test carries on.
        ASSERT_TRUE(store_->AddEntry(id, name, HashToken("t" + std::to_string(id))));
        EntryUpdate u{name, "Linux", {}};
        u.stats[kHighscore] = highscore;
        ASSERT_TRUE(store_->UpdateEntry(id, HashToken("t" + std::to_string(id)), u));
    }

    // Declared before store_, so that plain member destruction also ends the store first.
    std::unique_ptr<test::ScratchDatabase> db_;
    std::unique_ptr<Storage> store_;
};

TEST_P(StorageTest, IdentitiesAreFirstComeFirstServed) {
    EXPECT_EQ(store_->HighestId(), 0);
    EXPECT_TRUE(store_->AddEntry(41, "Ann", HashToken("a")));
    // A taken id is refused outright: the name and the token of the first owner both survive.
    EXPECT_FALSE(store_->AddEntry(41, "Bob", HashToken("b")));
    EXPECT_EQ(store_->HighestId(), 41);
    EXPECT_EQ(store_->Snapshot(41)->name, "Ann");
    EXPECT_TRUE(store_->Authorised(41, HashToken("a")));
    EXPECT_FALSE(store_->Authorised(41, HashToken("b")));
    // The token is valid for 41, but id 7 was never registered.
    EXPECT_FALSE(store_->Authorised(7, HashToken("a")));
}

TEST_P(StorageTest, AnUploadNeedsTheTokenAndKeepsAbsentStatistics) {
    Put(1, "Ann", 500);
    EntryUpdate u{"Annie", "Linux", {}};
    u.stats[kKills] = 30;
    ASSERT_TRUE(store_->UpdateEntry(1, HashToken("t1"), u));
    auto e = store_->Snapshot(1);
    EXPECT_EQ(e->name, "Annie");
    EXPECT_EQ(e->stats[kHighscore], 500);  // absent from this upload
    EXPECT_EQ(e->stats[kKills], 30);

    // Whole entries are compared, so a refused upload that changed any compared field would show.
    // The two refusals are a wrong token and an id with no entry.
    const auto before = store_->Snapshot(1);
    u.stats[kKills] = 99999;
    EXPECT_FALSE(store_->UpdateEntry(1, HashToken("wrong"), u));
    EXPECT_FALSE(store_->UpdateEntry(2, HashToken("t1"), u));
    EXPECT_EQ(store_->Snapshot(1), before);
}

TEST_P(StorageTest, RankingIsHighestFirstWithTiesByAge) {
    // Cat is stored before Bob, so sorting ties by insertion would put Cat first. Only ordering by
    // id gives Bob, 2, then Cat, 3.
    Put(3, "Cat", 700);
    Put(1, "Ann", 500);
    Put(2, "Bob", 700);
    Put(4, "Dan", -5);
    const auto top = store_->Top(kHighscore, 3);
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0].name, "Bob");  // ties: the older identity first
    EXPECT_EQ(top[1].name, "Cat");
    EXPECT_EQ(top[2].name, "Ann");
    EXPECT_EQ(top[2].value, 500);
    // A limit above the entry count returns what there is, negative scores included.
    EXPECT_EQ(store_->Top(kHighscore, 100).size(), 4u);

    // Ties share a rank; the next rank counts everyone above.
    EXPECT_EQ(store_->RankOf(3, kHighscore)->rank, 1);
    EXPECT_EQ(store_->RankOf(2, kHighscore)->rank, 1);
    // Two entries stand above 500, so Ann's rank is 1 + 2 = 3.
    EXPECT_EQ(store_->RankOf(1, kHighscore)->rank, 3);
    EXPECT_EQ(store_->RankOf(4, kHighscore)->value, -5);
    EXPECT_EQ(store_->RankOf(4, kHighscore)->rank, 4);
    EXPECT_FALSE(store_->RankOf(9, kHighscore));
}

TEST_P(StorageTest, BansAreSetAndLifted) {
    Put(1, "Ann", 1);
    // Compared with false, not negated: an empty optional, the answer for an unknown id, does not
    // equal false.
    EXPECT_EQ(store_->Banned(1), false);
    EXPECT_TRUE(store_->SetBanned(1, true));
    EXPECT_EQ(store_->Banned(1), true);
    EXPECT_TRUE(store_->SetBanned(1, false));
    EXPECT_EQ(store_->Banned(1), false);
    EXPECT_FALSE(store_->SetBanned(2, true));
    EXPECT_EQ(store_->Banned(2), std::nullopt);
}

TEST_P(StorageTest, TheTestBoardIsSeparate) {
    Put(5, "Ann", 1);
    EXPECT_EQ(store_->TestHighestId(), 0);
    store_->TestPut(1, "x", 10);
    store_->TestPut(2, "y", 30);
    // Id 1 keeps one row, now 20, which sorts below the 30 of id 2.
    store_->TestPut(1, "z", 20);  // replaces
    const auto rows = store_->TestScores();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "y");
    EXPECT_EQ(rows[1].name, "z");
    EXPECT_EQ(store_->TestHighestId(), 2);
    EXPECT_EQ(store_->TestDelete("y"), 1);
    EXPECT_EQ(store_->TestScores().size(), 1u);
    EXPECT_EQ(store_->EntryCount(), 1);
}

TEST_P(StorageTest, ManyThreadsAtOnceLoseNothing) {
    constexpr int kThreads = 8, kEach = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                // Thread 0 uses ids 1 to 25 and thread 7 uses 176 to 200, so no two threads claim
                // the same id. The score equals the id, which makes 200 the expected top value.
                const int id = t * kEach + i + 1;
                store_->AddEntry(id, "p", HashToken("k"));
                EntryUpdate u{"p", "", {}};
                u.stats[kHighscore] = id;
                store_->UpdateEntry(id, HashToken("k"), u);
                store_->Top(kHighscore, 10);
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(store_->EntryCount(), kThreads * kEach);
    EXPECT_EQ(store_->Top(kHighscore, 1)[0].value, kThreads * kEach);
}

TEST(StorageOpen, AFileThatCannotBeCreatedIsAStorageError) {
    EXPECT_THROW(OpenStorage("/nonexistent-dir/board.db"), StorageError);
    // The timeout in the connection string bounds how long the failing connection can hold up the
    // test.
    EXPECT_THROW(OpenStorage("postgresql://nobody@127.0.0.1:1/none?connect_timeout=2"),
                 StorageError);
}

INSTANTIATE_TEST_SUITE_P(Engines, StorageTest,
                         ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres), test::EngineName);

}  // namespace
}  // namespace quarrow::leaderboard
