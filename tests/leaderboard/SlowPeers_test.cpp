// Hostile and careless peers of the service, through raw sockets: slow and idle connections,
// pipelined requests, too many connections or registrations from one address.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "LeaderboardSupport.h"
#include "leaderboard/ConnectionGate.h"
#include "leaderboard/LeaderboardServer.h"

namespace quarrow::leaderboard {
namespace {

// A TCP connection to the service on loopback, closed with the object.
class RawSocket {
public:
    // A constructor cannot use gtest's ASSERT macros, so a failed connect is only remembered, for
    // connected() to report.
    explicit RawSocket(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(std::uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~RawSocket() { ::close(fd_); }
    // A copy would hold the same descriptor, and the two destructors would close it twice.
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;

    bool connected() const { return connected_; }
    bool Send(const std::string& bytes) {
        // MSG_NOSIGNAL turns a send to a closed connection into an error return; otherwise SIGPIPE
        // would end the whole test program. A partial send counts as a failure.
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }
    // Everything until the peer closes; `ended` tells a clean close from a timeout or a reset.
    std::string ReadToEnd(bool& ended,
                          std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        std::string all;
        ended = false;
        // One end time covers the whole read, so a peer that keeps sending a few bytes cannot
        // stretch the wait.
        const auto until = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            pollfd p{fd_, POLLIN, 0};
            // The remaining time is tested before poll, because a negative timeout would make poll
            // wait without limit.
            if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0) return all;
            char buf[4096];
            const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) {
                // Zero bytes means the peer closed in an orderly way; -1, as after a reset, leaves
                // ended false.
                ended = n == 0;
                return all;
            }
            all.append(buf, std::size_t(n));
        }
    }

private:
    int fd_;
    bool connected_ = false;
};

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    // The search resumes one character further on, so overlapping matches count as well: "aa" is
    // found twice in "aaa".
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class SlowPeers : public ::testing::Test {
protected:
    // Starts the server with the limits a test wants, but sets the port and request logging
    // itself. A test must call it before Post or server_->port(), as server_ is null until then.
    void Serve(ServerOptions o) {
        store_ = db_.Open();
        o.port = 0;
        o.logRequests = false;
        server_ = std::make_unique<LeaderboardServer>(*store_, o);
        server_->Start();
    }
    void TearDown() override {
        if (server_) server_->Stop();
    }
    httplib::Result Post(const std::string& path, const std::string& body) {
        // A new client per call means a new connection, which has to get past the limits on
        // connections like any other peer.
        httplib::Client client("127.0.0.1", server_->port());
        client.set_connection_timeout(10);
        client.set_read_timeout(10);
        return client.Post(path.c_str(), body, "application/x-www-form-urlencoded");
    }

    // Declared in order of dependence, so destruction runs from the server to the storage to the
    // database.
    test::ScratchDatabase db_{test::DbEngine::Sqlite};
    std::unique_ptr<Storage> store_;
    std::unique_ptr<LeaderboardServer> server_;
};

TEST_F(SlowPeers, AThousandSlowAndIdleConnectionsDoNotKeepAFreshRequestWaiting) {
    ServerOptions o;
    o.threads = 4;  // far fewer workers than slow peers
    o.connectionsPerAddress = 2000;
    o.requestDeadline = std::chrono::seconds(60);
    Serve(o);
    std::vector<std::unique_ptr<RawSocket>> peers;
    for (int i = 0; i < 1000; ++i) {
        peers.push_back(std::make_unique<RawSocket>(server_->port()));
        ASSERT_TRUE(peers.back()->connected()) << i;
        // Half send a header they never finish; the others send nothing (a silent handshake).
        if (i % 2 == 0) {
            ASSERT_TRUE(peers.back()->Send("POST /Quarrow/GetID.php HTTP/1.1\r\nHo"));
        }
    }
    // A byte more from every slow one, as a slow sender would.
    for (int i = 0; i < 1000; i += 2) ASSERT_TRUE(peers[std::size_t(i)]->Send("s"));

    // The time is recorded and printed but not checked; the test fails only if the request gets no
    // proper answer within the client's timeouts.
    const auto start = std::chrono::steady_clock::now();
    auto r = Post("/Quarrow/GetID.php", "");
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(r) << httplib::to_string(r.error());
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, "0");
    RecordProperty("fresh_request_ms", std::to_string(ms));
    std::printf("fresh request with 1000 slow or idle connections open: %.1f ms\n", ms);
}

TEST_F(SlowPeers, APeerThatNeverFinishesItsRequestIsClosedAtItsDeadline) {
    ServerOptions o;
    o.requestDeadline = std::chrono::milliseconds(200);
    Serve(o);
    RawSocket slow(server_->port());
    // The blank line that would end the header is missing, so the request never becomes whole.
    ASSERT_TRUE(slow.Send("POST /Quarrow/GetID.php HTTP/1.1\r\n"));
    bool ended = false;
    slow.ReadToEnd(ended);
    // The read waits up to ten seconds against a deadline of 200 ms, so a timeout here means the
    // server did not close.
    EXPECT_TRUE(ended);
}

// Its header has come, so a worker reads the body; one sent slowly is cut off all the same.
TEST_F(SlowPeers, ABodySentSlowlyIsCutOffAtItsDeadline) {
    ServerOptions o;
    o.requestDeadline = std::chrono::milliseconds(200);
    Serve(o);
    RawSocket slow(server_->port());
    // Chunked encoding announces no total length, so the server learns the end of the body only
    // from a final empty chunk, which this peer never sends.
    ASSERT_TRUE(
        slow.Send("POST /Quarrow/GetID.php HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"));
    // Four one-byte chunks 100 ms apart take about 400 ms, twice the deadline. The result of Send
    // is ignored because the server may have closed the connection by then.
    for (int i = 0; i < 4; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        slow.Send("1\r\na\r\n");
    }
    bool ended = false;
    slow.ReadToEnd(ended, std::chrono::seconds(20));
    EXPECT_TRUE(ended);
    // The service must still answer a new client after cutting the slow one off.
    auto r = Post("/Quarrow/GetID.php", "");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
}

TEST_F(SlowPeers, ConnectionsPastAnAddressCapAreRefusedWithAReason) {
    ServerOptions o;
    o.connectionsPerAddress = 3;
    Serve(o);
    std::vector<std::unique_ptr<RawSocket>> idle;
    for (int i = 0; i < 3; ++i) idle.push_back(std::make_unique<RawSocket>(server_->port()));
    // The fourth connection sends nothing and is answered all the same: the refusal comes on
    // connecting, before any request.
    RawSocket extra(server_->port());
    bool ended = false;
    const std::string answer = extra.ReadToEnd(ended);
    EXPECT_TRUE(ended);
    EXPECT_EQ(answer.rfind("HTTP/1.1 503", 0), 0u) << answer;
    EXPECT_NE(answer.find("too many connections from address"), std::string::npos);
    idle.clear();  // their slots come back
    // Gives the server time to notice the three closes before the next connection is counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto r = Post("/Quarrow/GetID.php", "");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
}

TEST_F(SlowPeers, WithTheWaitingRoomFullTheLongestHeldPeerMakesRoom) {
    ServerOptions o;
    o.maxWaitingConnections = 3;
    Serve(o);
    std::vector<std::unique_ptr<RawSocket>> idle;
    for (int i = 0; i < 3; ++i) idle.push_back(std::make_unique<RawSocket>(server_->port()));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // all three held
    // This is the fourth connection for three places, so one of the idle peers has to go for it to
    // be served.
    auto r = Post("/Quarrow/GetID.php", "");
    ASSERT_TRUE(r) << httplib::to_string(r.error());
    EXPECT_EQ(r->status, 200);
    bool ended = false;
    idle.front()->ReadToEnd(ended, std::chrono::seconds(5));
    EXPECT_TRUE(ended) << "the first idle peer is the one closed";
}

// A connection carries one request: further pipelined ones are not dropped silently, the first
// answer says the connection closes, and it does, cleanly.
TEST_F(SlowPeers, PipelinedRequestsGetAnAnswerAndAVisibleClose) {
    Serve({});
    RawSocket peer(server_->port());
    std::string burst;
    for (int i = 0; i < 200; ++i)
        burst += "POST /Quarrow/GetID.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n";
    // All 200 requests go out in one send, so the server has unread input when it closes. Closing
    // a TCP socket in that state can cause a reset that destroys the answer on its way, which is
    // why the clean end is checked.
    ASSERT_TRUE(peer.Send(burst));
    bool ended = false;
    const std::string answers = peer.ReadToEnd(ended);
    EXPECT_TRUE(ended) << "the connection must end with a close, not a reset or a hang";
    ASSERT_EQ(Count(answers, "HTTP/1.1 200"), 1) << answers;
    EXPECT_NE(answers.find("Connection: close"), std::string::npos) << answers;
    // The text ends with the body of the one answer, so nothing follows it.
    EXPECT_EQ(answers.substr(answers.size() - 1), "0");
}

TEST_F(SlowPeers, RegistrationsPastAnAddressLimitAreRefusedUntilItsWindowPasses) {
    ServerOptions o;
    o.registrationsPerAddress = 3;
    Serve(o);
    for (int id = 1; id <= 3; ++id)
        EXPECT_EQ(Post("/Quarrow/AddScore.php", "ID=" + std::to_string(id) + "&Name=A")->status,
                  200);
    // ID 4 is the next free one and otherwise valid, so the limit of three is the only reason to
    // refuse it.
    auto refused = Post("/Quarrow/AddScore.php", "ID=4&Name=A");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 429);
    EXPECT_EQ(refused->body, "too many new identities from this address; try again later");
    EXPECT_EQ(Post("/Quarrow/GetID.php", "")->body, "3");  // nothing stored
}

TEST(RegistrationLimit, AWindowFreesItsRegistrationsAsTheyAge) {
    // Two registrations per address in 60 seconds. The times are passed in, so the test can step
    // through the window without waiting.
    RegistrationLimit limit(2, std::chrono::seconds(60));
    const auto t0 = RegistrationLimit::Clock::now();
    EXPECT_TRUE(limit.Reserve("a", t0));
    EXPECT_TRUE(limit.Reserve("a", t0));
    EXPECT_FALSE(limit.Reserve("a", t0 + std::chrono::seconds(59)));
    EXPECT_TRUE(limit.Reserve("b", t0));  // each address has its own
    limit.Cancel("a");                    // a failed registration gives its place back
    // After the cancel, "a" holds one place from t0, and this takes the second. At t0 + 61 s the
    // one from t0 is older than the window, so a place is free again.
    EXPECT_TRUE(limit.Reserve("a", t0 + std::chrono::seconds(1)));
    EXPECT_TRUE(limit.Reserve("a", t0 + std::chrono::seconds(61)));
}

}  // namespace
}  // namespace quarrow::leaderboard

namespace quarrow::leaderboard {
namespace {

// What the gate waits for before a worker reads: a whole request, or a whole first TLS record.
TEST(GateWaitsFor, AWholeRequestOrAWholeFirstHandshakeRecord) {
    struct Case {
        std::string bytes;
        bool whole;
    };
    // With a length of 5, "ID=1" is one byte short and "ID=12" is whole; the header name matches
    // in lower case too. The last case counts as whole although no body has come, so the gate does
    // not wait for 99999999 bytes.
    const Case requests[] = {
        {"POST /Quarrow/GetID.php HTTP/1.1\r\nHost: x\r\n", false},
        {"POST /Quarrow/GetID.php HTTP/1.1\r\nHost: x\r\n\r\n", true},
        {"POST /a HTTP/1.1\r\ncontent-length: 5\r\n\r\nID=1", false},
        {"POST /a HTTP/1.1\r\ncontent-length: 5\r\n\r\nID=12", true},
        {"POST /a HTTP/1.1\r\nContent-Length: x\r\n\r\n", true},  // the reader refuses it
        {"POST /a HTTP/1.1\r\nContent-Length: 99999999\r\n\r\n", true},
    };
    for (const Case& c : requests) EXPECT_EQ(HoldsWholeRequest(c.bytes), c.whole) << c.bytes;
    // A TLS record starts with a five-byte header: 0x16 for a handshake, two bytes of version and
    // two of length, here 3, so the record takes 8 bytes. The explicit 5 is needed because the
    // header contains a zero byte, which would end a C string.
    const std::string hello = std::string("\x16\x03\x01\x00\x03", 5) + "abc";
    // Four bytes do not even complete the header, and seven are one short of the whole record.
    EXPECT_FALSE(HoldsWholeFirstRecord(hello.substr(0, 4)));
    EXPECT_FALSE(HoldsWholeFirstRecord(hello.substr(0, 7)));
    EXPECT_TRUE(HoldsWholeFirstRecord(hello));
    EXPECT_TRUE(HoldsWholeFirstRecord("GET / HTTP/1.1\r\n"));  // no handshake at all
}

}  // namespace
}  // namespace quarrow::leaderboard
