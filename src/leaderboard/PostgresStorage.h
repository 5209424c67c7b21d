#pragma once
// The leaderboard in PostgreSQL, through libpq: a pool of connections, each with its statements
// prepared once. A connection that breaks is dropped and reopened on a later request, so the
// service rides out a database restart (requests in between get 500).
#include <memory>
#include <string>

#include "leaderboard/ConnectionPool.h"
#include "leaderboard/Storage.h"

namespace quarrow::leaderboard {

class PgConnection;

class PostgresStorage : public Storage {
public:
    // url: a libpq connection string ("postgresql://user@host:port/db"). Creates the schema when
    // missing; throws StorageError when the server cannot be reached.
    PostgresStorage(std::string url, StorageOptions options);
    ~PostgresStorage() override;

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
    class Query;
    std::string url_;
    ConnectionPool<PgConnection> pool_;
};

}  // namespace quarrow::leaderboard
