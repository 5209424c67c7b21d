/*
 * Implements the storage on SQLite by running the texts from the sql namespace as cached prepared
 * statements. Writing methods hold writeMutex_ and share the one writer_ connection, while reading
 * methods borrow a connection from readers_ for the length of the call. In both cases a Run binds
 * the parameters, steps through the rows and resets the statement at the end. Errors from
 * preparing, binding and stepping leave as StorageError.
 */
#include "leaderboard/SqliteStorage.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <unordered_map>

#include "leaderboard/Sql.h"

namespace quarrow::leaderboard {

// One open database handle with its prepared statements. Used by one thread at a time.
class SqliteConnection {
public:
    explicit SqliteConnection(const std::filesystem::path& file) {
        // NOMUTEX turns off SQLite's own locking of the connection, so two threads must never use
        // one at once; writeMutex_ ensures this for the writer.
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            // A failed open usually still yields a handle, which carries the message and has to be
            // closed. The text is copied first because closing frees it; the handle is null only
            // when SQLite could not allocate it.
            const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw StorageError(fmt::format("cannot open {}: {}", file.string(), why));
        }
        sqlite3_busy_timeout(db_, 5000);  // an operator command may hold the write lock briefly
    }
    ~SqliteConnection() {
        // Statements go before the handle: sqlite3_close refuses to close a connection that still
        // has unfinalised ones.
        for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
        for (auto& [sql, stmt] : built_) sqlite3_finalize(stmt);
        sqlite3_close(db_);
    }

    void Exec(const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            const std::string why = message ? message : sqlite3_errmsg(db_);
            sqlite3_free(message);
            throw StorageError(fmt::format("sqlite: {}", why));
        }
    }

    // A statement ready to bind: prepared once per connection, reset after each use.
    sqlite3_stmt* Prepared(const std::string& sql) {
        // Compares addresses, not contents, so the string passed in must outlive the connection
        // and keep its text. A temporary would leave a dangling key, which is why texts built at
        // run time go to PreparedText.
        auto it = cache_.find(&sql);
        if (it != cache_.end()) return it->second;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(db_, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                               nullptr) != SQLITE_OK)
            Fail("prepare");
        cache_.emplace(&sql, stmt);
        return stmt;
    }

    // The same for statement texts built at run time; only a bounded number are kept.
    sqlite3_stmt* PreparedText(const std::string& sql) {
        auto it = built_.find(sql);
        if (it != built_.end()) return it->second;
        // At 256 texts the whole cache is finalised and started again. Pointers returned earlier
        // then become invalid, so a caller must be done with one built statement before asking for
        // the next.
        if (built_.size() >= kMaxBuilt) {
            for (auto& [text, stmt] : built_) sqlite3_finalize(stmt);
            built_.clear();
        }
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(db_, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                               nullptr) != SQLITE_OK)
            Fail("prepare");
        return built_.emplace(sql, stmt).first->second;
    }

    [[noreturn]] void Fail(const char* what) {
        throw StorageError(fmt::format("sqlite {}: {}", what, sqlite3_errmsg(db_)));
    }
    int Changes() const { return sqlite3_changes(db_); }

private:
    sqlite3* db_ = nullptr;
    // Keyed by the statement text's address: every text lives in sql::For's static table.
    std::unordered_map<const std::string*, sqlite3_stmt*> cache_;
    static constexpr std::size_t kMaxBuilt = 256;
    std::unordered_map<std::string, sqlite3_stmt*> built_;
};

namespace {

const sql::Statements& S() {
    return sql::For(sql::Dialect::Sqlite);
}

// One execution of a prepared statement; resets it when done, whatever happened.
class Run {
public:
    Run(SqliteConnection& c, const std::string& sql) : c_(c), stmt_(c.Prepared(sql)) {}
    Run(SqliteConnection& c, sqlite3_stmt* stmt) : c_(c), stmt_(stmt) {}
    // A statement left unreset could keep its read transaction open and could not be bound again.
    // Clearing the bindings keeps old values out of the next use. A Run is declared after the lock
    // or the borrowed connection, so it is destroyed while that is still held.
    ~Run() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    Run& Bind(int i, std::int64_t v) { return Check(sqlite3_bind_int64(stmt_, i, v)); }
    Run& Bind(int i, std::string_view v) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the viewed text may go away before
        // Step.
        return Check(sqlite3_bind_text(stmt_, i, v.data(), int(v.size()), SQLITE_TRANSIENT));
    }
    Run& Bind(int i, const std::optional<std::int32_t>& v) {
        return v ? Bind(i, std::int64_t(*v)) : Check(sqlite3_bind_null(stmt_, i));
    }
    // True while there is a row to read.
    bool Step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        c_.Fail("step");
    }
    std::int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
    std::string Text(int col) const {
        // The text is fetched before its length, so that the byte count belongs to the converted
        // value. A NULL column gives a null pointer and is returned as an empty string.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        return p ? std::string(p, std::size_t(sqlite3_column_bytes(stmt_, col))) : std::string();
    }

private:
    Run& Check(int rc) {
        if (rc != SQLITE_OK) c_.Fail("bind");
        return *this;
    }
    SqliteConnection& c_;
    sqlite3_stmt* stmt_;
};

}  // namespace

// Members are initialised in declaration order, so file_ is set before the connections are opened
// from it. The pool size is at least 1, even when the option is 0 or negative.
SqliteStorage::SqliteStorage(std::filesystem::path file, StorageOptions options)
    : file_(std::move(file)),
      writer_(std::make_unique<SqliteConnection>(file_)),
      readers_(std::max(1, options.connections),
               [this] { return std::make_unique<SqliteConnection>(file_); }) {
    // SQLite cannot switch into write-ahead mode inside a transaction, so this precedes BEGIN. The
    // mode is stored in the file and so holds for the readers too.
    writer_->Exec("PRAGMA journal_mode = WAL");
    // With the write-ahead log, NORMAL loses no committed upload on a crash of the service.
    writer_->Exec("PRAGMA synchronous = NORMAL");
    // With one transaction the schema is created whole or not at all: if a statement throws,
    // closing the connection rolls the rest back.
    writer_->Exec("BEGIN");
    for (const std::string& statement : sql::Schema(sql::Dialect::Sqlite)) writer_->Exec(statement);
    writer_->Exec("COMMIT");
}

SqliteStorage::~SqliteStorage() = default;

int SqliteStorage::HighestId() {
    auto c = readers_.Acquire();
    Run r(*c, S().highestId);
    return r.Step() ? int(r.Int(0)) : 0;
}

bool SqliteStorage::AddEntry(int id, std::string_view name, std::string_view tokenHash) {
    std::lock_guard lock(writeMutex_);
    Run r(*writer_, S().addEntry);
    r.Bind(1, id).Bind(2, name).Bind(3, tokenHash).Step();
    // A taken id makes the insert change no row, so the count is 0. The lock must still be held
    // here, since another write on this connection would replace the count.
    return writer_->Changes() == 1;
}

bool SqliteStorage::Authorised(int id, std::string_view tokenHash) {
    auto c = readers_.Acquire();
    Run r(*c, S().authorised);
    return r.Bind(1, id).Bind(2, tokenHash).Step();
}

bool SqliteStorage::UpdateEntry(int id, std::string_view tokenHash, const EntryUpdate& update) {
    // SQLite rewrites the index of every column an UPDATE names, changed or not: name only the
    // statistics that changed (a menu start with nothing new touches no index at all).
    std::lock_guard lock(writeMutex_);
    std::vector<StatIndex> changed;
    {
        // Reads through the writer under the lock, so no other upload by this object can slip in
        // between comparison and update. The block ends early to reset this statement before the
        // update runs.
        Run current(*writer_, S().ownedStats);
        if (!current.Bind(1, id).Bind(2, tokenHash).Step()) return false;
        // With stored values 10, 20, 30 and an upload of 10, nothing, 35, only index 2 is added.
        for (StatIndex i = 0; i < kStatFields.size(); ++i)
            if (update.stats[i] && *update.stats[i] != current.Int(int(i))) changed.push_back(i);
    }
    // The token hash was matched by the read above, so this statement selects by id alone.
    Run r(*writer_, writer_->PreparedText(sql::UpdateChanged(sql::Dialect::Sqlite, changed)));
    r.Bind(1, id).Bind(2, update.name).Bind(3, update.device);
    // Must follow the order UpdateChanged wrote: changed[0] is parameter 4, after id, name and
    // device.
    for (std::size_t i = 0; i < changed.size(); ++i) r.Bind(int(i) + 4, update.stats[changed[i]]);
    r.Step();
    return true;
}

// An index past the last statistic makes at() throw std::out_of_range, not StorageError.
std::vector<RankedRow> SqliteStorage::Top(StatIndex stat, int count) {
    auto c = readers_.Acquire();
    Run r(*c, S().top.at(stat));
    r.Bind(1, count);
    std::vector<RankedRow> rows;
    while (r.Step()) rows.push_back({r.Text(0), std::int32_t(r.Int(1))});
    return rows;
}

std::optional<OwnRank> SqliteStorage::RankOf(int id, StatIndex stat) {
    auto c = readers_.Acquire();
    Run r(*c, S().rank.at(stat));
    if (!r.Bind(1, id).Step()) return std::nullopt;
    // Column 2 is the number of entries above, so the best entry has 0 there and gets rank 1.
    return OwnRank{r.Int(2) + 1, r.Text(0), std::int32_t(r.Int(1))};
}

std::optional<bool> SqliteStorage::Banned(int id) {
    auto c = readers_.Acquire();
    Run r(*c, S().banned);
    if (!r.Bind(1, id).Step()) return std::nullopt;
    return r.Int(0) != 0;
}

bool SqliteStorage::SetBanned(int id, bool banned) {
    std::lock_guard lock(writeMutex_);
    Run r(*writer_, S().setBanned);
    r.Bind(1, id).Bind(2, banned ? 1 : 0).Step();
    // SQLite counts a matched row as changed even when its value stays the same, so banning an
    // already banned id still returns true.
    return writer_->Changes() == 1;
}

std::optional<EntrySnapshot> SqliteStorage::Snapshot(int id) {
    auto c = readers_.Acquire();
    Run r(*c, S().snapshot);
    if (!r.Bind(1, id).Step()) return std::nullopt;
    EntrySnapshot e{int(r.Int(0)), r.Text(1), r.Text(2), r.Int(3) != 0, {}};
    // Columns 0 to 3 are id, name, device and banned, so statistic 0 is read from column 4.
    for (StatIndex i = 0; i < kStatFields.size(); ++i) e.stats[i] = std::int32_t(r.Int(int(i) + 4));
    return e;
}

std::int64_t SqliteStorage::EntryCount() {
    auto c = readers_.Acquire();
    Run r(*c, S().entryCount);
    return r.Step() ? r.Int(0) : 0;
}

// Counting makes SQLite really read the table, so a database that fails shows up as the
// StorageError thrown by Step.
void SqliteStorage::Ping() {
    EntryCount();
}

int SqliteStorage::TestHighestId() {
    auto c = readers_.Acquire();
    Run r(*c, S().testHighestId);
    return r.Step() ? int(r.Int(0)) : 0;
}

void SqliteStorage::TestPut(int id, std::string_view name, std::int32_t score) {
    std::lock_guard lock(writeMutex_);
    Run r(*writer_, S().testPut);
    r.Bind(1, id).Bind(2, name).Bind(3, score).Step();
}

std::vector<TestScore> SqliteStorage::TestScores() {
    auto c = readers_.Acquire();
    Run r(*c, S().testScores);
    std::vector<TestScore> rows;
    while (r.Step()) rows.push_back({int(r.Int(0)), r.Text(1), std::int32_t(r.Int(2))});
    return rows;
}

int SqliteStorage::TestDelete(std::string_view name) {
    std::lock_guard lock(writeMutex_);
    Run r(*writer_, S().testDelete);
    r.Bind(1, name).Step();
    return writer_->Changes();
}

}  // namespace quarrow::leaderboard
