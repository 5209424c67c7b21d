#pragma once
// A device for leaderboard client tests: an engine with its own settings store, and the menu's
// leaderboard screen opened and closed on it as the menu scene would.
#include <gtest/gtest.h>

#include <string>

#include "leaderboard/LeaderboardSupport.h"  // tests/leaderboard
#include "platform/core/Engine.h"
#include "platform/settings/SettingsStore.h"
#include "progression/Leaderboard.h"

namespace quarrow::test {

struct Device {
    Engine engine;
    GameObject* menu = nullptr;

    SettingsStore& settings() { return engine.settings(); }

    // Creates the leaderboard screen; its Start runs on the next tick.
    Leaderboard& OpenMenu(const std::string& url) {
        menu = &engine.CreateObject("Leaderboard");
        auto& board = menu->AddComponent<Leaderboard>();
        board.baseUrl = url;
        board.bannedDisplayName = "Banned Kratman";
        engine.Step(2);
        return board;
    }
    Leaderboard& board() const { return *menu->GetComponent<Leaderboard>(); }
    void CloseMenu() {
        engine.Destroy(*menu);
        engine.Step();
        menu = nullptr;
    }
    // Steps until every request chain the screen started has ended.
    bool Settle() {
        return PumpUntil({&engine}, [&] { return board().requestsInFlight() == 0; });
    }
};

}  // namespace quarrow::test
