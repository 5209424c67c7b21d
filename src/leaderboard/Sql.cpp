/*
 * Builds the SQL text for both dialects from one set of templates; only the parameter marker, the
 * clock expression and a cast differ. Column turns an index of kStatFields into a column name, and
 * the schema, the select lists and the updates all go through it, so positions in that array tie
 * them together. For hands out tables built once, while UpdateChanged makes a new text on each
 * call.
 */
#include "leaderboard/Sql.h"

#include <fmt/format.h>

#include <cctype>

namespace quarrow::leaderboard::sql {

namespace {

// Numbered markers let a text use its parameters in any order: P(d, 3) gives ?3 for SQLite and $3
// for PostgreSQL.
std::string P(Dialect d, int n) {
    return fmt::format("{}{}", d == Dialect::Sqlite ? '?' : '$', n);
}

const char* Now(Dialect d) {
    return d == Dialect::Sqlite ? "CAST(strftime('%s','now') AS INTEGER)"
                                : "CAST(EXTRACT(EPOCH FROM now()) AS BIGINT)";
}

// Puts a comma before each name, so the list can directly follow fixed columns.
std::string StatList() {
    std::string out;
    for (StatIndex i = 0; i < kStatFields.size(); ++i) out += ", " + Column(i);
    return out;
}

std::string UpdateEntry(Dialect d) {
    std::string sets =
        fmt::format("name = {}, device = {}, updated_at = {}", P(d, 3), P(d, 4), Now(d));
    const char* cast = d == Dialect::Postgres ? "::integer" : "";
    // A null parameter makes COALESCE fall back to the column itself, so an absent statistic keeps
    // its value. Numbers 1 to 4 are taken, so statistic 0 binds to 5 and the last one, 82, to 87.
    for (StatIndex i = 0; i < kStatFields.size(); ++i)
        sets += fmt::format(", {0} = COALESCE({1}{2}, {0})", Column(i), P(d, int(i) + 5), cast);
    return fmt::format("UPDATE entries SET {} WHERE id = {} AND token_hash = {}", sets, P(d, 1),
                       P(d, 2));
}

Statements Build(Dialect d) {
    Statements s;
    s.highestId = "SELECT COALESCE(MAX(id), 0) FROM entries";
    s.addEntry = fmt::format(
        "INSERT INTO entries (id, name, token_hash) VALUES ({}, {}, {}) ON CONFLICT (id) DO "
        "NOTHING",
        P(d, 1), P(d, 2), P(d, 3));
    s.authorised =
        fmt::format("SELECT 1 FROM entries WHERE id = {} AND token_hash = {}", P(d, 1), P(d, 2));
    s.updateEntry = UpdateEntry(d);
    s.banned = fmt::format("SELECT banned FROM entries WHERE id = {}", P(d, 1));
    s.setBanned = fmt::format("UPDATE entries SET banned = {} WHERE id = {}", P(d, 2), P(d, 1));
    s.snapshot = fmt::format("SELECT id, name, device, banned{} FROM entries WHERE id = {}",
                             StatList(), P(d, 1));
    // The list comes first here, so substr(2) cuts its leading comma and space. Statistic i is
    // result column i, whereas in snapshot it is column i + 4.
    s.ownedStats = fmt::format("SELECT {} FROM entries WHERE id = {} AND token_hash = {}",
                               StatList().substr(2), P(d, 1), P(d, 2));
    s.entryCount = "SELECT COUNT(*) FROM entries";
    for (StatIndex i = 0; i < kStatFields.size(); ++i) {
        const std::string& c = Column(i);
        s.top.push_back(fmt::format("SELECT name, {0} FROM entries ORDER BY {0} DESC, id LIMIT {1}",
                                    c, P(d, 1)));
        // Counts strictly greater values, so equal ones get the same count: with 90, 70, 70 and
        // 50, both 70s have one entry above them and the 50 has three.
        s.rank.push_back(fmt::format(
            "SELECT e.name, e.{0}, (SELECT COUNT(*) FROM entries o WHERE o.{0} > e.{0}) "
            "FROM entries e WHERE e.id = {1}",
            c, P(d, 1)));
    }
    s.testHighestId = "SELECT COALESCE(MAX(id), 0) FROM test_scores";
    s.testPut = fmt::format(
        "INSERT INTO test_scores (id, name, score) VALUES ({}, {}, {}) ON CONFLICT (id) DO UPDATE "
        "SET name = excluded.name, score = excluded.score",
        P(d, 1), P(d, 2), P(d, 3));
    s.testScores = "SELECT id, name, score FROM test_scores ORDER BY score DESC, id";
    s.testDelete = fmt::format("DELETE FROM test_scores WHERE name = {}", P(d, 1));
    return s;
}

}  // namespace

const std::string& Column(StatIndex stat) {
    static const std::vector<std::string> columns = [] {
        std::vector<std::string> out;
        for (const StatField& f : kStatFields) {
            std::string c = "s_";
            // tolower is undefined for negative values other than EOF, hence the cast to unsigned
            // char.
            for (char ch : f.field) c += char(std::tolower(static_cast<unsigned char>(ch)));
            out.push_back(std::move(c));
        }
        return out;
    }();
    return columns.at(stat);
}

std::vector<std::string> Schema(Dialect d) {
    std::string columns;
    for (StatIndex i = 0; i < kStatFields.size(); ++i)
        columns += fmt::format(",\n  {} INTEGER NOT NULL DEFAULT 0", Column(i));
    // Order matters: the entries table must exist before the indexes that name it.
    std::vector<std::string> out;
    out.push_back(
        fmt::format("CREATE TABLE IF NOT EXISTS entries (\n"
                    "  id INTEGER PRIMARY KEY,\n"
                    "  name TEXT NOT NULL,\n"
                    "  device TEXT NOT NULL DEFAULT '',\n"
                    "  token_hash TEXT NOT NULL,\n"
                    "  banned INTEGER NOT NULL DEFAULT 0,\n"
                    "  created_at BIGINT NOT NULL DEFAULT ({0}),\n"
                    "  updated_at BIGINT NOT NULL DEFAULT ({0}){1})",
                    Now(d), columns));
    // One index per statistic: a ranking reads the top of it, an own rank counts above a value.
    for (StatIndex i = 0; i < kStatFields.size(); ++i)
        out.push_back(fmt::format("CREATE INDEX IF NOT EXISTS rank_{0} ON entries ({0} DESC, id)",
                                  Column(i)));
    out.push_back(
        "CREATE TABLE IF NOT EXISTS test_scores (id INTEGER PRIMARY KEY, name TEXT NOT NULL, "
        "score INTEGER NOT NULL)");
    return out;
}

std::string UpdateChanged(Dialect d, const std::vector<StatIndex>& changed) {
    std::string sets =
        fmt::format("name = {}, device = {}, updated_at = {}", P(d, 2), P(d, 3), Now(d));
    // Values start at parameter 4: changed = {0, 6} sets s_highscore from number 4 and
    // s_gamesplayed from number 5. With an empty list the statement is still valid and sets name,
    // device and time.
    for (std::size_t i = 0; i < changed.size(); ++i)
        sets += fmt::format(", {} = {}", Column(changed[i]), P(d, int(i) + 4));
    return fmt::format("UPDATE entries SET {} WHERE id = {}", sets, P(d, 1));
}

// Both tables are built on the first call and never change afterwards. Their strings keep their
// addresses, which SqliteConnection uses as cache keys.
const Statements& For(Dialect d) {
    static const Statements sqlite = Build(Dialect::Sqlite);
    static const Statements postgres = Build(Dialect::Postgres);
    return d == Dialect::Sqlite ? sqlite : postgres;
}

}  // namespace quarrow::leaderboard::sql
