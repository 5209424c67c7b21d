// The endpoints over HTTP, in process: what a client may send, what it gets back, and that
// nothing a refused request carries reaches the database.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "LeaderboardSupport.h"
#include "leaderboard/LeaderboardServer.h"
#include "leaderboard/Limits.h"
#include "leaderboard/Token.h"

namespace quarrow::leaderboard {
namespace {

using test::DbEngine;

// What one request came back with. A status of -1 means no HTTP answer arrived, and the body then
// holds the client library's error text.
struct Answer {
    int status = 0;
    std::string body;
};

// Gives each test its own scratch database and an in-process server on it. Tests talk to the
// server through client_ and look behind it through store_, the same storage object the server
// uses, to check what was really written.
class ServiceTest : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override {
        REQUIRE_ENGINE(GetParam());
        db_ = std::make_unique<test::ScratchDatabase>(GetParam());
        store_ = db_->Open();
        ServerOptions o;
        // Port 0 lets the system pick a free port, so the real one is known only after Start and
        // the client has to be created last.
        o.port = 0;
        o.threads = 4;
        o.log = [this](std::string_view line) {
            log_.emplace_back(line);
        };  // under the server's lock
        server_ = std::make_unique<LeaderboardServer>(*store_, o);
        server_->Start();
        client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
    }
    void TearDown() override {
        // The pointer is null when SetUp ended before creating the server, since TearDown runs
        // even then. The log callback writes to log_, which is destroyed before server_, so the
        // server has to stop here, ahead of the members' destruction. One test stops it itself,
        // which makes this a second call.
        if (server_) server_->Stop();
    }

    // Posts a raw URL-encoded body.
    Answer Post(const std::string& path, const std::string& body) {
        auto r = client_->Post(path.c_str(), body, "application/x-www-form-urlencoded");
        // No real status equals -1, so a caller's status check fails, and those that print the
        // body show the transport error.
        if (!r) return {-1, httplib::to_string(r.error())};
        return {r->status, r->body};
    }
    // Registers a player and returns its token.
    std::string Register(int id, const std::string& name) {
        // The name goes into the body as it is, so callers must pass one that needs no URL
        // encoding.
        const Answer a =
            Post("/Quarrow/AddScore.php", "ID=" + std::to_string(id) + "&Name=" + name);
        // ASSERT_EQ returns without a value and cannot be used in a function that returns a
        // string, so a failure is recorded and the body is still returned.
        EXPECT_EQ(a.status, 200) << a.body;
        return a.body;
    }
    // The name sent is "P" and the ID, so an upload also renames the player: "Ann" with ID 42 is
    // listed as "P42" afterwards. The stats are ready-made pairs such as
    // "Highscore=5&TotalKills=1", placed between the other fields.
    Answer Upload(int id, const std::string& token, const std::string& stats) {
        return Post("/Quarrow/UpdateScore.php", "ID=" + std::to_string(id) + "&Name=P" +
                                                    std::to_string(id) + "&" + stats +
                                                    "&Device=Linux&Token=" + token);
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // server goes before the storage it refers to, and the storage before its database.
    std::unique_ptr<test::ScratchDatabase> db_;
    std::unique_ptr<Storage> store_;
    std::unique_ptr<LeaderboardServer> server_;
    std::unique_ptr<httplib::Client> client_;
    std::vector<std::string> log_;
};

TEST_P(ServiceTest, AFirstStartRegistersUploadsAndRanks) {
    // An empty board answers 0, which is never a valid ID.
    EXPECT_EQ(Post("/Quarrow/GetID.php", "").body, "0");
    const std::string token = Register(42, "Ann");
    EXPECT_EQ(token.size(), 32u);
    // GetID answers the highest ID in use, here the 42 just registered.
    EXPECT_EQ(Post("/Quarrow/GetID.php", "").body, "42");
    EXPECT_EQ(Upload(42, token, "Highscore=1234567&TotalKills=12").status, 200);
    const std::string other = Register(7, "Bob");
    EXPECT_EQ(Upload(7, other, "Highscore=99").status, 200);

    // Rows are sorted from the highest value down, with thousands grouped by commas and the
    // numbers aligned on the right. A line break separates the rows, and none follows the last.
    EXPECT_EQ(Post("/Quarrow/RetrieveAttribute.php", "VariableName=Highscore&NumToDisplay=10").body,
              "P42                          1,234,567\n"
              "P7                                  99");
    // The player's own row carries its rank: 99 is below 1,234,567, so Bob's entry comes second.
    EXPECT_EQ(Post("/Quarrow/RetrieveMyAttribute.php",
                   "ID=7&VariableName=Highscore&NumToDisplay=10&Token=" + other)
                  .body,
              "2. P7                                  99");
    // A tie goes to the older identity.
    EXPECT_EQ(Post("/Quarrow/RetrieveAttribute.php", "VariableName=Deaths&NumToDisplay=1").body,
              "P7                                   0");
    EXPECT_EQ(Post("/Quarrow/CheckBanned.php", "ID=42&VariableName=Banned&Token=" + token).body,
              "0");
    // The ban is set directly in the storage, past the HTTP layer, and the server must report it
    // on the next request.
    store_->SetBanned(42, true);
    EXPECT_EQ(Post("/Quarrow/CheckBanned.php", "ID=42&VariableName=Banned&Token=" + token).body,
              "1");
    // A banned entry stays ranked: its client renames the player and uploads the new name.
    EXPECT_EQ(Post("/Quarrow/UpdateScore.php", "ID=42&Name=Banned+Player&Token=" + token).status,
              200);
    EXPECT_EQ(Post("/Quarrow/RetrieveAttribute.php", "VariableName=Highscore&NumToDisplay=10").body,
              "Banned Player                1,234,567\n"
              "P7                                  99");
    // The rename left both the score and the token of ID 42 in force, so it is still first.
    EXPECT_EQ(Post("/Quarrow/RetrieveMyAttribute.php",
                   "ID=42&VariableName=Highscore&NumToDisplay=10&Token=" + token)
                  .body,
              "1. Banned Player                1,234,567");
}

TEST_P(ServiceTest, ATakenIdentityIsRefusedAndKeepsItsOwner) {
    const std::string token = Register(42, "Ann");
    const Answer second = Post("/Quarrow/AddScore.php", "ID=42&Name=Bob");
    EXPECT_EQ(second.status, 409);
    EXPECT_EQ(second.body, "ID is already registered");
    // The name has to be read before the upload below, which would rename the entry to "P42".
    EXPECT_EQ(store_->Snapshot(42)->name, "Ann");
    // The first token still being accepted shows that the refused registration did not replace it.
    EXPECT_EQ(Upload(42, token, "Highscore=5").status, 200);
}

// One unauthenticated AddScore far up the range would make GetID answer it for good, and no
// client could take the number after it: a new identity follows the highest in use.
TEST_P(ServiceTest, AnIdentityFarAboveTheHighestIsRefusedAndGetIdStaysUsable) {
    const int lead = limits::kMaxIdentityLead;
    // Both IDs are valid numbers, so the refusal is 409 and not 400. On an empty board the highest
    // counts as 0, so the limit is the lead itself and lead + 1 is the first ID past it.
    for (const int id : {2147483647, lead + 1}) {
        const Answer a = Post("/Quarrow/AddScore.php", "ID=" + std::to_string(id) + "&Name=Eve");
        EXPECT_EQ(a.status, 409) << id;
        EXPECT_EQ(a.body, "ID must be at most " + std::to_string(lead) +
                              ": new identities follow the highest in use");
    }
    EXPECT_EQ(store_->EntryCount(), 0);
    EXPECT_EQ(Post("/Quarrow/GetID.php", "").body, "0");
    Register(lead, "Ann");  // within the lead of an empty board
    // With the highest now at the lead, twice the lead is the last ID allowed. If the lead were
    // 1000, then 1000 and 2000 would register and 3001 would be one past the new limit of 3000.
    Register(2 * lead, "Bob");
    EXPECT_EQ(
        Post("/Quarrow/AddScore.php", "ID=" + std::to_string(3 * lead + 1) + "&Name=Eve").status,
        409);
    // The refused ID did not move the highest in use.
    EXPECT_EQ(Post("/Quarrow/GetID.php", "").body, std::to_string(2 * lead));
}

TEST_P(ServiceTest, AForgedUploadIsRefusedAndChangesNothing) {
    const std::string ann = Register(1, "Ann");
    const std::string bob = Register(2, "Bob");
    ASSERT_EQ(Upload(1, ann, "Highscore=10").status, 200);
    // Taken after the genuine upload, so the comparison at the end covers the uploaded score as
    // well as the name.
    const auto before = store_->Snapshot(1);
    // Among these are another player's genuine token, the right token with one character added,
    // and the right token with its first two characters replaced. The status and the text are the
    // same for each, so the answer does not tell how close a guess came.
    for (const std::string& token :
         {std::string(), bob, std::string(32, '0'), ann + "0", std::string("ZZ") + ann.substr(2)}) {
        const Answer a = Upload(1, token, "Highscore=999999");
        EXPECT_EQ(a.status, 403) << token;
        EXPECT_EQ(a.body, "wrong or missing token");
    }
    // Here the Token field is left out altogether, which is refused like a wrong one.
    EXPECT_EQ(Post("/Quarrow/UpdateScore.php", "ID=1&Name=Evil&Highscore=9").status, 403);
    // Reading a player's own rank or ban state needs that player's token too: Bob's is genuine but
    // belongs to ID 2.
    EXPECT_EQ(Post("/Quarrow/RetrieveMyAttribute.php",
                   "ID=1&VariableName=Highscore&NumToDisplay=10&Token=" + bob)
                  .status,
              403);
    EXPECT_EQ(Post("/Quarrow/CheckBanned.php", "ID=1&VariableName=Banned&Token=" + bob).status,
              403);
    EXPECT_EQ(store_->Snapshot(1), before);
}

TEST_P(ServiceTest, VariableNameCannotChangeWhatTheQueryDoes) {
    const std::string token = Register(1, "Ann");
    ASSERT_EQ(Upload(1, token, "Highscore=10&TotalKills=3").status, 200);
    Register(2, "Bob");
    // The score of 10 and the three kills are part of this snapshot, so a query that altered them
    // would show in the comparison below.
    const auto before = store_->Snapshot(1);
    // The values are already URL-encoded and go into the body unchanged. "Banned" is what
    // CheckBanned accepts, but it is not a ranked statistic. "Highscore%00" decodes to a valid
    // name followed by a zero byte, which would pass if the comparison stopped at that byte.
    const char* attempts[] = {
        "Highscore%3B+DROP+TABLE+entries",   // Highscore; DROP TABLE entries
        "Highscore+DESC%2C+%28SELECT+1%29",  // Highscore DESC, (SELECT 1)
        "Highscore--",
        "s_highscore",  // the column itself
        "highscore",    // names match exactly
        "name",
        "token_hash",
        "banned",
        "Banned",
        "ID",
        "Name",
        "Device",
        "1",
        "",
        "Highscore%00",
        "%27+OR+%271%27%3D%271",  // ' OR '1'='1
    };
    for (const char* v : attempts) {
        const Answer top = Post("/Quarrow/RetrieveAttribute.php",
                                std::string("NumToDisplay=10&VariableName=") + v);
        EXPECT_EQ(top.status, 400) << v;
        EXPECT_EQ(top.body, "VariableName is not a ranked statistic") << v;
        // The ID and the token are right, so the 400 can only come from VariableName.
        const Answer own = Post("/Quarrow/RetrieveMyAttribute.php",
                                "ID=1&NumToDisplay=10&Token=" + token + "&VariableName=" + v);
        EXPECT_EQ(own.status, 400) << v;
    }
    // Both entries are still there, so the attempted DROP TABLE did not run.
    EXPECT_EQ(store_->EntryCount(), 2);
    EXPECT_EQ(store_->Snapshot(1), before);
    // A proper statistic name is still accepted, which rules out a server that has come to refuse
    // everything.
    EXPECT_EQ(
        Post("/Quarrow/RetrieveAttribute.php", "VariableName=TotalKills&NumToDisplay=10").status,
        200);
}

// Each ServiceTest case runs once per engine, so both databases must give exactly the same texts
// and order.
INSTANTIATE_TEST_SUITE_P(Engines, ServiceTest,
                         ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres), test::EngineName);

// Bounds are checked the same whatever the engine.
class ServiceLimits : public ServiceTest {};

// One request that must be refused. The reason is only the start of the expected answer, so a case
// may give a shortened text.
struct Refusal {
    const char* path;
    std::string body;
    int status;
    const char* reason;
};

TEST_P(ServiceLimits, OutOfBoundsRequestsGetAOneLineReason) {
    // Many values sit just past a bound: 2147483648 is one above the largest 32-bit int, 25
    // characters one above the longest name, 101 one above the most rows. In "ID=+4" the plus
    // decodes to a space, and "%C3%B6" to two bytes outside ASCII. The UpdateScore and CheckBanned
    // cases carry no token and still get 400, not 403: fields are checked before the token.
    const Refusal cases[] = {
        {"/Quarrow/AddScore.php", "Name=Ann", 400, "missing field ID"},
        {"/Quarrow/AddScore.php", "ID=0&Name=Ann", 400,
         "ID must be a whole number from 1 to 2147483647"},
        {"/Quarrow/AddScore.php", "ID=2147483648&Name=Ann", 400, "ID must be a whole number"},
        {"/Quarrow/AddScore.php", "ID=4x&Name=Ann", 400, "ID must be a whole number"},
        {"/Quarrow/AddScore.php", "ID=+4&Name=Ann", 400, "ID must be a whole number"},
        {"/Quarrow/AddScore.php", "ID=5&ID=6&Name=Ann", 400, "field ID is given more than once"},
        {"/Quarrow/AddScore.php", "ID=5&Name=", 400,
         "Name must be 1 to 24 printable ASCII characters"},
        {"/Quarrow/AddScore.php", "ID=5&Name=" + std::string(25, 'a'), 400, "Name must be 1 to 24"},
        {"/Quarrow/AddScore.php", "ID=5&Name=J%C3%B6rg", 400, "Name must be 1 to 24"},
        {"/Quarrow/AddScore.php", "ID=5&Name=a%0Ab", 400, "Name must be 1 to 24"},
        {"/Quarrow/UpdateScore.php", "ID=5&Name=A&Highscore=abc", 400,
         "Highscore must be a whole number"},
        {"/Quarrow/UpdateScore.php", "ID=5&Name=A&Kills=1&Highscore=2147483648", 400,
         "Highscore must be a whole number from -2147483648 to 2147483647"},
        {"/Quarrow/UpdateScore.php", "ID=5&Name=A&Device=" + std::string(33, 'x'), 400,
         "Device must be at most 32 printable ASCII characters"},
        {"/Quarrow/RetrieveAttribute.php", "VariableName=Highscore&NumToDisplay=0", 400,
         "NumToDisplay must be a whole number from 1 to 100"},
        {"/Quarrow/RetrieveAttribute.php", "VariableName=Highscore&NumToDisplay=101", 400,
         "NumToDisplay must be a whole number from 1 to 100"},
        {"/Quarrow/CheckBanned.php", "ID=5&VariableName=Highscore", 400,
         "VariableName must be Banned"},
        {"/Quarrow/GetID.php", std::string(9000, 'a'), 413, "request body too large"},
        {"/Quarrow/Nothing.php", "", 404, "no such endpoint"},
        {"/TestPHP/TestAddScore.php", "ID=1&Name=A&Score=x", 400, "Score must be a whole number"},
    };
    for (const Refusal& c : cases) {
        const Answer a = Post(c.path, c.body);
        EXPECT_EQ(a.status, c.status) << c.path << " " << c.body;
        EXPECT_TRUE(a.body.starts_with(c.reason)) << c.body << " -> " << a.body;
        EXPECT_EQ(a.body.find('\n'), std::string::npos) << a.body;
    }
    // Neither the real board nor the test board may have gained a row from the refused requests.
    EXPECT_EQ(store_->EntryCount(), 0);
    EXPECT_TRUE(store_->TestScores().empty());
}

// Sends raw bytes on a fresh loopback connection and reads one whole answer (headers and the
// body its Content-Length names). The connection stays open: an answer that waits for the
// client to close never comes (the wait is only a guard against a hang).
std::string Exchange(int port, const std::string& request) {
    // If connecting or sending fails, the result stays empty, and the callers' checks on the
    // status line then fail.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(std::uint16_t(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string in;
    if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
        send(fd, request.data(), request.size(), 0) == ssize_t(request.size())) {
        for (;;) {
            // An answer may arrive in pieces, so the whole text is examined again after each read.
            // Until the blank line that ends the headers is in, the length cannot be relied on.
            const auto head = in.find("\r\n\r\n");
            if (head != std::string::npos) {
                const auto length = in.find("Content-Length: ");
                // The 16 skips "Content-Length: " itself, and stoul stops at the line end. The 4
                // is the blank line's "\r\n\r\n": with a length of 1, the answer is whole once
                // head + 5 bytes are in.
                if (length != std::string::npos &&
                    in.size() >= head + 4 + std::stoul(in.substr(length + 16)))
                    break;
            }
            pollfd p{fd, POLLIN, 0};
            // Zero means 20 seconds passed without data and a negative value an error; either way
            // what has come so far is returned for the caller to judge.
            if (poll(&p, 1, 20000) <= 0) break;
            char buf[512];
            const ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            in.append(buf, std::size_t(n));
        }
    }
    close(fd);
    return in;
}

// A request without Content-Length has an empty body: it is answered at once, not after the
// read timeout with 400.
TEST_P(ServiceLimits, ARequestWithoutALengthHasAnEmptyBody) {
    // Sends a request line with nothing but a Host header, so no length and no body are announced.
    const auto ask = [&](const std::string& line) {
        return Exchange(server_->port(), line + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    };
    const std::string id = ask("POST /Quarrow/GetID.php");
    EXPECT_TRUE(id.starts_with("HTTP/1.1 200 ")) << id;
    EXPECT_TRUE(id.ends_with("\r\n\r\n0")) << id;
    // With the body taken as empty, the endpoint itself runs and misses its first field; the 400
    // must carry that reason.
    const std::string add = ask("POST /Quarrow/AddScore.php");
    EXPECT_TRUE(add.starts_with("HTTP/1.1 400 ")) << add;
    EXPECT_TRUE(add.ends_with("missing field ID")) << add;
    // The fields of a POST may also come in the query string: without them this would be a 400 for
    // a missing field.
    const std::string query =
        ask("POST /Quarrow/RetrieveAttribute.php?VariableName=Highscore&NumToDisplay=5");
    EXPECT_TRUE(query.starts_with("HTTP/1.1 200 ")) << query;
    const std::string unknown = ask("POST /Quarrow/Nothing.php");
    EXPECT_TRUE(unknown.starts_with("HTTP/1.1 404 ")) << unknown;
    EXPECT_TRUE(unknown.ends_with("no such endpoint")) << unknown;
    // A known path with an unsupported method gets 404, not 405.
    EXPECT_TRUE(ask("PUT /Quarrow/GetID.php").starts_with("HTTP/1.1 404 "));
    EXPECT_EQ(store_->EntryCount(), 0);
}

TEST_P(ServiceLimits, HealthAndARequestLogThatKeepsSecretsOut) {
    auto health = client_->Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(health->body, "ok");
    const std::string token = Register(3, "Ann");
    Upload(3, token, "Highscore=1");
    // The library writes each line after its answer, on a pool thread, so the lines of requests
    // in a row may come in any order; every one is in once the server has stopped.
    server_->Stop();
    // At least three lines are expected: the health check, the registration and the upload.
    ASSERT_GE(log_.size(), 3u);
    std::string all;
    for (const std::string& line : log_) all += line + "\n";
    const auto lineOf = [&](const std::string& start) {
        return std::count_if(log_.begin(), log_.end(),
                             [&](const std::string& line) { return line.starts_with(start); });
    };
    // Only the start of a line is compared, as more follows the size. The sizes fit the bodies: 2B
    // is "ok" and 32B the token. A count of exactly 1 also catches a request logged twice.
    EXPECT_EQ(lineOf("127.0.0.1 GET /health 200 2B "), 1) << all;
    EXPECT_EQ(lineOf("127.0.0.1 POST /Quarrow/AddScore.php 200 32B "), 1) << all;
    EXPECT_EQ(lineOf("127.0.0.1 POST /Quarrow/UpdateScore.php 200 2B "), 1) << all;
    // The token was sent in the upload and returned by the registration, so it could have leaked
    // from either side.
    EXPECT_EQ(all.find(token), std::string::npos) << all;
}

TEST_P(ServiceLimits, TheTestBoardListsAddsAndDeletes) {
    EXPECT_EQ(Post("/TestPHP/TestGetID.php", "").body, "0");
    EXPECT_EQ(Post("/TestPHP/TestAddScore.php", "ID=1&Name=Ann&Score=1500").status, 200);
    EXPECT_EQ(Post("/TestPHP/TestAddScore.php", "ID=2&Name=Bob&Score=20").status, 200);
    EXPECT_EQ(Post("/TestPHP/TestGetScores.php", "").body, "1. Ann: 1,500\n2. Bob: 20");
    // The entry is deleted by name, and the answer gives the number of rows removed.
    EXPECT_EQ(Post("/TestPHP/TestDeleteEntry.php", "Name=Ann").body, "Deleted 1");
    // The number before a name is the entry's ID and not its rank: with Ann gone, Bob keeps the 2.
    EXPECT_EQ(Post("/TestPHP/TestGetScores.php", "").body, "2. Bob: 20");
    EXPECT_EQ(Post("/TestPHP/TestGetID.php", "").body, "2");
}

// ServiceLimits inherits the parameter and the fixture of ServiceTest, but runs on SQLite alone.
INSTANTIATE_TEST_SUITE_P(Engines, ServiceLimits, ::testing::Values(DbEngine::Sqlite),
                         test::EngineName);

TEST(ListenAddress, ParsesHostAndPort) {
    std::string host;
    // It starts at -1, which no valid address gives, so the checks below prove that the call set
    // it.
    int port = -1;
    EXPECT_TRUE(ParseListenAddress("0.0.0.0:8080", host, port));
    EXPECT_EQ(host, "0.0.0.0");
    EXPECT_EQ(port, 8080);
    // The brackets keep the colons of an IPv6 address apart from the one before the port, and they
    // are dropped from the host. Port 0 is accepted, as it asks for a free port.
    EXPECT_TRUE(ParseListenAddress("[::1]:0", host, port));
    EXPECT_EQ(host, "::1");
    // These lack a colon, a host or a port, go one past the largest port (65535), are negative,
    // have a letter after the digits, or never close the bracket.
    for (const char* bad :
         {"8080", ":8080", "host:", "host:65536", "host:-1", "host:80x", "[::1:80"})
        EXPECT_FALSE(ParseListenAddress(bad, host, port)) << bad;
}

}  // namespace
}  // namespace quarrow::leaderboard
