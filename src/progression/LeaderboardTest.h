#pragma once
// A developer screen against the service's test board (a table of its own): list, add with the
// next free or a typed identity, delete by name. Not part of the player's menu.
#include <string>

#include "platform/core/Component.h"
#include "platform/http/HttpClient.h"

namespace quarrow {

class LeaderboardTest : public Component {
public:
    // --- scene data
    std::string baseUrl;  // empty: as Leaderboard finds it

    // --- view model: inputs the developer types, and the board (running state)
    std::string nameInput, scoreInput;
    std::string idInput, nameInputAlt, scoreInputAlt;
    std::string deleteEntryInput;
    std::string getScoreResultsTMP;

    void Start() override { RefreshScores(); }
    void OnDestroy() override { requests_.CancelAll(); }

    void RefreshScores();
    // Takes the next identity, then adds the typed name and score under it.
    void SendScore();
    void SendScoreManualID();
    void GetIDManually();
    void DeleteEntry();

private:
    // Posts; a response is logged and handed on, a failure only logged.
    void Post(const char* path, http::Form form, std::function<void(const std::string&)> then);
    http::RequestGroup requests_;
};

}  // namespace quarrow
