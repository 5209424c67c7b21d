#pragma once
// The real menu scene in a headless world, for the menu's tests: the scenes registered, the
// menu loaded and started, a recording sound output and the input installed. Sounds are silent
// stand-ins (the synthesiser is the audio tests' business), so a world opens quickly.
#include <gtest/gtest.h>

#include <memory>

#include "frontend/Menu.h"
#include "frontend/SettingsScreen.h"
#include "frontend/TitleScreen.h"
#include "frontend/Tutorial.h"
#include "platform/audio/RecordingAudioOutput.h"
#include "platform/core/Engine.h"
#include "platform/input/InputState.h"
#include "platform/settings/SettingsStore.h"

namespace quarrow::test {

class MenuWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new world on store (a fresh memory store when null), showing the menu after two ticks.
    void Open(std::unique_ptr<SettingsStore> store = nullptr, bool touch = false);
    // Steps until a reload asked for has happened and the new menu has started.
    void StepThroughReload();
    // A key pressed for one tick, then let go.
    void Press(Key key);

    Menu& menu() const;
    TitleScreen& title() const;
    Tutorial& tutorial() const;
    SettingsScreen& settings() const;
    SettingsStore& store() const { return engine->settings(); }

    std::unique_ptr<Engine> engine;
    RecordingAudioOutput* audio = nullptr;
    InputState* input = nullptr;
};

}  // namespace quarrow::test
