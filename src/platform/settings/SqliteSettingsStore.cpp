#include "platform/settings/SqliteSettingsStore.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include "platform/core/Log.h"

namespace quarrow {
namespace {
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

bool Exec(sqlite3* db, const char* sql, std::string& why) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
    why = err ? err : sqlite3_errmsg(db);
    sqlite3_free(err);
    return false;
}

// "ok" from quick_check and a usable table.
bool Healthy(sqlite3* db, std::string& why) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db);
        return false;
    }
    bool ok = sqlite3_step(st) == SQLITE_ROW &&
              std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    if (!ok) why = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    return ok && Exec(db, kSchema, why);
}
}  // namespace

sqlite3* SqliteSettingsStore::TryOpen(const std::filesystem::path& file, std::string& why) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                   nullptr);
    if (rc != SQLITE_OK) {
        why = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    // WAL with NORMAL sync: a committed write survives the process being killed.
    if (!Exec(db, "PRAGMA journal_mode=WAL", why) || !Exec(db, "PRAGMA synchronous=NORMAL", why) ||
        !Healthy(db, why)) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::Open(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::string why;
    sqlite3* db = TryOpen(file, why);
    if (!db && std::filesystem::exists(file, ec)) {
        const auto aside = file.string() + ".corrupt-" + Timestamp();
        std::filesystem::rename(file, aside, ec);
        for (const char* extra : {"-wal", "-shm"}) {
            std::filesystem::rename(file.string() + extra, aside + extra, ec);
        }
        Log::Warningf("Settings file {} could not be read ({}); kept it as {} and started fresh",
                      file.string(), why, aside);
        db = TryOpen(file, why);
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
    return st ? float(sqlite3_column_double(st, 1)) : fallback;
}

std::string SqliteSettingsStore::GetString(std::string_view key, std::string_view fallback) const {
    sqlite3_stmt* st = Row(key, kText);
    if (!st) return std::string(fallback);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    return text ? std::string(text, std::size_t(sqlite3_column_bytes(st, 1))) : std::string();
}

bool SqliteSettingsStore::HasKey(std::string_view key) const {
    sqlite3_reset(select_);
    sqlite3_bind_text(select_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    return sqlite3_step(select_) == SQLITE_ROW;
}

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
    if (sqlite3_step(delete_) != SQLITE_DONE) Report("delete");
    sqlite3_reset(delete_);
}

void SqliteSettingsStore::DeleteAll() {
    std::string why;
    if (!Exec(db_, "DELETE FROM settings", why)) Log::Errorf("Settings store clear failed: {}", why);
}

std::filesystem::path ResolveProfileDir(const std::string& fromCommandLine) {
    if (!fromCommandLine.empty()) return fromCommandLine;
    if (const char* env = std::getenv("QUARROW_PROFILE"); env && *env) return env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "quarrow";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local/share/quarrow";
}

}  // namespace quarrow
