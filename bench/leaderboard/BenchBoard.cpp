/*
 * Fills a leaderboard database with generated rows through SQL run directly on SQLite or
 * PostgreSQL, picked by the form of the address. FillBoard opens the storage first so that the
 * table exists, then a filler empties it, drops the ranking indexes and inserts the rows with one
 * statement. The second opening puts the indexes back, and only then are planner statistics
 * gathered. A failed statement surfaces as std::runtime_error from SqliteExec or PgExec.
 */
#include "BenchBoard.h"

#include <fmt/format.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <stdexcept>

#include "leaderboard/Sql.h"
#include "leaderboard/Storage.h"
#include "leaderboard/Token.h"

namespace quarrow::leaderboard::bench {

namespace {

// "s_a, s_b, ..." and one random expression per column.
std::string Columns() {
    // The comma goes in front, so the list can follow token_hash directly, as in "token_hash, s_a,
    // s_b". RandomValues has the same shape and loops over the same fields, which keeps columns
    // and values equal in number.
    std::string out;
    for (StatIndex i = 0; i < kStatFields.size(); ++i) out += ", " + sql::Column(i);
    return out;
}
std::string RandomValues(const char* randomInt) {
    std::string out;
    for (StatIndex i = 0; i < kStatFields.size(); ++i) out += fmt::format(", {}", randomInt);
    return out;
}

void SqliteExec(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        // Copied before sqlite3_free releases the buffer; message can be null.
        const std::string why = message ? message : "?";
        sqlite3_free(message);
        throw std::runtime_error("sqlite: " + why);
    }
}

void FillSqlite(const std::string& file, int count, const std::string& hash) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    SqliteExec(db, "DELETE FROM entries");
    // Without the ranking indexes the insert has no entries to update in them for each row.
    for (StatIndex i = 0; i < kStatFields.size(); ++i)
        SqliteExec(db, "DROP INDEX IF EXISTS rank_" + sql::Column(i));
    // The recursive query counts i from 1 up to count, one row each; the remainder gives
    // statistics from 0 to 99999.
    SqliteExec(
        db,
        fmt::format("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < {0}) "
                    "INSERT INTO entries (id, name, device, token_hash{1}) "
                    "SELECT i, 'Player' || i, 'Linux', '{2}'{3} FROM n",
                    count, Columns(), hash, RandomValues("abs(random()) % 100000")));
    sqlite3_close(db);
}

void PgExec(PGconn* c, const std::string& sql) {
    PGresult* r = PQexec(c, sql.c_str());
    const auto status = PQresultStatus(r);
    // The text belongs to the result, so it has to be copied before PQclear.
    const std::string why = PQresultErrorMessage(r);
    PQclear(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error("postgresql: " + why);
}

void FillPostgres(const std::string& url, int count, const std::string& hash) {
    PGconn* c = PQconnectdb(url.c_str());
    PgExec(c, "TRUNCATE entries");
    for (StatIndex i = 0; i < kStatFields.size(); ++i)
        PgExec(c, "DROP INDEX IF EXISTS rank_" + sql::Column(i));
    // The cast rounds, so the statistics run from 0 to 100000 here.
    PgExec(c,
           fmt::format("INSERT INTO entries (id, name, device, token_hash{0}) "
                       "SELECT i, 'Player' || i, 'Linux', '{1}'{2} FROM generate_series(1, {3}) i",
                       Columns(), hash, RandomValues("(random() * 100000)::integer"), count));
    PQfinish(c);
}

void Analyse(const std::string& database) {
    if (IsPostgresUrl(database)) {
        PGconn* c = PQconnectdb(database.c_str());
        // PostgreSQL refuses VACUUM inside a transaction block, so it is sent as a statement of
        // its own.
        PgExec(
            c,
            "VACUUM ANALYZE entries");  // a settled table: the visibility map lets counts skip rows
        PQfinish(c);
    } else {
        sqlite3* db = nullptr;
        sqlite3_open(database.c_str(), &db);
        SqliteExec(db, "ANALYZE");
        sqlite3_close(db);
    }
}

}  // namespace

void FillBoard(const std::string& database, int count) {
    OpenStorage(database);  // the schema
    const std::string hash = HashToken(kBenchToken);
    if (IsPostgresUrl(database))
        FillPostgres(database, count, hash);
    else
        FillSqlite(database, count, hash);
    OpenStorage(database);  // builds the indexes again
    Analyse(database);
}

}  // namespace quarrow::leaderboard::bench
