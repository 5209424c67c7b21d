/*
 * Checks that settings are stored, typed and deleted alike in memory and in SQLite, and then what
 * the SQLite store does with its file. The Stores fixture runs one test body against both kinds.
 * The later tests reopen the same path after a normal close, a killed writer, a damaged or foreign
 * file, or a lock held by another connection. A file that cannot be understood is moved aside and
 * replaced, while one that is merely in use is left alone and Open returns null. The last test
 * covers the order in which the profile folder is chosen.
 */
#include "platform/settings/SettingsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <memory>

#include "platform/core/Log.h"
#include "platform/settings/MemorySettingsStore.h"
#include "platform/settings/SqliteSettingsStore.h"
#include "support/TempDir.h"

namespace quarrow {
namespace {

// Both stores must behave alike.
class Stores : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (GetParam())
            store_ = SqliteSettingsStore::Open(dir_ / "settings.db");
        else
            store_ = std::make_unique<MemorySettingsStore>();
        ASSERT_TRUE(store_);
    }
    // Declared before store_, so it is destroyed after it: the database is closed before its
    // folder goes.
    test::TempDir dir_;
    std::unique_ptr<SettingsStore> store_;
};

TEST_P(Stores, KindsDefaultsAndDeletion) {
    SettingsStore& s = *store_;
    EXPECT_EQ(s.GetInt("missing"), 0);
    EXPECT_EQ(s.GetInt("missing", 7), 7);
    EXPECT_EQ(s.GetString("missing"), "");
    EXPECT_FLOAT_EQ(s.GetFloat("missing", 0.5f), 0.5f);

    s.SetInt("totalKills", 2147483647);
    s.SetInt("negative", -5);
    s.SetFloat("musicVolume", 0.25f);
    // The quotes and the SQL in the value must come back as plain text and leave the table
    // standing.
    s.SetString("username", "Krat \"the\" man; DROP TABLE settings");
    EXPECT_EQ(s.GetInt("totalKills"), 2147483647);
    EXPECT_EQ(s.GetInt("negative"), -5);
    EXPECT_FLOAT_EQ(s.GetFloat("musicVolume"), 0.25f);
    EXPECT_EQ(s.GetString("username"), "Krat \"the\" man; DROP TABLE settings");
    // A key holds one kind: read as another, it gives the default.
    EXPECT_EQ(s.GetInt("musicVolume", -1), -1);
    // Writing another kind under the same key replaces the number, so GetInt then finds no integer
    // and gives its default of 0.
    s.SetString("totalKills", "now text");
    EXPECT_EQ(s.GetInt("totalKills"), 0);

    EXPECT_TRUE(s.HasKey("negative"));
    s.DeleteKey("negative");
    EXPECT_FALSE(s.HasKey("negative"));
    // Deleting a key that does not exist is allowed and does nothing.
    s.DeleteKey("never there");
    s.DeleteAll();
    EXPECT_FALSE(s.HasKey("username"));
}

INSTANTIATE_TEST_SUITE_P(MemoryAndSqlite, Stores, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Sqlite" : "Memory"; });

TEST(SqliteSettingsStore, KeepsValuesAcrossARestart) {
    test::TempDir dir;
    {
        // The inner block destroys this store before the file is opened again, so the values below
        // are read from disk.
        auto s = SqliteSettingsStore::Open(dir / "settings.db");
        s->SetInt("highestRound", 12);
        s->SetString("controls", "upP1 W downP1 S");
    }
    auto s = SqliteSettingsStore::Open(dir / "settings.db");
    EXPECT_EQ(s->GetInt("highestRound"), 12);
    EXPECT_EQ(s->GetString("controls"), "upP1 W downP1 S");
}

TEST(SqliteSettingsStore, EveryWriteSurvivesSigkill) {
    test::TempDir dir;
    const auto file = dir / "settings.db";
    // The path to the helper program is joined at compile time from the build folder and the
    // literal after it.
    const std::string writer = QUARROW_BINARY_DIR "/tests/platform/settings_writer";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The second argument is the helper's argv[0], so it sees the three arguments it insists
        // on. The next line runs only if execl fails; _exit leaves without running the exit
        // handlers copied from the test process.
        execl(writer.c_str(), writer.c_str(), file.c_str(), "500", nullptr);
        _exit(127);
    }
    // The writer prints nothing and waits to be killed once it has written everything; poll
    // for its marker key from here.
    bool done = false;
    // At most 600 waits of 50 ms, about 30 seconds. A null probe is no failure here, it just means
    // another try on the next round.
    for (int i = 0; i < 600 && !done; ++i) {
        usleep(50 * 1000);
        if (auto probe = SqliteSettingsStore::Open(file)) done = probe->GetInt("done") == 1;
    }
    // SIGKILL cannot be caught, so the writer gets no chance to close its store. The kill and the
    // wait come before the assertion, so the child is reaped even when the test fails.
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(done) << "the writer never finished";
    auto s = SqliteSettingsStore::Open(file);
    // The marker is written after all the keys, so once it was seen each key must be there with
    // three times its number, such as key7 with 21.
    for (int i = 0; i < 500; ++i) ASSERT_EQ(s->GetInt("key" + std::to_string(i)), i * 3) << i;
}

TEST(SqliteSettingsStore, ACorruptFileIsKeptAsideAndAFreshStoreStarts) {
    test::TempDir dir;
    const auto file = dir / "settings.db";
    {
        std::ofstream out(file, std::ios::binary);
        out << "this is not a database, it is a shopping list: milk, eggs";
    }
    // Made before Open so that the warning given while opening is caught.
    LogCapture log;
    auto s = SqliteSettingsStore::Open(file);
    ASSERT_TRUE(s);
    EXPECT_TRUE(log.ContainsSubstring("could not be read"));
    s->SetInt("x", 1);
    EXPECT_EQ(s->GetInt("x"), 1);
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        if (entry.path().filename().string().starts_with("settings.db.corrupt-")) {
            ++aside;
            std::ifstream in(entry.path());
            std::string text((std::istreambuf_iterator<char>(in)), {});
            // The first 11 characters show that the old content was moved and not overwritten.
            EXPECT_EQ(text.substr(0, 11), "this is not");
        }
    }
    EXPECT_EQ(aside, 1);
}

// The files kept aside as settings.db.corrupt-<time> in the folder.
std::vector<std::filesystem::path> SetAside(const test::TempDir& dir) {
    std::vector<std::filesystem::path> out;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.path().filename().string().starts_with("settings.db.corrupt-"))
            out.push_back(entry.path());
    return out;
}

// A raw connection to the file, as another program would hold it.
struct OtherProgram {
    // EXPECT is used because ASSERT returns from the function it stands in, which a constructor
    // does not allow.
    explicit OtherProgram(const std::filesystem::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    }
    ~OtherProgram() { sqlite3_close(db); }
    void Run(const char* sql) const {
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK)
            << sql << ": " << sqlite3_errmsg(db);
    }
    sqlite3* db = nullptr;
};

// A healthy database whose "settings" table is another program's: every read and write would
// fail (and used to crash the statistics set-up), so it is kept aside like a damaged file.
TEST(SqliteSettingsStore, AnotherProgramsSettingsTableIsKeptAsideAndAFreshStoreStarts) {
    // The tables differ from the store's own in turn by their column names, a key that is not
    // primary, a missing kind column, and a primary key on another column.
    for (const char* schema : {
             "CREATE TABLE settings (name TEXT, data BLOB)",
             "CREATE TABLE settings (key TEXT, kind INTEGER, value)",  // no primary key
             "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT)",
             "CREATE TABLE settings (id INTEGER PRIMARY KEY, key TEXT, kind INTEGER, value)",
         }) {
        test::TempDir dir;
        const auto file = dir / "settings.db";
        // The temporary closes its connection at the end of this statement, so the file is not
        // locked when the store opens it.
        OtherProgram(file).Run(schema);
        LogCapture log;
        auto s = SqliteSettingsStore::Open(file);
        ASSERT_TRUE(s) << schema;
        EXPECT_TRUE(log.ContainsSubstring("could not be read")) << schema;
        s->SetInt("totalKills", 3);
        s->SetString("username", "Ann");
        EXPECT_EQ(s->GetInt("totalKills"), 3) << schema;
        EXPECT_EQ(s->GetString("username"), "Ann") << schema;
        EXPECT_EQ(SetAside(dir).size(), 1u) << schema;
    }
}

// A file that another program holds locked is not damaged: it is left as it is, with its name,
// statistics and leaderboard identity, and this run goes on without writing to it.
TEST(SqliteSettingsStore, AFileLockedByAnotherProgramIsLeftAsItIs) {
    test::TempDir dir;
    const auto file = dir / "settings.db";
    {
        auto s = SqliteSettingsStore::Open(file);
        s->SetString("username", "Ann");
        s->SetInt("totalKills", 41);
    }
    {
        OtherProgram holder(file);
        // Set before the transaction begins, so that its locks are taken in this mode.
        holder.Run("PRAGMA locking_mode = EXCLUSIVE");
        holder.Run("BEGIN EXCLUSIVE");
        // Setting the value to itself makes this a real write without changing the data, so 41 can
        // still be expected at the end.
        holder.Run("UPDATE settings SET value = value WHERE key = 'totalKills'");
        LogCapture log;
        EXPECT_EQ(SqliteSettingsStore::Open(file), nullptr);
        EXPECT_TRUE(log.ContainsSubstring("is in use by another program"));
        EXPECT_FALSE(log.ContainsSubstring("could not be read"));
        EXPECT_TRUE(SetAside(dir).empty());
        // In exclusive locking mode a commit does not give up the lock. It goes when holder is
        // destroyed at the end of this block, which is why the store is opened again after it.
        holder.Run("COMMIT");
    }
    auto s = SqliteSettingsStore::Open(file);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetString("username"), "Ann");
    EXPECT_EQ(s->GetInt("totalKills"), 41);
}

TEST(SqliteSettingsStore, AnUnusablePathFallsBackWithAWarning) {
    test::TempDir dir;
    // "file" is an ordinary file, so no folder of that name can hold the database.
    std::ofstream(dir / "file") << "x";
    LogCapture log;
    EXPECT_EQ(SqliteSettingsStore::Open(dir / "file" / "settings.db"), nullptr);
    EXPECT_TRUE(log.ContainsSubstring("will not be kept"));
}

TEST(Profile, CommandLineThenEnvironmentThenXdg) {
    setenv("QUARROW_PROFILE", "/tmp/envprofile", 1);
    EXPECT_EQ(ResolveProfileDir("/tmp/cli"), "/tmp/cli");
    EXPECT_EQ(ResolveProfileDir(""), "/tmp/envprofile");
    // This must be unset before the next check, since it takes precedence over XDG_DATA_HOME. The
    // folder name "quarrow" is added to the XDG path alone; the other two are used as given.
    unsetenv("QUARROW_PROFILE");
    setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(ResolveProfileDir(""), "/tmp/xdg/quarrow");
    unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace quarrow
