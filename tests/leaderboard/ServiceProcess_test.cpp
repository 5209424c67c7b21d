// The real quarrow-leaderboard program: serving, HTTPS, the operator's commands, refusals of bad
// arguments, a clean stop.
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>

#include "LeaderboardSupport.h"

namespace quarrow::leaderboard {
namespace {

using test::DbEngine;

// A throwaway self-signed certificate for 127.0.0.1 and its key, as PEM files.
void WriteSelfSigned(const std::string& certFile, const std::string& keyFile) {
    // The key is created first because the certificate carries its public half and is then signed
    // with its private half.
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    // The X.509 version field counts from zero, so 2 means version 3.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Both times are offsets in seconds from now, so the certificate is valid at once and for one
    // hour.
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Using the subject as the issuer, and signing with the certificate's own key, makes it
    // self-signed. Signing comes last because the signature covers the fields set above; a later
    // change would invalidate it.
    X509_set_issuer_name(cert, name);
    X509_sign(cert, key, EVP_sha256());
    FILE* c = std::fopen(certFile.c_str(), "w");
    PEM_write_X509(c, cert);
    std::fclose(c);
    FILE* k = std::fopen(keyFile.c_str(), "w");
    // With a null cipher the key is written unencrypted, so it can be loaded without a passphrase.
    PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(k);
    X509_free(cert);
    EVP_PKEY_free(key);
}

int PortOf(const std::string& url) {
    return std::stoi(url.substr(url.rfind(':') + 1));
}

class ServiceProcessTest : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override { REQUIRE_ENGINE(GetParam()); }
};

TEST_P(ServiceProcessTest, TheOperatorBansAndUnbansWhileItServes) {
    test::ScratchDatabase db(GetParam());
    test::ServiceProcess service(db.address());
    ASSERT_TRUE(service.running());
    httplib::Client client("127.0.0.1", PortOf(service.url()));
    auto add =
        client.Post("/Quarrow/AddScore.php", "ID=1&Name=Ann", "application/x-www-form-urlencoded");
    ASSERT_TRUE(add);
    // The answer to AddScore is the new player's token, and CheckBanned wants it back along with
    // the ID.
    const std::string check = "ID=1&VariableName=Banned&Token=" + add->body;
    // Asks the running service again on each call, so the answers before and after a command can
    // be compared.
    const auto banned = [&] {
        return client.Post("/Quarrow/CheckBanned.php", check, "application/x-www-form-urlencoded")
            ->body;
    };
    EXPECT_EQ(banned(), "0");

    // The command is a second process on the same database address. The next answer turning from
    // "0" to "1" shows that the running service picks up the change without a restart.
    auto ban = test::RunLeaderboardCommand({"--database", db.address(), "ban", "1"});
    EXPECT_EQ(ban.exitCode, 0);
    EXPECT_EQ(ban.output, "quarrow-leaderboard: banned ID 1 (Ann)\n");
    EXPECT_EQ(banned(), "1");
    EXPECT_EQ(test::RunLeaderboardCommand({"--database", db.address(), "unban", "1"}).exitCode, 0);
    EXPECT_EQ(banned(), "0");

    // Only ID 1 was registered, so ID 9 has no entry: the command reports that and exits with 1
    // instead of creating one.
    auto unknown = test::RunLeaderboardCommand({"--database", db.address(), "ban", "9"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(unknown.output, "quarrow-leaderboard: no entry with ID 9\n");

    // The service is stopped before its log is read, so a line written after its answer was sent
    // is not missed.
    EXPECT_EQ(service.Stop(), 0);
    const std::string log = service.Log();
    // The size counts the body alone: both "0" and "1" are one byte, hence 1B.
    EXPECT_NE(log.find("127.0.0.1 POST /Quarrow/CheckBanned.php 200 1B"), std::string::npos) << log;
    // The connection string is never printed: it may carry a password.
    EXPECT_EQ(log.find("postgresql://"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Engines, ServiceProcessTest,
                         ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres), test::EngineName);

TEST(ServiceProgram, ServesHttpsWithACertificateAndKey) {
    test::TempDir dir;
    const std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
    // Both files must exist before the service starts, as their paths are passed on its command
    // line.
    WriteSelfSigned(cert, key);
    test::ServiceProcess service((dir / "board.db").string(), {"--cert", cert, "--key", key});
    ASSERT_TRUE(service.url().starts_with("https://127.0.0.1:")) << service.url();
    httplib::SSLClient client("127.0.0.1", PortOf(service.url()));
    client.enable_server_certificate_verification(false);  // self-signed
    auto r = client.Post("/Quarrow/GetID.php", "", "application/x-www-form-urlencoded");
    ASSERT_TRUE(r) << httplib::to_string(r.error());
    EXPECT_EQ(r->body, "0");
    // A plain HTTP client sends no TLS handshake, so it must get no answer at all: the result
    // converts to false, which is not the same as an error status.
    httplib::Client plain("127.0.0.1", PortOf(service.url()));
    EXPECT_FALSE(plain.Post("/Quarrow/GetID.php", "", "application/x-www-form-urlencoded"));
}

// Two services on one port would split the requests between two databases: the second refuses
// to start, and the first goes on serving its own.
TEST(ServiceProgram, ASecondServiceOnATakenPortRefusesToStart) {
    test::TempDir dir;
    test::ServiceProcess first((dir / "first.db").string());
    ASSERT_TRUE(first.running());
    const std::string port = std::to_string(PortOf(first.url()));
    // The second program gets a database file of its own, so the port is the one thing the two
    // compete for.
    const auto second = test::RunLeaderboardCommand(
        {"--database", (dir / "second.db").string(), "--listen", "127.0.0.1:" + port});
    EXPECT_EQ(second.exitCode, 1) << second.output;
    EXPECT_NE(second.output.find("cannot listen on 127.0.0.1:" + port + ": Address already in use"),
              std::string::npos)
        << second.output;
    httplib::Client client("127.0.0.1", PortOf(first.url()));
    // The IDs run from 1 to 4, so the highest in use ends at 4.
    for (int i = 0; i < 4; ++i) {
        auto r = client.Post("/Quarrow/AddScore.php", "ID=" + std::to_string(i + 1) + "&Name=Ann",
                             "application/x-www-form-urlencoded");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200) << r->body;
    }
    auto highest = client.Post("/Quarrow/GetID.php", "", "application/x-www-form-urlencoded");
    ASSERT_TRUE(highest);
    EXPECT_EQ(highest->body, "4");  // every request reached the first service's database
}

TEST(ServiceProgram, RefusesBadArgumentsWithAMessage) {
    test::TempDir dir;
    const std::string db = (dir / "b.db").string();
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    };
    // A malformed listen address exits with 2, a failure to open or load something with 1, and a
    // ban ID that is no number with 105. The fourth case gives both TLS options, so it gets past
    // the check for the pair and fails on loading the file.
    const Case cases[] = {
        {{"--database", db, "--listen", "localhost"}, 2, "--listen wants ADDRESS:PORT"},
        {{"--database", "/nonexistent-dir/b.db"}, 1, "cannot open /nonexistent-dir/b.db"},
        {{"--database", db, "--listen", "127.0.0.1:0", "--cert", "c.pem"},
         1,
         "TLS needs both --cert and --key"},
        {{"--database", db, "--listen", "127.0.0.1:0", "--cert", "no.pem", "--key", "no.pem"},
         1,
         "cannot load the certificate"},
        {{"--database", db, "ban", "zero"}, 105, "ID"},
    };
    for (const Case& c : cases) {
        const auto r = test::RunLeaderboardCommand(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
        // The message is looked for anywhere in the output, so text around it may change without
        // breaking the test.
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

}  // namespace
}  // namespace quarrow::leaderboard
