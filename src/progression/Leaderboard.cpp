#include "progression/Leaderboard.h"

#include <algorithm>
#include <random>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/settings/SettingsStore.h"
#include "progression/EmbeddedLeaderboard.h"
#include "progression/LeaderboardProtocol.h"
#include "progression/PlayerNameRule.h"

namespace quarrow {

using namespace leaderboard_client;

namespace {
// A clash means another client took the number between our GetID and AddScore. Clients that
// start together all read the same highest number, so each retry draws from a wider range past
// it: every round some of them win, and a crowd of hundreds settles in some fifteen rounds. A
// service that keeps refusing past that is not worth hammering.
constexpr int kAllocationAttempts = 40;
// The widest draw stays well inside how far past the highest the service takes a new identity.
constexpr int kWidestDraw = 64;

int DrawOffset(int attempt) {
    static thread_local std::minstd_rand random{std::random_device{}()};
    const int width = std::min(kWidestDraw, 1 << std::min(attempt - 1, 6));
    return std::uniform_int_distribution<int>(0, width - 1)(random);
}

bool IsToken(std::string_view text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}
}  // namespace

SettingsStore& Leaderboard::settings() const {
    return engine().settings();
}

std::string Leaderboard::IdText() const {
    return std::to_string(settings().GetInt(kIdKey));
}

bool Leaderboard::HasIdentity() const {
    return settings().GetInt(kIdKey) > 0 && IsToken(settings().GetString(kTokenKey));
}

void Leaderboard::Awake() {
    settings().SetInt(kIdKey, settings().GetInt(kIdKey, 0));
}

void Leaderboard::Start() {
    if (!settings().GetString(kUsernameKey).empty()) OnStart();
}

void Leaderboard::Update() {
    subheaderGradients.resize(subheaderButtons.size());
    for (std::size_t i = 0; i < subheaderGradients.size(); ++i)
        subheaderGradients[i] = int(i) == activeDisplay ? 1 : 0;
}

void Leaderboard::OnDestroy() {
    requests_.CancelAll();
}

void Leaderboard::OnStart() {
    allocationsLeft_ = kAllocationAttempts;
    if (HasIdentity()) {
        UpdateEntry();
        CheckBan();
    } else {
        AllocateIdentity();
    }
}

void Leaderboard::RetrieveAttribute(std::string desiredVariable) {
    activeAttribute = std::move(desiredVariable);
    FetchRanking();
    FetchOwnLine();
    Log::Infof("variable: {}. numDisplayed: {}", activeAttribute, numDisplayed);
}

void Leaderboard::SetSubtitle(std::string_view subtitle) {
    subtitleTMP = std::string(subtitle) + ":";
}

void Leaderboard::SetActiveDisplayInt(int input) {
    activeDisplay = input;
}

void Leaderboard::ResetID() {
    settings().DeleteKey(kIdKey);
    settings().DeleteKey(kTokenKey);
}

void Leaderboard::Post(const char* path, http::Form form, http::Callback done) {
    const std::string name = settings().GetString(kUsernameKey);
    if (name.empty()) return;
    if (const auto problem = PlayerNameProblem(name)) {
        // The service would refuse every request; the menu asks for another name first.
        if (!nameRefusalLogged_)
            Log::Warningf("leaderboard: nothing sent, the board refuses the player name: {}",
                          *problem);
        nameRefusalLogged_ = true;
        return;
    }
    std::string base = baseUrl.empty() ? LeaderboardBaseUrl(engine()) : baseUrl;
    if (base.empty()) return;  // no service configured and none started: nothing to talk to
    requests_.PostForm(http::EngineHttp(engine()), TrimBaseUrl(std::move(base)) + path, form,
                       std::move(done));
}

// ---------------------------------------------------------------- the steps

void Leaderboard::AllocateIdentity() {
    if (allocationsLeft_-- <= 0) {
        Log::Warning("leaderboard: every identity tried was taken; trying again next start");
        return;
    }
    Post(kGetIdPath, {}, [this](const http::Response& r) {
        if (r.transportFailed) {
            Log::Info("Error While Sending: " + r.error);
            return;
        }
        long long highest = 0;
        if (!ParseDecimal(r.body, highest) || highest < 0 || highest >= INT32_MAX) {
            Log::Warningf("leaderboard: GetID answered {} with no usable number", r.status);
            return;
        }
        const int clashes = kAllocationAttempts - 1 - allocationsLeft_;
        const long long drawn = highest + 1 + (clashes > 0 ? DrawOffset(clashes) : 0);
        if (drawn >= INT32_MAX) {
            Log::Warning("leaderboard: the service has no identity left to give");
            return;
        }
        const int id = int(drawn);
        settings().SetInt(kIdKey, id);
        settings().DeleteKey(kTokenKey);  // a secret belongs to the identity it came with
        Log::Infof("User ID: {}", id);
        SendInitialEntry();
    });
}

void Leaderboard::SendInitialEntry() {
    http::Form form{{"ID", IdText()}, {"Name", settings().GetString(kUsernameKey)}};
    Post(kAddScorePath, std::move(form), [this](const http::Response& r) {
        if (r.transportFailed) {
            Log::Info("Error While Sending: " + r.error);
            return;
        }
        if (r.status == 409) {  // another client registered this number first
            AllocateIdentity();
            return;
        }
        if (r.status == 429) {  // too many new identities from our address for now
            Log::Warningf("leaderboard: AddScore answered 429: {}", r.body);
            FetchRanking();
            return;
        }
        if (r.status == 200 && IsToken(r.body))
            settings().SetString(kTokenKey, r.body);
        else
            Log::Warningf("leaderboard: AddScore answered {}: {}", r.status, r.body);
        FetchRanking();
        UpdateEntry();
    });
}

void Leaderboard::UpdateEntry() {
    http::Form form = UploadForm(settings());
    form.emplace_back(kTokenField, settings().GetString(kTokenKey));
    Post(kUpdateScorePath, std::move(form), [this](const http::Response& r) {
        if (r.transportFailed) {
            scoresTMP = kFailedToConnect;
            return;
        }
        if (r.status != 200)
            Log::Warningf("leaderboard: UpdateScore answered {}: {}", r.status, r.body);
        FetchRanking();
        FetchOwnLine();
    });
}

void Leaderboard::FetchRanking() {
    if (settings().GetString(kUsernameKey).empty()) return;
    loadingSymbolShown = true;
    http::Form form{{"VariableName", activeAttribute},
                    {"NumToDisplay", std::to_string(numDisplayed)}};
    Post(kRetrieveAttributePath, std::move(form), [this](const http::Response& r) {
        scoresTMP = r.transportFailed ? std::string(kFailedToConnect) : r.body;
        loadingSymbolShown = false;
    });
}

void Leaderboard::FetchOwnLine() {
    // Without an identity there is no own line to ask for.
    if (settings().GetString(kUsernameKey).empty() || !HasIdentity()) return;
    loadingSymbolShown = true;
    http::Form form{{"ID", IdText()},
                    {"VariableName", activeAttribute},
                    {"NumToDisplay", std::to_string(numDisplayed)},
                    {kTokenField, settings().GetString(kTokenKey)}};
    Post(kRetrieveMyAttributePath, std::move(form), [this](const http::Response& r) {
        if (r.transportFailed)
            scoresTMP = kFailedToConnect;
        else
            myScoreTMP = r.body;
        loadingSymbolShown = false;
    });
}

void Leaderboard::CheckBan() {
    http::Form form{{"ID", IdText()},
                    {"VariableName", "Banned"},
                    {kTokenField, settings().GetString(kTokenKey)}};
    Post(kCheckBannedPath, std::move(form), [this](const http::Response& r) {
        // An error page is no verdict: renaming the player on a server fault would be wrong.
        if (r.transportFailed || r.status != 200) {
            Log::Info("Error While Sending CheckBanned: " +
                      (r.transportFailed ? r.error : "HTTP " + std::to_string(r.status)));
            return;
        }
        if (r.body == "0") return;
        settings().SetString(kUsernameKey, bannedDisplayName);
        UpdateEntry();
    });
}

}  // namespace quarrow
