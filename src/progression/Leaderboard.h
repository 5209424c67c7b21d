#pragma once
// The main menu's leaderboard: reports the player's statistics to the online service, keeps the
// player's leaderboard identity, checks for a ban, and holds the texts of the ranking screen.
//
// Every step is one request; its follow-up runs on the main loop when the answer has come. Any
// answer counts as a response, whatever its status; only a transport failure is a failure. An
// empty "username", or one the board refuses (PlayerName.h), sends nothing at all. Leaving the
// menu scene abandons requests in flight.
//
// The identity is protected by a secret: the service hands it out with a new identity and the
// client keeps it in the settings store ("leaderboardToken") and sends it with every request
// that acts on its identity. An identity without its secret is allocated afresh.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/http/HttpClient.h"

namespace quarrow {

class SettingsStore;

class Leaderboard : public Component {
public:
    // --- scene data (set with the screen)
    std::vector<std::string> subheaderButtons;        // titles of the ranking categories
    std::string bannedDisplayName = "Banned Player";  // replaces the player's name after a ban
    // The service's base address; empty: the engine's LeaderboardAddress, else "leaderboardUrl".
    std::string baseUrl;

    // --- view model (running state, reset with the menu scene)
    std::string scoresTMP;            // the ranking list, or the failure text
    std::string myScoreTMP;           // the player's own line
    std::string subtitleTMP;          // the category caption
    bool loadingSymbolShown = false;  // while a ranking request is under way
    // Per title of subheaderButtons, every frame: 1 (the active gradient) or 0.
    std::vector<int> subheaderGradients;
    int activeDisplay = 0;
    std::string activeAttribute = "Highscore";  // an upload form field
    int numDisplayed = 10;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // With an identity: Update entry and Check ban together; without: Allocate identity.
    void OnStart();
    void RetrieveAttribute(std::string desiredVariable);
    void SetSubtitle(std::string_view subtitle);
    void SetActiveDisplayInt(int input);
    // Forgets the identity (and its secret): the next start allocates a new one.
    void ResetID();

    std::size_t requestsInFlight() const { return requests_.inFlight(); }

private:
    void AllocateIdentity();
    void SendInitialEntry();
    void UpdateEntry();
    void FetchRanking();
    void FetchOwnLine();
    void CheckBan();

    // Posts to the service unless "username" is empty.
    void Post(const char* path, http::Form form, http::Callback done);
    bool HasIdentity() const;
    SettingsStore& settings() const;
    std::string IdText() const;

    // --- running state (reset with the menu scene)
    http::RequestGroup requests_;
    int allocationsLeft_ = 0;  // identities tried this start; two clients can draw the same one
    bool nameRefusalLogged_ = false;  // a name the board refuses is reported once a start
};

}  // namespace quarrow
