// The game's HTTP client against a small local server.
#include "platform/http/HttpClient.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "LeaderboardSupport.h"
#include "platform/core/Engine.h"

namespace quarrow::http {
namespace {

// A space becomes a plus, and bytes outside letters, digits and - _ . ~ become a percent sign with
// two capital hex digits. That works byte by byte, so a UTF-8 letter of two bytes gives two
// escapes. A literal plus must turn into %2B, or it would be read back as a space.
TEST(FormEncoding, EncodesLikeAWebForm) {
    EXPECT_EQ(EncodeForm({}), "");
    EXPECT_EQ(EncodeForm({{"ID", "42"}, {"Name", "Sgt. Kratton"}}), "ID=42&Name=Sgt.+Kratton");
    EXPECT_EQ(EncodeComponent("a&b=c+d%e/f"), "a%26b%3Dc%2Bd%25e%2Ff");
    EXPECT_EQ(EncodeComponent("*Failed to \n connect*"), "%2AFailed+to+%0A+connect%2A");
    EXPECT_EQ(EncodeComponent("J\xC3\xB6rg-_.~"), "J%C3%B6rg-_.~");
}

// Gives each test its own server on a free loopback port, run by a second thread. Every path
// stands for one kind of answer: an echo, an error page, a late reply and a large body.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.body, "text/plain");
        });
        server_.Post("/error", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("<html><body>Internal Server Error</body></html>", "text/html");
        });
        server_.Post("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            res.set_content("late", "text/plain");
        });
        server_.Post("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(4096, 'x'), "text/plain");
        });
        // Binding comes before the thread starts, so the port is known by the time Url is used.
        // Listening blocks, hence the thread, and the wait after it keeps a test from posting
        // before the server runs.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    void TearDown() override {
        // Stopping makes the listen call return, which lets the join finish. A thread that is
        // still joinable when destroyed would end the whole program.
        server_.stop();
        thread_.join();
    }
    std::string Url(const char* path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // Polls until nothing is pending.
    static void Drain(HttpClient& c) {
        // The number of rounds is limited, so a request that never finishes makes the checks fail
        // after at most about 50 seconds of waiting instead of hanging the run.
        for (int i = 0; i < 5000 && c.pending() > 0; ++i) {
            c.Wait(std::chrono::milliseconds(10));
            c.Poll();
        }
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

TEST_F(HttpClientTest, AnyAnswerIsAResponseAndOnlyNoAnswerIsAFailure) {
    HttpClient client;
    // Sized in advance so that each callback writes to its own place, in whatever order the
    // answers arrive.
    std::vector<Response> got(3);
    client.PostForm(Url("/echo"), {{"b", "2"}, {"a", "x y"}},
                    [&](const Response& r) { got[0] = r; });
    client.PostForm(Url("/error"), {}, [&](const Response& r) { got[1] = r; });
    // Nobody listens on port 1.
    client.PostForm("http://127.0.0.1:1/x", {}, [&](const Response& r) { got[2] = r; });
    Drain(client);
    EXPECT_FALSE(got[0].transportFailed);
    EXPECT_EQ(got[0].status, 200);
    EXPECT_EQ(got[0].body, "b=2&a=x+y");  // fields in the order given
    EXPECT_FALSE(got[1].transportFailed);
    EXPECT_EQ(got[1].status, 500);
    EXPECT_EQ(got[1].body, "<html><body>Internal Server Error</body></html>");
    EXPECT_TRUE(got[2].transportFailed);
    // The first letter is left out so that both "Connect" and "connect" match.
    EXPECT_NE(got[2].error.find("onnect"), std::string::npos) << got[2].error;
}

TEST_F(HttpClientTest, ACancelledRequestNeverCallsBack) {
    HttpClient client;
    bool called = false;
    const RequestId id = client.PostForm(Url("/slow"), {}, [&](const Response&) { called = true; });
    client.Poll();  // under way
    client.Cancel(id);
    client.Cancel(id);  // twice is harmless
    EXPECT_EQ(client.pending(), 0u);
    // Longer than the 300 ms the server holds its reply, so a late answer would have arrived
    // before the last poll.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    client.Poll();
    EXPECT_FALSE(called);
}

TEST_F(HttpClientTest, CallbacksMayPostAndCancel) {
    HttpClient client;
    std::vector<std::string> order;
    // Declared ahead of the first callback, which captures it by reference, and filled in by the
    // second PostForm. This relies on callbacks not running inside PostForm: the first one must
    // not cancel before the id is there.
    RequestId slow = 0;
    client.PostForm(Url("/echo"), {{"n", "1"}}, [&](const Response& r) {
        order.push_back(r.body);
        client.Cancel(slow);
        client.PostForm(Url("/echo"), {{"n", "2"}},
                        [&](const Response& r2) { order.push_back(r2.body); });
    });
    slow = client.PostForm(Url("/slow"), {}, [&](const Response&) { order.push_back("slow"); });
    // The request posted from inside the callback counts as pending too, so draining goes on until
    // its answer is in.
    Drain(client);
    EXPECT_EQ(order, (std::vector<std::string>{"n=1", "n=2"}));
}

TEST_F(HttpClientTest, AnAnswerPastTheLimitIsAFailure) {
    // The server sends 4096 bytes against a limit of 1000.
    HttpClient client(ClientLimits{.maxBodyBytes = 1000});
    Response got;
    client.PostForm(Url("/big"), {}, [&](const Response& r) { got = r; });
    Drain(client);
    EXPECT_TRUE(got.transportFailed);
    EXPECT_EQ(got.error, "response larger than 1000 bytes");
}

TEST_F(HttpClientTest, TheEngineDeliversDuringItsTickAndAGroupAbandonsItsRequests) {
    Engine engine;
    HttpClient& client = EngineHttp(engine);
    EXPECT_EQ(&EngineHttp(engine), &client);
    int delivered = 0;
    // Held by pointer so that the test can end the group's life while a request is still under
    // way.
    auto group = std::make_unique<RequestGroup>();
    group->PostForm(client, Url("/echo"), {}, [&](const Response&) { ++delivered; });
    group->PostForm(client, Url("/slow"), {}, [&](const Response&) { ++delivered; });
    EXPECT_EQ(group->inFlight(), 2u);
    // Stepping the engine is enough here; the test does not poll the client itself. The echo comes
    // back while the slow reply is still being held.
    EXPECT_TRUE(test::PumpUntil({&engine}, [&] { return delivered == 1; }));
    EXPECT_EQ(group->inFlight(), 1u);
    group.reset();  // the owner goes: the slow one is abandoned
    EXPECT_EQ(client.pending(), 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    engine.Step(3);
    EXPECT_EQ(delivered, 1);
}

}  // namespace
}  // namespace quarrow::http
