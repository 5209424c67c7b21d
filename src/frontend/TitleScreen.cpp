/*
 * Builds the title menu from a data table, shows one page at a time and sends keyboard and gamepad
 * input to whichever page is open. Configure must run before Start, because Start connects the
 * navigation lists and callbacks to the buttons Configure creates. Page changes go through Open,
 * which brings the panels into line with the new page, while Back decides where each page returns
 * to. Update reads the input and DrawUI draws the hub from the same page state.
 */
#include "frontend/TitleScreen.h"

#include <algorithm>

#include "frontend/Menu.h"
#include "frontend/SettingsScreen.h"
#include "frontend/Tutorial.h"
#include "platform/core/Log.h"
#include "platform/core/QuitRequest.h"
#include "platform/data/DataFile.h"
#include "platform/input/InputState.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Painter.h"
#include "player/ControlConfig.h"

namespace quarrow {
namespace {

// The hub, top to bottom. Play's button is the larger one.
constexpr const char* kPlay = "Play";
// ConfigureButtons adds its entries in this same order and reserves room by this count, so a new
// entry has to be added in both places.
constexpr const char* kHubOrder[] = {kPlay,      "Characters", "Statistics", "Leaderboard",
                                     "Tutorial", "Settings",   "Quit"};

// Only bold, colour and text have fallbacks here: not bold, white and empty. The placement and the
// font size are read without one.
ui::Text TextFrom(const DataTable& t) {
    ui::Text text;
    const glm::vec2 at = t.Vec2("at");
    text.rect = ui::RectLayout::At(t.Vec2("anchor"), at, t.Vec2("size"));
    text.fontSize = t.PositiveFloat("fontSize");
    text.bold = t.Bool("bold", false);
    text.colour = t.Has("colour") ? t.ScreenColour("colour") : glm::vec4(1.0f);
    text.text = t.String("text", "");
    return text;
}

}  // namespace

void TitleScreen::Configure(const DataTable& data) {
    title = TextFrom(data.Table("title"));
    title.gradient = ui::VerticalGradient{data.Table("title").ScreenColour("top"),
                                          data.Table("title").ScreenColour("bottom")};
    tagline = TextFrom(data.Table("tagline"));
    record = TextFrom(data.Table("record"));
    record.horizontal = ui::Align::End;
    hint = TextFrom(data.Table("hint"));
    shade = data.ScreenColour("shade");
    // Read before ConfigureButtons, which uses this list to decide which buttons are shown and
    // where the rest go.
    hiddenScreens = data.Strings("hiddenScreens");
    // Only four entries may be hidden. Play, Settings and Quit are rejected along with unknown
    // names, so a misspelt name is reported instead of being ignored.
    for (const std::string& name : hiddenScreens)
        if (std::find(std::begin(kHubOrder), std::end(kHubOrder), name) == std::end(kHubOrder) ||
            name == kPlay || name == "Settings" || name == "Quit")
            data.Fail("hiddenScreens", "names Characters, Statistics, Leaderboard or Tutorial");
    ConfigureButtons(data.Table("buttons"));
    LayOutPlaceholder();
}

void TitleScreen::ConfigureButtons(const DataTable& b) {
    const glm::vec2 origin = b.Vec2("at");
    const glm::vec2 size = b.Vec2("size");
    const float step = b.PositiveFloat("step");
    const float playHeight = b.PositiveFloat("playHeight");
    const glm::vec4 other = b.ScreenColour("colour");
    const glm::vec4 playColour = b.ScreenColour("playColour");

    // Button callbacks and hubNavigation also keep addresses of these entries, so the vector must
    // not reallocate once it is filled.
    entries.clear();
    entries.reserve(std::size(kHubOrder));  // opener_ points into it
    AddEntry(kPlay, [this] { Play(); });
    AddEntry("Characters", [this] { OpenScreen("Characters"); });
    AddEntry("Statistics", [this] { OpenScreen("Statistics"); });
    AddEntry("Leaderboard", [this] { OpenScreen("Leaderboard"); });
    AddEntry("Tutorial", [this] { Open(Page::Tutorial); });
    AddEntry("Settings", [this] { Open(Page::Settings); });
    AddEntry("Quit", [this] { Quit(); });
    float y = origin.y;
    for (Entry& e : entries) {
        e.button.shown =
            std::find(hiddenScreens.begin(), hiddenScreens.end(), e.name) == hiddenScreens.end();
        // Skipping before y advances closes the gap a hidden entry would leave.
        if (!e.button.shown) continue;
        const bool play = e.name == kPlay;
        const float h = play ? playHeight : size.y;
        e.button.rect = ui::RectLayout::At({0, 0}, {origin.x, y}, {size.x, h});
        e.button.label = play ? "<b>" + e.name + "</b>" : e.name;
        e.button.fontSize = play ? 50 : 36;
        e.button.colour = play ? playColour : other;
        // The step is measured between the tops of ordinary buttons, so the gap is step minus the
        // ordinary height. With height 60, step 72 and a Play button 90 high, the gap is 12 and
        // the button after Play starts 102 lower.
        y += h + (step - size.y);
    }
}

void TitleScreen::LayOutPlaceholder() {
    using ui::RectLayout;
    placeholderPanel.rect = RectLayout::At({0.5f, 0.5f}, {0, 0}, {900, 400});
    // Stays hidden until Open is called with the placeholder page.
    placeholderPanel.Hide();
    placeholderTitle.rect = RectLayout::At({0.5f, 0}, {0, 60}, {800, 90});
    placeholderTitle.fontSize = 60;
    placeholderTitle.bold = true;
    placeholderTitle.horizontal = ui::Align::Centre;
    placeholderBack.rect = RectLayout::At({0.5f, 1}, {0, -50}, {300, 76});
    placeholderBack.label = "Back";
    placeholderBack.onClick = [this] { Back(); };
}

void TitleScreen::AddEntry(const std::string& name, std::function<void()> open) {
    Entry& e = entries.emplace_back();
    e.name = name;
    e.open = std::move(open);
    Entry* self = &e;
    // The opener is recorded before the action runs, so that when Open later returns to the hub it
    // can put the focus back on this entry. The lambda holds the entry's address, which depends on
    // the vector staying in place.
    e.button.onClick = [this, self] {
        opener_ = self;
        if (self->open) self->open();
    };
}

TitleScreen::Entry* TitleScreen::Find(std::string_view name) {
    for (Entry& e : entries)
        if (e.name == name) return &e;
    return nullptr;
}

// Null both when the panel object is missing and when it carries no ControlConfig, so callers test
// the result.
ControlConfig* TitleScreen::keyBindings() const {
    GameObject* o = keyBindingsPanel.get();
    return o ? o->GetComponent<ControlConfig>() : nullptr;
}

// ---------------------------------------------------------------- lifecycle

void TitleScreen::Start() {
    const SettingsStore& s = engine().settings();
    // Without a best round the whole line is left empty, and the number of games played is not
    // shown either.
    const int best = s.GetInt("highestRound", 0);
    record.text = best > 0 ? "Highest round: " + ui::FormatNumber(std::int64_t(best)) +
                                 "   \u00b7   Games played: " +
                                 ui::FormatNumber(std::int64_t(s.GetInt("gamesPlayed", 0)))
                           : "";
    if (tutorial) tutorial->onBack = [this] { Back(); };
    if (settings) {
        settings->onBack = [this] { Back(); };
        settings->onKeyBindings = [this] { Open(Page::KeyBindings); };
    }
    if (ControlConfig* cc = keyBindings()) {
        // The panel's own Back: the bindings are stored at once, then the settings come back.
        cc->onBack = [this] { Back(); };
    }
    // These pointers are used without a null test, here and in Open and Update, so each listed
    // screen must exist.
    for (auto& [name, screen] : screens) screen->onBack = [this] { Back(); };
    // Has to come before Open, which applies the hub's navigation at once and would otherwise find
    // it without buttons.
    BuildNavigation();
    Open(Page::Hub);
}

void TitleScreen::BuildNavigation() {
    // Each list is cleared and refilled with pointers to live widgets. The tutorial's section
    // buttons depend on the device kind, so that must be known by now.
    hubNavigation.Clear();
    for (Entry& e : entries) hubNavigation.Add({.button = &e.button});
    tutorialNavigation.Clear();
    if (tutorial) {
        for (ui::Button* b : tutorial->SectionButtons()) tutorialNavigation.Add({.button = b});
        tutorialNavigation.Add({.button = &tutorial->backButton});
    }
    nameNavigation.Clear();
    if (menu) {
        nameNavigation.Add({.input = &menu->usernameInputField});
        nameNavigation.Add({.button = &menu->confirmUsernameButton});
        nameNavigation.Add({.button = &menu->cancelSettingUsernameButtonGO});
    }
}

void TitleScreen::Update() {
    if (playRequested_) {
        // The Play button only sets this flag, so onPlay runs here at the top of an update and not
        // inside the button's own callback. Clearing it first makes one request lead to one call.
        playRequested_ = false;
        if (onPlay) onPlay();
    }
    const InputState* in = engine().Get<InputState>();
    if (!in) return;
    const NavIntents intents = input.Read(*in, engine().time().deltaTime);
    if (intents.any()) keyboardFocus = true;
    // A click means the mouse is in use: the ring goes until a key or the pad is used again.
    if (in->GetMouseButtonDown(MouseButton::Left)) keyboardFocus = false;
    Navigate(intents);
    // Comes after Navigate so that a selection made during this frame is dropped as well.
    if (!keyboardFocus) {
        hubNavigation.Unselect();
        tutorialNavigation.Unselect();
        nameNavigation.Unselect();
        for (auto& [name, screen] : screens) screen->Unselect();
        if (settings) {
            settings->navigation.Unselect();
            settings->confirmNavigation.Unselect();
        }
    }
}

void TitleScreen::Navigate(const NavIntents& intents) {
    // The name panel takes the input before any page does. Back closes it only while its cancel
    // button is shown; otherwise the intents go to its own navigation, and the page beneath gets
    // nothing.
    if (menu && menu->usernamePanelShown()) {
        if (intents.back && menu->cancelSettingUsernameButtonGO.shown) {
            menu->CloseUsernamePanel();
            return;
        }
        nameNavigation.Apply(intents);
        return;
    }
    switch (page) {
        case Page::Hub:
            hubNavigation.Apply(intents);
            return;
        case Page::Settings:
            if (settings) settings->Navigate(intents);
            return;
        case Page::Tutorial: {
            if (intents.back) return Back();
            // Left and right change the slide here, so they are removed from the copy passed to
            // the navigation; otherwise one press would also reach the button list.
            NavIntents vertical = intents;
            vertical.horizontal = 0;
            if (tutorial && intents.horizontal) {
                tutorial->CycleScreenshot(intents.horizontal);
                // The ring follows to the section now shown.
                tutorialNavigation.FocusOn(tutorial->SectionButtons()[std::size_t(
                    tutorial->SectionOf(tutorial->activeSlide))]);
            }
            tutorialNavigation.Apply(vertical);
            return;
        }
        case Page::KeyBindings: {
            // While the panel waits for a key, Escape is the key it takes.
            const ControlConfig* cc = keyBindings();
            if (intents.back && !(cc && cc->keyListener)) Back();
            return;
        }
        // Back is the only button on this page, so confirm and back do the same thing.
        case Page::Placeholder:
            if (intents.back || intents.confirm) Back();
            return;
        case Page::Screen:
            if (openScreen_) openScreen_->Navigate(intents);
            return;
    }
}

// ---------------------------------------------------------------- pages

void TitleScreen::Open(Page next) {
    // Every panel's visibility is derived from the new page, so whatever was open before is closed
    // without its own case.
    page = next;
    if (tutorial) tutorial->panel.SetShown(next == Page::Tutorial);
    if (settings) settings->panel.SetShown(next == Page::Settings);
    placeholderPanel.SetShown(next == Page::Placeholder);
    // For a hub screen the caller must have set openScreen_ already. For other pages it becomes
    // null, and the loop below then closes every screen.
    if (next != Page::Screen) openScreen_ = nullptr;
    for (auto& [name, screen] : screens) screen->SetOpen(screen == openScreen_);
    if (GameObject* o = keyBindingsPanel.get()) o->SetActive(next == Page::KeyBindings);
    for (Entry& e : entries) e.button.selected = false;
    if (next == Page::Hub) {
        // There is no opener until a hub button has been used, as on the first call from Start.
        if (opener_) hubNavigation.FocusOn(&opener_->button);
        hubNavigation.Apply({});
    }
    if (next == Page::Tutorial) tutorialNavigation.Apply({});
    if (next == Page::Settings && settings) settings->navigation.Apply({});
}

void TitleScreen::OpenPlaceholder(const std::string& name) {
    placeholderTitle.text = name;
    Open(Page::Placeholder);
}

void TitleScreen::OpenScreen(const std::string& name) {
    // A name without a match, or an empty list, falls through to the placeholder titled with that
    // name.
    for (auto& [n, screen] : screens)
        if (n == name) {
            // Set before Open, which compares each screen with this pointer to decide which one to
            // show.
            openScreen_ = screen;
            Open(Page::Screen);
            return;
        }
    OpenPlaceholder(name);
}

void TitleScreen::Back() {
    switch (page) {
        // The key bindings were reached from the settings, so they return there and not to the
        // hub. The listener is turned off before the controls are saved, so the panel is no longer
        // waiting for a key.
        case Page::KeyBindings:
            if (ControlConfig* cc = keyBindings()) {
                cc->TurnOffKeyListener();
                cc->SaveControls();
            }
            Open(Page::Settings);
            return;
        // The hub is the root, so going back from it does nothing.
        case Page::Hub:
            return;
        default:
            Open(Page::Hub);
    }
}

void TitleScreen::Quit() {
    Log::Info("Quit from the menu");
    // Only raises a request on the engine; the current frame carries on after this call.
    QuitRequest::Of(engine()).requested = true;
}

// ---------------------------------------------------------------- drawing

void TitleScreen::DrawShade(ui::Painter& p, bool wholeScreen) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ui::Rect screen = p.Resolve(ui::RectLayout::Fill());
    // Away from the hub one even layer covers everything at 0.8 of the shade's opacity: the
    // default 0.78 becomes 0.624.
    if (wholeScreen) {
        dl->AddRectFilled({screen.min.x, screen.min.y}, {screen.max.x, screen.max.y},
                          ui::Col({shade.r, shade.g, shade.b, shade.a * 0.8f}));
        return;
    }
    // A band down the left, fading out toward the middle, so the world shows beside the menu.
    const float solid = 760.0f * p.scale(), fade = 560.0f * p.scale();
    // The clear colour keeps the shade's red, green and blue and drops only alpha, so the gradient
    // fades without shifting in tint.
    const ImU32 dark = ui::Col(shade), clear = ui::Col({shade.r, shade.g, shade.b, 0.0f});
    dl->AddRectFilled({screen.min.x, screen.min.y}, {screen.min.x + solid, screen.max.y}, dark);
    // Corner colours run clockwise from the top left, so dark comes first and last to keep the
    // left side dark. At scale 1 the band is solid to 760 pixels and gone at 1320.
    dl->AddRectFilledMultiColor({screen.min.x + solid, screen.min.y},
                                {screen.min.x + solid + fade, screen.max.y}, dark, clear, clear,
                                dark);
    // And a soft darkening along the top and bottom edges.
    const float edge = 170.0f * p.scale();
    const ImU32 edgeDark = ui::Col({shade.r, shade.g, shade.b, shade.a * 0.6f});
    dl->AddRectFilledMultiColor({screen.min.x, screen.min.y}, {screen.max.x, screen.min.y + edge},
                                edgeDark, edgeDark, clear, clear);
    dl->AddRectFilledMultiColor({screen.min.x, screen.max.y - edge}, {screen.max.x, screen.max.y},
                                clear, clear, edgeDark, edgeDark);
}

void TitleScreen::DrawUI(ui::Painter& p) {
    const bool naming = menu && menu->usernamePanelShown();
    // While the name is being entered the page is still the hub, but its widgets are not drawn and
    // the full shade is used.
    const bool hub = page == Page::Hub && !naming;
    DrawShade(p, !hub);
    if (hub) {
        // A narrow (portrait) window: the title and tagline shrink to its width, and the keys'
        // hint, which a phone has no use for and has no room for, goes.
        const float width = p.Resolve(ui::RectLayout::Fill()).size().x / p.scale();
        // Keeps the left margin free on the right as well: at width 600 and x 90 a text gets at
        // most 420. The height is unchanged.
        const auto room = [&](const ui::Text& t) {
            return glm::vec2(std::min(t.rect.size.x, width - 2.0f * t.rect.position.x),
                             t.rect.size.y);
        };
        p.Draw(p.Fitted(title, room(title)));
        p.Draw(p.Fitted(tagline, room(tagline)));
        for (Entry& e : entries) p.Draw(e.button);
        // The hint is drawn only if its right edge fits in the window; unlike the title it is
        // never shrunk.
        if (hint.rect.position.x + hint.rect.size.x <= width) p.Draw(hint);
        p.Draw(record);
        if (menu) p.Draw(menu->welcomeUserTMP);
    }
    // Outside the hub block, so the version shows on every page.
    if (menu) p.Draw(menu->versionNumber);
    if (p.BeginPanel(placeholderPanel)) {
        p.Draw(placeholderTitle);
        p.Draw(placeholderBack);
        p.EndPanel();
    }
}

}  // namespace quarrow
