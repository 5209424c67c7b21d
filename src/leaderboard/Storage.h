#pragma once
// Where the leaderboard keeps its entries. Two engines pass the same tests: SQLite (one file,
// the default) and PostgreSQL (a larger deployment). Every method is safe to call from many
// threads at once and takes its values as bound parameters only: the one thing a client picks
// that shapes a statement is a StatIndex, which selects a column from a fixed list.
//
// A failing database throws StorageError; the service answers 500 and goes on.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "leaderboard/UploadForm.h"

namespace quarrow::leaderboard {

struct StorageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One upload: absent statistics keep their stored value.
struct EntryUpdate {
    std::string name;
    std::string device;
    std::array<std::optional<std::int32_t>, kStatFields.size()> stats;
};

struct RankedRow {
    std::string name;
    std::int32_t value = 0;
};

struct OwnRank {
    std::int64_t rank = 0;  // 1 + the number of entries with a greater value (ties share a rank)
    std::string name;
    std::int32_t value = 0;
};

struct TestScore {
    int id = 0;
    std::string name;
    std::int32_t score = 0;
};

// A whole entry, for operators and tests (what a client could have changed).
struct EntrySnapshot {
    int id = 0;
    std::string name;
    std::string device;
    bool banned = false;
    std::array<std::int32_t, kStatFields.size()> stats{};
    bool operator==(const EntrySnapshot&) const = default;
};

class Storage {
public:
    virtual ~Storage() = default;

    // The highest identity in use; 0 for an empty board.
    virtual int HighestId() = 0;
    // Registers a new identity with its owner's token hash; false when the id is taken.
    virtual bool AddEntry(int id, std::string_view name, std::string_view tokenHash) = 0;
    // Whether an entry with this id and token hash exists.
    virtual bool Authorised(int id, std::string_view tokenHash) = 0;
    // Applies an upload to the entry with this id and token hash; false (nothing changed) when
    // there is none.
    virtual bool UpdateEntry(int id, std::string_view tokenHash, const EntryUpdate& update) = 0;
    // The best count entries for a statistic: highest value first, earlier identity on ties.
    virtual std::vector<RankedRow> Top(StatIndex stat, int count) = 0;
    // The entry's rank for a statistic, or nothing for an unknown id.
    virtual std::optional<OwnRank> RankOf(int id, StatIndex stat) = 0;
    // Nothing for an unknown id.
    virtual std::optional<bool> Banned(int id) = 0;
    // false for an unknown id.
    virtual bool SetBanned(int id, bool banned) = 0;
    virtual std::optional<EntrySnapshot> Snapshot(int id) = 0;
    virtual std::int64_t EntryCount() = 0;
    // Throws StorageError when the database does not answer.
    virtual void Ping() = 0;

    // The developer test board: a separate table of (id, name, score).
    virtual int TestHighestId() = 0;
    // Stores the score under the id, replacing what it held.
    virtual void TestPut(int id, std::string_view name, std::int32_t score) = 0;
    // Highest score first.
    virtual std::vector<TestScore> TestScores() = 0;
    // Removes every row with this name; returns how many.
    virtual int TestDelete(std::string_view name) = 0;
};

struct StorageOptions {
    int connections = 16;  // at most this many statements run at once (PostgreSQL; SQLite readers)
};

// "postgresql://..." or "postgres://..." opens PostgreSQL; anything else is a SQLite file path.
// Creates the schema when missing. Throws StorageError when the database cannot be opened.
std::unique_ptr<Storage> OpenStorage(const std::string& database, StorageOptions options = {});

bool IsPostgresUrl(std::string_view database);

}  // namespace quarrow::leaderboard
