/*
 * Runs storage operations as prepared statements on pooled connections. A method builds a Query,
 * which takes a lease, adds arguments in the order of the statement's parameters, runs it, and
 * reads the text results before the Query goes out of scope. Statements are prepared on first use
 * per connection, so a replacement connection prepares its own. Failures reported by libpq surface
 * as StorageError, and a connection found broken while a Query runs is discarded instead of going
 * back for reuse.
 */
#include "leaderboard/PostgresStorage.h"

#include <fmt/format.h>
#include <libpq-fe.h>

#include <unordered_map>

#include "leaderboard/Sql.h"

namespace quarrow::leaderboard {

namespace {
const sql::Statements& S() {
    return sql::For(sql::Dialect::Postgres);
}

std::string Trimmed(const char* message) {
    std::string s = message ? message : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

void IgnoreNotice(void*, const char*) {}  // "relation already exists, skipping" on every start
}  // namespace

// One server connection and the statements prepared on it. Used by one thread at a time.
class PgConnection {
public:
    explicit PgConnection(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
        if (PQstatus(conn_) != CONNECTION_OK) {
            // The message belongs to the connection, so it is copied before PQfinish frees it. A
            // constructor that throws gets no destructor call, hence the explicit PQfinish.
            const std::string why = Trimmed(PQerrorMessage(conn_));
            PQfinish(conn_);
            throw StorageError(fmt::format("postgresql: cannot connect: {}", why));
        }
        PQsetNoticeProcessor(conn_, &IgnoreNotice, nullptr);
    }
    ~PgConnection() { PQfinish(conn_); }

    PGconn* get() const { return conn_; }
    bool broken() const { return PQstatus(conn_) != CONNECTION_OK; }

    void Exec(const std::string& sql) {
        PGresult* res = PQexec(conn_, sql.c_str());
        const bool ok =
            PQresultStatus(res) == PGRES_COMMAND_OK || PQresultStatus(res) == PGRES_TUPLES_OK;
        const std::string why = Trimmed(PQresultErrorMessage(res));
        PQclear(res);
        if (!ok) throw StorageError(fmt::format("postgresql: {}", why));
    }

    // The name the statement is prepared under on this connection.
    const std::string& Prepared(const std::string& sql) {
        // Keyed by the string's address, not its text, so callers must pass the same long-lived
        // object each time; an equal copy would be prepared again under a new name.
        auto it = names_.find(&sql);
        if (it != names_.end()) return it->second;
        // Names count up per connection: q0, then q1. A failed prepare adds no entry, so its name
        // is used again next time.
        std::string name = fmt::format("q{}", names_.size());
        PGresult* res = PQprepare(conn_, name.c_str(), sql.c_str(), 0, nullptr);
        const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
        const std::string why = Trimmed(PQresultErrorMessage(res));
        PQclear(res);
        if (!ok) throw StorageError(fmt::format("postgresql prepare: {}", why));
        return names_.emplace(&sql, std::move(name)).first->second;
    }

private:
    PGconn* conn_;
    std::unordered_map<const std::string*, std::string> names_;
};

// One execution of a prepared statement with text parameters (null for an absent value).
class PostgresStorage::Query {
public:
    Query(PostgresStorage& storage, const std::string& sql)
        : lease_(storage.pool_.Acquire()), sql_(sql) {}
    ~Query() { PQclear(res_); }

    Query& Arg(std::int64_t v) { return Add(std::to_string(v)); }
    Query& Arg(std::string_view v) { return Add(std::string(v)); }
    Query& Arg(const std::optional<std::int32_t>& v) {
        return v ? Arg(std::int64_t(*v)) : Add(std::nullopt);
    }

    // Runs the statement; throws StorageError (dropping a broken connection) when it fails.
    Query& Run() {
        std::vector<const char*> values;
        // These pointers refer into args_, which must not change until PQexecPrepared returns; a
        // null pointer is sent as SQL NULL.
        for (const auto& a : args_) values.push_back(a ? a->c_str() : nullptr);
        try {
            const std::string& name = lease_->Prepared(sql_);
            res_ = PQexecPrepared(lease_->get(), name.c_str(), int(values.size()), values.data(),
                                  nullptr, nullptr, 0);
        } catch (const StorageError&) {
            // A prepare that fails on a live connection, such as on an SQL error, keeps the
            // connection; only a lost one is given up.
            if (lease_->broken()) lease_.Discard();
            throw;
        }
        const auto status = PQresultStatus(res_);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const std::string why = Trimmed(PQresultErrorMessage(res_));
            if (lease_->broken()) lease_.Discard();
            throw StorageError(fmt::format("postgresql: {}", why));
        }
        return *this;
    }
    int Rows() const { return PQntuples(res_); }
    // PQcmdTuples gives an empty string for a command without a row count, which atoi turns into
    // 0.
    int Affected() const { return std::atoi(PQcmdTuples(res_)); }
    std::string Text(int row, int col) const { return PQgetvalue(res_, row, col); }
    std::int64_t Int(int row, int col) const {
        // Values arrive as text because Run asks for result format 0; an SQL NULL reads as an
        // empty string and so becomes 0.
        return std::strtoll(PQgetvalue(res_, row, col), nullptr, 10);
    }

private:
    Query& Add(std::optional<std::string> v) {
        args_.push_back(std::move(v));
        return *this;
    }
    ConnectionPool<PgConnection>::Lease lease_;
    const std::string& sql_;
    std::vector<std::optional<std::string>> args_;
    PGresult* res_ = nullptr;
};

// The pool's factory reads url_, so url_ must stay declared, and therefore initialised, before
// pool_. A connection count of 0 or less becomes 1.
PostgresStorage::PostgresStorage(std::string url, StorageOptions options)
    : url_(std::move(url)), pool_(std::max(1, options.connections), [this] {
          return std::make_unique<PgConnection>(url_);
      }) {
    auto c = pool_.Acquire();
    // The transaction belongs to this one connection, so the schema statements must all go through
    // the same lease. If one throws, COMMIT is not reached.
    c->Exec("BEGIN");
    for (const std::string& statement : sql::Schema(sql::Dialect::Postgres)) c->Exec(statement);
    c->Exec("COMMIT");
}

PostgresStorage::~PostgresStorage() = default;

int PostgresStorage::HighestId() {
    Query q(*this, S().highestId);
    return int(q.Run().Int(0, 0));
}

bool PostgresStorage::AddEntry(int id, std::string_view name, std::string_view tokenHash) {
    Query q(*this, S().addEntry);
    return q.Arg(id).Arg(name).Arg(tokenHash).Run().Affected() == 1;
}

bool PostgresStorage::Authorised(int id, std::string_view tokenHash) {
    Query q(*this, S().authorised);
    return q.Arg(id).Arg(tokenHash).Run().Rows() == 1;
}

bool PostgresStorage::UpdateEntry(int id, std::string_view tokenHash, const EntryUpdate& update) {
    Query q(*this, S().updateEntry);
    // Binding order is fixed: $1 is the identity, $2 the token hash, $3 the name, $4 the device,
    // and the statistics follow from $5 in the order of update.stats.
    q.Arg(id).Arg(tokenHash).Arg(update.name).Arg(update.device);
    for (const auto& v : update.stats) q.Arg(v);
    return q.Run().Affected() == 1;
}

std::vector<RankedRow> PostgresStorage::Top(StatIndex stat, int count) {
    Query q(*this, S().top.at(stat));
    q.Arg(count).Run();
    std::vector<RankedRow> rows;
    for (int i = 0; i < q.Rows(); ++i) rows.push_back({q.Text(i, 0), std::int32_t(q.Int(i, 1))});
    return rows;
}

std::optional<OwnRank> PostgresStorage::RankOf(int id, StatIndex stat) {
    Query q(*this, S().rank.at(stat));
    if (q.Arg(id).Run().Rows() == 0) return std::nullopt;
    // Column 2 counts from zero: a 0 there becomes rank 1, and a 4 becomes rank 5.
    return OwnRank{q.Int(0, 2) + 1, q.Text(0, 0), std::int32_t(q.Int(0, 1))};
}

std::optional<bool> PostgresStorage::Banned(int id) {
    Query q(*this, S().banned);
    if (q.Arg(id).Run().Rows() == 0) return std::nullopt;
    return q.Int(0, 0) != 0;
}

bool PostgresStorage::SetBanned(int id, bool banned) {
    Query q(*this, S().setBanned);
    return q.Arg(id).Arg(banned ? 1 : 0).Run().Affected() == 1;
}

std::optional<EntrySnapshot> PostgresStorage::Snapshot(int id) {
    Query q(*this, S().snapshot);
    if (q.Arg(id).Run().Rows() == 0) return std::nullopt;
    EntrySnapshot e{int(q.Int(0, 0)), q.Text(0, 1), q.Text(0, 2), q.Int(0, 3) != 0, {}};
    // Statistics start after the four fixed columns: index 0 reads column 4, index 1 column 5, so
    // the statement must select them in kStatFields order.
    for (StatIndex i = 0; i < kStatFields.size(); ++i)
        e.stats[i] = std::int32_t(q.Int(0, int(i) + 4));
    return e;
}

std::int64_t PostgresStorage::EntryCount() {
    Query q(*this, S().entryCount);
    return q.Run().Int(0, 0);
}

void PostgresStorage::Ping() {
    // The count itself is dropped; what matters is the round trip, which throws StorageError when
    // the query fails.
    EntryCount();
}

int PostgresStorage::TestHighestId() {
    Query q(*this, S().testHighestId);
    return int(q.Run().Int(0, 0));
}

void PostgresStorage::TestPut(int id, std::string_view name, std::int32_t score) {
    Query q(*this, S().testPut);
    q.Arg(id).Arg(name).Arg(score).Run();
}

std::vector<TestScore> PostgresStorage::TestScores() {
    Query q(*this, S().testScores);
    q.Run();
    std::vector<TestScore> rows;
    for (int i = 0; i < q.Rows(); ++i)
        rows.push_back({int(q.Int(i, 0)), q.Text(i, 1), std::int32_t(q.Int(i, 2))});
    return rows;
}

int PostgresStorage::TestDelete(std::string_view name) {
    Query q(*this, S().testDelete);
    return q.Arg(name).Run().Affected();
}
}  // namespace quarrow::leaderboard
