#pragma once
// The settings store in one SQLite table, in the profile folder. Each write is its own
// transaction, committed before the call returns, so a crash loses nothing already written.
#include <filesystem>
#include <memory>

#include "platform/settings/SettingsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace quarrow {

class SqliteSettingsStore : public SettingsStore {
public:
    // Opens (or creates) the store file. A file that is not a healthy store (damaged, not a
    // database, or another program's settings table) is moved aside as
    // "<name>.corrupt-<timestamp>", a warning is logged, and a fresh store is created. A file
    // another program holds locked past a short wait is left as it is, with a warning. Returns
    // null when there is no usable store at that path (the caller falls back to memory).
    static std::unique_ptr<SqliteSettingsStore> Open(const std::filesystem::path& file);
    ~SqliteSettingsStore() override;

    std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const override;
    float GetFloat(std::string_view key, float fallback = 0.0f) const override;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const override;
    void SetInt(std::string_view key, std::int32_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;

    const std::filesystem::path& file() const { return file_; }

private:
    enum Kind { kInt = 0, kFloat = 1, kText = 2 };
    SqliteSettingsStore(sqlite3* db, std::filesystem::path file);
    // The open store, or null with why and whether the file was only busy (locked elsewhere).
    static sqlite3* TryOpen(const std::filesystem::path& file, std::string& why, bool& busy);
    sqlite3_stmt* Prepare(const char* sql) const;
    void Write(std::string_view key, int kind, sqlite3_stmt* bound);
    // The statement for key stepped to its row, or null when the key is missing or of another kind.
    sqlite3_stmt* Row(std::string_view key, int kind) const;
    void Report(const char* what) const;

    sqlite3* db_;
    std::filesystem::path file_;
    sqlite3_stmt* select_;
    sqlite3_stmt* upsert_;
    sqlite3_stmt* delete_;
};

// The profile folder: --profile DIR, else $QUARROW_PROFILE, else $XDG_DATA_HOME/quarrow, else
// ~/.local/share/quarrow.
std::filesystem::path ResolveProfileDir(const std::string& fromCommandLine);

}  // namespace quarrow
