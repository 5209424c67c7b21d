/*
 * Builds a fresh engine for each test world and reaches into its loaded menu scene. Open puts the
 * settings, the recording output, the input and the silent clips in place first, and loads the
 * scene last. The accessors look their component up on each call, so they stay valid across a menu
 * reload, where a kept reference might not.
 */
#include "MenuWorld.h"

#include "audio/GameSounds.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/settings/MemorySettingsStore.h"
#include "player/InterfaceSpecs.h"
#include "scenes/Scenes.h"

namespace quarrow::test {
namespace {

template <typename T>
T& Only(const Engine& engine) {
    const std::vector<T*> all = engine.FindComponents<T>(true);
    EXPECT_EQ(all.size(), 1u) << "expected one " << typeid(T).name();
    // The EXPECT above only records a failure and carries on. The function must return a
    // reference, so an empty list has to throw here.
    if (all.empty()) throw std::runtime_error("the menu scene is not loaded");
    return *all.front();
}

void SilentSounds(Engine& engine) {
    SoundBank& bank = SoundBank::Of(engine);
    std::vector<std::string_view> names(GameSoundNames().begin(), GameSoundNames().end());
    names.push_back(kMusicTrackName);
    for (std::string_view name : names) {
        SoundClip clip;
        clip.name = std::string(name);
        clip.samples.assign(441, 0.0f);
        bank.Add(std::move(clip));
    }
}

}  // namespace

void MenuWorld::SetUp() {
    Log::SetPrintEnabled(false);
    Random::Seed(5);
}

void MenuWorld::TearDown() {
    engine.reset();
    Log::SetPrintEnabled(true);
}

void MenuWorld::Open(std::unique_ptr<SettingsStore> s, bool touch) {
    // The old world goes first. From here until they are set again below, audio and input point
    // into a destroyed engine.
    engine.reset();
    engine = std::make_unique<Engine>();
    engine->SetSettings(s ? std::move(s) : std::make_unique<MemorySettingsStore>());
    auto out = std::make_unique<RecordingAudioOutput>();
    audio = out.get();
    engine->Provide<AudioOutput>(std::move(out));
    input = &InstallInput(*engine);
    TouchInterface::Set(*engine, touch);
    SilentSounds(*engine);
    RegisterScenes(*engine);
    // The menu reads stored settings and starts its music as it opens, so everything it needs is
    // installed above this line.
    engine->LoadScene(kMenuScene);
    engine->Step(2);
}

void MenuWorld::StepThroughReload() {
    ASSERT_TRUE(menu().reloadPending());
    engine->Step(1);  // the reload happens at the end of this tick
    engine->Step(2);  // the new menu starts
    ASSERT_FALSE(menu().reloadPending());
}

void MenuWorld::Press(Key key) {
    input->PushKey(key, true);
    engine->Step();
    input->PushKey(key, false);
    engine->Step();
}

Menu& MenuWorld::menu() const {
    return Only<Menu>(*engine);
}
TitleScreen& MenuWorld::title() const {
    return Only<TitleScreen>(*engine);
}
Tutorial& MenuWorld::tutorial() const {
    return Only<Tutorial>(*engine);
}
SettingsScreen& MenuWorld::settings() const {
    return Only<SettingsScreen>(*engine);
}

}  // namespace quarrow::test
