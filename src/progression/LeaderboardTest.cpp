/*
 * Drives the test board through chains of requests, each step started by the answer to the one
 * before. All requests go through Post, which logs the outcome and calls the next step only when a
 * response arrived. Every chain that gets through ends in RefreshScores, so the shown board
 * reflects the change just made.
 */
#include "progression/LeaderboardTest.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "progression/EmbeddedLeaderboard.h"
#include "progression/LeaderboardProtocol.h"

namespace quarrow {

using namespace leaderboard_client;

namespace {
// "41" -> "42"; a body that is not a number gives nothing.
std::string NextId(const std::string& body) {
    long long last = 0;
    if (!ParseDecimal(body, last)) return {};
    return std::to_string(last + 1);
}
}  // namespace

void LeaderboardTest::Post(const char* path, http::Form form,
                           std::function<void(const std::string&)> then) {
    // Whichever address is chosen gets trimmed, because every path begins with a slash.
    const std::string base = TrimBaseUrl(baseUrl.empty() ? LeaderboardBaseUrl(engine()) : baseUrl);
    requests_.PostForm(http::EngineHttp(engine()), base + path, form,
                       [then = std::move(then)](const http::Response& r) {
                           // Only a transport failure ends the chain here; the response's status
                           // is not looked at, so an error page's body is handed on too.
                           if (r.transportFailed) {
                               Log::Info("Error While Sending: " + r.error);
                               return;
                           }
                           Log::Info("Received: " + r.body);
                           if (then) then(r.body);
                       });
}

void LeaderboardTest::RefreshScores() {
    Post(kTestGetScoresPath, {}, [this](const std::string& body) { getScoreResultsTMP = body; });
}

void LeaderboardTest::SendScore() {
    Post(kTestGetIdPath, {}, [this](const std::string& body) {
        const std::string id = NextId(body);
        Log::Info("Last ID plus one: " + id);
        // Without a usable number nothing is added, and the typed name and score stay in their
        // fields.
        if (id.empty()) return;
        // The inputs are read when the identity arrives, not when SendScore is called, so edits
        // made in between are sent. They must be copied into the form before being cleared.
        http::Form form{{"ID", id}, {"Name", nameInput}, {"Score", scoreInput}};
        nameInput.clear();
        scoreInput.clear();
        Post(kTestAddScorePath, std::move(form), [this](const std::string&) { RefreshScores(); });
    });
}

void LeaderboardTest::SendScoreManualID() {
    // The identity goes out as typed, without passing through ParseDecimal.
    http::Form form{{"ID", idInput}, {"Name", nameInputAlt}, {"Score", scoreInputAlt}};
    idInput.clear();
    nameInputAlt.clear();
    scoreInputAlt.clear();
    Post(kTestAddScorePath, std::move(form), [this](const std::string&) { RefreshScores(); });
}

void LeaderboardTest::GetIDManually() {
    Post(kTestGetIdPath, {}, [this](const std::string& body) {
        // The number is only logged, not reserved or stored; the board is refreshed even if the
        // body held none.
        Log::Info("Last ID plus one: " + NextId(body));
        RefreshScores();
    });
}

void LeaderboardTest::DeleteEntry() {
    http::Form form{{"Name", deleteEntryInput}};
    deleteEntryInput.clear();
    Post(kTestDeleteEntryPath, std::move(form), [this](const std::string&) { RefreshScores(); });
}

}  // namespace quarrow
