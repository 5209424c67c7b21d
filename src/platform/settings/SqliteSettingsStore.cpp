/*
 * Stores settings as rows of key, kind and value in one SQLite table. Open checks the file before
 * any store object exists, moves an unusable one aside and tries once more, but leaves a locked
 * one alone. The object then works through three statements prepared once and shared by its
 * methods, so each use must reset its statement before binding. Reads go through Row, which also
 * checks the kind; the setters bind the value and let Write bind the rest and run it.
 */
#include "platform/settings/SqliteSettingsStore.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

namespace quarrow {
namespace {
// In a STRICT table an ANY column keeps a value in the type it was bound with. An existing table
// of this name is left untouched by IF NOT EXISTS, which is why CheckShape follows.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings ("
    " key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value ANY) STRICT";

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// How long a store that another program is writing is waited for before giving up.
constexpr int kBusyWaitMs = 2000;

// The low byte of an extended result code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and
// 517 & 0xff is 5, SQLITE_BUSY.
bool IsBusy(int rc) {
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

int Exec(sqlite3* db, const char* sql, std::string& why) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) why = err ? err : sqlite3_errmsg(db);
    // SQLite allocated the message, so SQLite must free it; null is accepted.
    sqlite3_free(err);
    return rc;
}

// SQLITE_OK when quick_check answers "ok"; SQLITE_CORRUPT with its first finding otherwise.
int QuickCheck(sqlite3* db, std::string& why) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        // The text belongs to the statement, so it is copied before the finalize below frees it.
        why = text ? text : "no answer";
        rc = why == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
    } else {
        why = sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    return rc;
}

// The table as this store makes it: "key" (the primary key), "kind", "value". Another program's
// "settings" table would fail every read and write of the game.
int CheckShape(sqlite3* db, std::string& why) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('settings')", -1, &st,
                                nullptr);
    std::vector<std::pair<std::string, int>> columns;
    // Each row sets rc back to SQLITE_OK to keep the loop going, so only a full read ends with
    // SQLITE_DONE. A failed prepare skips the loop and is reported below.
    while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        columns.emplace_back(name ? name : "", sqlite3_column_int(st, 1));
        rc = SQLITE_OK;
    }
    if (rc != SQLITE_DONE) why = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return rc;
    // Names, their order and the place in the primary key are compared (1 for the key column, 0
    // for the others); the declared types are not.
    const std::vector<std::pair<std::string, int>> expected = {
        {"key", 1}, {"kind", 0}, {"value", 0}};
    if (columns == expected) return SQLITE_OK;
    why = "its settings table is not this game's (other columns)";
    return SQLITE_CORRUPT;
}

// Keeps a file that cannot be used beside it, under a name no earlier one has.
std::string SetAside(const std::filesystem::path& file) {
    std::error_code ec;
    std::string aside = file.string() + ".corrupt-" + Timestamp();
    // When the plain name is taken the suffixes run -2, -3 and so on. An error from exists counts
    // as not existing, so the loop still ends.
    for (int n = 2; std::filesystem::exists(aside, ec); ++n)
        aside = file.string() + ".corrupt-" + Timestamp() + "-" + std::to_string(n);
    std::filesystem::rename(file, aside, ec);
    // The write-ahead log and its index belong to the old database and must not be left for the
    // fresh file to pick up. Either may be absent, so errors are ignored.
    for (const char* extra : {"-wal", "-shm"})
        std::filesystem::rename(file.string() + extra, aside + extra, ec);
    return aside;
}
}  // namespace

// Runs its steps in order and stops at the first failure, whose code decides busy. The health
// check comes before the schema, so no table is added to a damaged file, and the shape check comes
// after it, so a new table passes too.
sqlite3* SqliteSettingsStore::TryOpen(const std::filesystem::path& file, std::string& why,
                                      bool& busy) {
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it must be closed; only
        // when memory ran out is it null.
        why = db ? sqlite3_errmsg(db) : "out of memory";
        busy = IsBusy(rc);
        sqlite3_close(db);
        return nullptr;
    }
    // Set before the first statement, so that the steps below wait for a lock too.
    sqlite3_busy_timeout(db, kBusyWaitMs);
    // WAL with NORMAL sync: a committed write survives the process being killed.
    rc = Exec(db, "PRAGMA journal_mode=WAL", why);
    if (rc == SQLITE_OK) rc = Exec(db, "PRAGMA synchronous=NORMAL", why);
    if (rc == SQLITE_OK) rc = QuickCheck(db, why);
    if (rc == SQLITE_OK) rc = Exec(db, kSchema, why);
    if (rc == SQLITE_OK) rc = CheckShape(db, why);
    if (rc != SQLITE_OK) {
        busy = IsBusy(rc);
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::Open(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::string why;
    bool busy = false;
    sqlite3* db = TryOpen(file, why, busy);
    if (!db && busy) {
        // Another program holds the file: it is not damaged, and setting it aside would lose the
        // name, statistics and leaderboard identity in it. This run keeps its settings in memory.
        Log::Warningf(
            "Settings file {} is in use by another program ({}); this run will not keep "
            "its settings",
            file.string(), why);
        return nullptr;
    }
    // If there is no file, it could not be created and there is nothing to move aside.
    if (!db && std::filesystem::exists(file, ec)) {
        const std::string aside = SetAside(file);
        Log::Warningf("Settings file {} could not be read ({}); kept it as {} and started fresh",
                      file.string(), why, aside);
        db = TryOpen(file, why, busy);
    }
    if (!db) {
        Log::Warningf("Settings cannot be stored at {} ({}); they will not be kept", file.string(),
                      why);
        return nullptr;
    }
    return std::unique_ptr<SqliteSettingsStore>(new SqliteSettingsStore(db, file));
}

SqliteSettingsStore::SqliteSettingsStore(sqlite3* db, std::filesystem::path file)
    : db_(db), file_(std::move(file)) {
    select_ = Prepare("SELECT kind, value FROM settings WHERE key = ?1");
    upsert_ = Prepare(
        "INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
    delete_ = Prepare("DELETE FROM settings WHERE key = ?1");
}

// Statements are finalized first, because sqlite3_close refuses a connection that still has some.
SqliteSettingsStore::~SqliteSettingsStore() {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    sqlite3_close(db_);
}

sqlite3_stmt* SqliteSettingsStore::Prepare(const char* sql) const {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) Report("prepare");
    return st;
}

void SqliteSettingsStore::Report(const char* what) const {
    Log::Errorf("Settings store {} failed: {}", what, sqlite3_errmsg(db_));
}

// The returned statement is the shared select_, still on its row: its columns must be read before
// the next Row or HasKey call resets it. A missing key is not an error and is not logged.
sqlite3_stmt* SqliteSettingsStore::Row(std::string_view key, int kind) const {
    sqlite3_reset(select_);
    sqlite3_bind_text(select_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW && sqlite3_column_int(select_, 0) == kind) return select_;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) Report("read");
    return nullptr;
}

std::int32_t SqliteSettingsStore::GetInt(std::string_view key, std::int32_t fallback) const {
    sqlite3_stmt* st = Row(key, kInt);
    return st ? std::int32_t(sqlite3_column_int64(st, 1)) : fallback;
}

float SqliteSettingsStore::GetFloat(std::string_view key, float fallback) const {
    sqlite3_stmt* st = Row(key, kFloat);
    // SetFloat widened the value to double, so narrowing it gives back the same float.
    return st ? float(sqlite3_column_double(st, 1)) : fallback;
}

std::string SqliteSettingsStore::GetString(std::string_view key, std::string_view fallback) const {
    sqlite3_stmt* st = Row(key, kText);
    if (!st) return std::string(fallback);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    // The length comes from the byte count, so text with embedded zero bytes survives. A NULL
    // value in a text row reads as an empty string, not as the fallback.
    return text ? std::string(text, std::size_t(sqlite3_column_bytes(st, 1))) : std::string();
}

bool SqliteSettingsStore::HasKey(std::string_view key) const {
    sqlite3_reset(select_);
    sqlite3_bind_text(select_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    // Any kind counts here, so a key can exist while a getter for another kind returns its
    // fallback.
    return sqlite3_step(select_) == SQLITE_ROW;
}

// The caller must already have reset st and bound the value as parameter 3; this binds the key and
// kind. Clearing the bindings afterwards stops a value from lingering into the next write.
void SqliteSettingsStore::Write(std::string_view key, int kind, sqlite3_stmt* st) {
    sqlite3_bind_text(st, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 2, kind);
    if (sqlite3_step(st) != SQLITE_DONE) Report("write");
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
}

void SqliteSettingsStore::SetInt(std::string_view key, std::int32_t value) {
    sqlite3_reset(upsert_);
    sqlite3_bind_int64(upsert_, 3, value);
    Write(key, kInt, upsert_);
}

void SqliteSettingsStore::SetFloat(std::string_view key, float value) {
    sqlite3_reset(upsert_);
    sqlite3_bind_double(upsert_, 3, double(value));
    Write(key, kFloat, upsert_);
}

void SqliteSettingsStore::SetString(std::string_view key, std::string_view value) {
    sqlite3_reset(upsert_);
    sqlite3_bind_text(upsert_, 3, value.data(), int(value.size()), SQLITE_TRANSIENT);
    Write(key, kText, upsert_);
}

void SqliteSettingsStore::DeleteKey(std::string_view key) {
    sqlite3_reset(delete_);
    sqlite3_bind_text(delete_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    // Deleting a key that is not there also ends with SQLITE_DONE, so it is no error.
    if (sqlite3_step(delete_) != SQLITE_DONE) Report("delete");
    sqlite3_reset(delete_);
}

void SqliteSettingsStore::DeleteAll() {
    std::string why;
    if (Exec(db_, "DELETE FROM settings", why) != SQLITE_OK)
        Log::Errorf("Settings store clear failed: {}", why);
}

// An empty variable counts as unset. The command line and QUARROW_PROFILE name the folder itself,
// while XDG_DATA_HOME gets "quarrow" added. Without HOME the path is relative to the working
// directory.
std::filesystem::path ResolveProfileDir(const std::string& fromCommandLine) {
    if (!fromCommandLine.empty()) return fromCommandLine;
    if (const char* env = std::getenv("QUARROW_PROFILE"); env && *env) return env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "quarrow";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local/share/quarrow";
}

}  // namespace quarrow
