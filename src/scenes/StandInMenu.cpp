/*
 * Builds a small self-contained menu and starts or quits the game from it. The builder makes a
 * camera and an object carrying the menu component; Awake lays out the widgets, Start fills in the
 * record line from the settings store, and DrawUI paints them. Play reads the last lobby choices
 * from that same store, while Quit just raises a flag on the engine's quit request.
 */
#include "scenes/StandInMenu.h"

#include "platform/core/Log.h"
#include "platform/core/QuitRequest.h"
#include "platform/model/Camera.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Painter.h"
#include "scenes/QuickPlay.h"
#include "scenes/Scenes.h"
#include "session/SessionScene.h"

namespace quarrow {
namespace {

// A lobby choice the settings store keeps as a number: one that is no choice is reported, and
// the default is played.
template <typename Choice, typename FromInt>
Choice StoredChoice(const SettingsStore& s, const char* key, FromInt fromInt, Choice fallback) {
    // A key that was never stored reads as the fallback's own number, so a first run gets the
    // default without a warning.
    const int stored = s.GetInt(key, ToInt(fallback));
    if (const std::optional<Choice> choice = fromInt(stored)) return *choice;
    Log::Warningf("Stored {} {} is out of range; playing {}", key, stored, ToInt(fallback));
    return fallback;
}

}  // namespace

void StandInMenu::Awake() {
    using ui::RectLayout;
    backdrop.rect = RectLayout::Fill();
    backdrop.placeholder = {0.045f, 0.05f, 0.07f, 1.0f};
    // The offsets run from -250 for the title to 180 for Quit, so y grows downwards from the
    // anchor in the middle.
    title.rect = RectLayout::At({0.5f, 0.5f}, {0, -250}, {1000, 170});
    title.text = "QUARROW";
    title.fontSize = 150;
    title.bold = true;
    title.horizontal = ui::Align::Centre;
    title.gradient = ui::VerticalGradient{{1.0f, 0.85f, 0.35f, 1.0f}, {0.95f, 0.5f, 0.1f, 1.0f}};
    subtitle.rect = RectLayout::At({0.5f, 0.5f}, {0, -140}, {1000, 50});
    subtitle.text = "Hold out against the zombies, round after round";
    subtitle.fontSize = 34;
    subtitle.horizontal = ui::Align::Centre;
    subtitle.colour = {0.8f, 0.83f, 0.9f, 1.0f};
    record.rect = RectLayout::At({0.5f, 0.5f}, {0, -70}, {1000, 44});
    record.fontSize = 30;
    record.horizontal = ui::Align::Centre;
    record.colour = {0.95f, 0.8f, 0.4f, 1.0f};
    playButton.rect = RectLayout::At({0.5f, 0.5f}, {0, 60}, {420, 96});
    playButton.label = "<b>Play</b>";
    playButton.fontSize = 44;
    // Both click handlers capture this. The buttons are members, so the handlers go when the
    // component goes.
    playButton.onClick = [this] { Play(); };
    quitButton.rect = RectLayout::At({0.5f, 0.5f}, {0, 180}, {420, 80});
    quitButton.label = "Quit";
    quitButton.fontSize = 36;
    quitButton.onClick = [this] { QuitRequest::Of(engine()).requested = true; };
}

void StandInMenu::Start() {
    const SettingsStore& s = engine().settings();
    const int best = s.GetInt("highestRound", 0);
    // With a best round of 0 the whole line stays empty, games played included. A best of 12 after
    // 3 games gives "Highest round: 12   ·   Games played: 3".
    record.text = best > 0 ? "Highest round: " + ui::FormatNumber(std::int64_t(best)) +
                                 "   ·   Games played: " +
                                 ui::FormatNumber(std::int64_t(s.GetInt("gamesPlayed", 0)))
                           : "";
}

void StandInMenu::Play() {
    // The lobby's last settings, as the lobby itself would start with them.
    const SettingsStore& s = engine().settings();
    QuickPlayOptions o;
    // The map number goes on as stored, without the range check the two choices below get.
    o.map = s.GetInt("lastMap", 0);
    o.difficulty = StoredChoice(s, "lastDifficulty", DifficultyFromInt, Difficulty::Normal);
    o.time = StoredChoice(s, "lastTime", TimeOfDayFromInt, TimeOfDay::Day);
    // If the stored choices cannot be started, default options get one try.
    if (!StartQuickPlay(engine(), o)) StartQuickPlay(engine(), QuickPlayOptions{});
}

// Painted back to front: the backdrop fills the whole rectangle, so it has to come before the text
// and buttons.
void StandInMenu::DrawUI(ui::Painter& p) {
    p.Draw(backdrop);
    p.Draw(title);
    p.Draw(subtitle);
    p.Draw(record);
    p.Draw(playButton);
    p.Draw(quitButton);
}

void BuildStandInMenu(Engine& engine) {
    // The screen covers the view; the camera only spares the renderer looking for one.
    GameObject& camera = engine.CreateObject("Main Camera");
    camera.tag = "MainCamera";
    camera.AddComponent<Camera>();
    // Runs before the menu component exists, so whatever it sets up is in place when Start reads
    // the record.
    InitialiseStatistics(engine);
    engine.CreateObject("Menu").AddComponent<StandInMenu>();
    BuildSessionMenu(engine);
}

}  // namespace quarrow
