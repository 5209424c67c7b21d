/*
 * Chooses the storage backend from the prefix of the database string and refuses an empty one.
 */
#include "leaderboard/PostgresStorage.h"
#include "leaderboard/SqliteStorage.h"

namespace quarrow::leaderboard {

bool IsPostgresUrl(std::string_view database) {
    return database.starts_with("postgresql://") || database.starts_with("postgres://");
}

std::unique_ptr<Storage> OpenStorage(const std::string& database, StorageOptions options) {
    // A libpq "key=value" string such as "host=db" has neither prefix, so it goes to SQLite.
    if (IsPostgresUrl(database)) return std::make_unique<PostgresStorage>(database, options);
    if (database.empty()) throw StorageError("no database given");
    return std::make_unique<SqliteStorage>(database, options);
}

}  // namespace quarrow::leaderboard
