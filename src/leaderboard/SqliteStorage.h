#pragma once
// The leaderboard in one SQLite file (write-ahead log, so rankings are read while an upload is
// written). Writes go through one connection in turn; reads use a small pool of their own.
#include <filesystem>
#include <memory>
#include <mutex>

#include "leaderboard/ConnectionPool.h"
#include "leaderboard/Storage.h"

namespace quarrow::leaderboard {

class SqliteConnection;

class SqliteStorage : public Storage {
public:
    // Creates the file and its schema when missing; throws StorageError when it cannot.
    SqliteStorage(std::filesystem::path file, StorageOptions options);
    ~SqliteStorage() override;

    int HighestId() override;
    bool AddEntry(int id, std::string_view name, std::string_view tokenHash) override;
    bool Authorised(int id, std::string_view tokenHash) override;
    bool UpdateEntry(int id, std::string_view tokenHash, const EntryUpdate& update) override;
    std::vector<RankedRow> Top(StatIndex stat, int count) override;
    std::optional<OwnRank> RankOf(int id, StatIndex stat) override;
    std::optional<bool> Banned(int id) override;
    bool SetBanned(int id, bool banned) override;
    std::optional<EntrySnapshot> Snapshot(int id) override;
    std::int64_t EntryCount() override;
    void Ping() override;

    int TestHighestId() override;
    void TestPut(int id, std::string_view name, std::int32_t score) override;
    std::vector<TestScore> TestScores() override;
    int TestDelete(std::string_view name) override;

private:
    std::filesystem::path file_;
    std::mutex writeMutex_;
    std::unique_ptr<SqliteConnection> writer_;
    ConnectionPool<SqliteConnection> readers_;
};

}  // namespace quarrow::leaderboard
