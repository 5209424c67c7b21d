#pragma once
// The title screen: the game's name over its own world, the greeting, and the hub of the menu
// (Play, Characters, Statistics, Leaderboard, Tutorial, Settings, Quit). It opens the other
// screens (the settings, the tutorial, the key bindings panel) and drives the keyboard and
// gamepad navigation of whichever is open.
//
// A hub entry whose screen does not exist yet is hidden: data/menu.toml's hiddenScreens lists
// them, and an entry without a screen of its own opens a bare panel with its name.
#include <functional>
#include <string>
#include <vector>

#include "frontend/HubScreen.h"
#include "frontend/MenuNavigation.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/ui/Drawable.h"
#include "platform/ui/Widgets.h"

namespace quarrow {

class ControlConfig;
class DataTable;
class Menu;
class SettingsScreen;
class Tutorial;

class TitleScreen : public Component, public ui::Drawable {
public:
    enum class Page { Hub, Settings, Tutorial, KeyBindings, Placeholder, Screen };

    // One button of the hub and what it opens.
    struct Entry {
        std::string name;
        ui::Button button;
        std::function<void()> open;
    };

    // --- scene data
    Menu* menu = nullptr;
    Tutorial* tutorial = nullptr;
    SettingsScreen* settings = nullptr;
    ObjectRef keyBindingsPanel;  // the ControlConfig's object, shown on its page
    // Play: the session screens once they exist; for now the scene's own start of a game.
    std::function<void()> onPlay;
    std::vector<std::string> hiddenScreens;
    // The pages of hub entries that have one (Characters, Statistics, Leaderboard), by name.
    std::vector<std::pair<std::string, HubScreen*>> screens;
    // The widgets (laid out by Configure).
    ui::Text title, tagline, record, hint;
    std::vector<Entry> entries;                   // in the hub's order
    glm::vec4 shade{0.02f, 0.03f, 0.05f, 0.78f};  // the band behind the title and buttons
    ui::Panel placeholderPanel;
    ui::Text placeholderTitle;
    ui::Button placeholderBack;
    NavInput input;
    MenuNavigation hubNavigation, tutorialNavigation, nameNavigation;

    // --- running state (reset with the menu scene)
    Page page = Page::Hub;
    bool keyboardFocus = true;  // the selection ring shows (off after a mouse click)

    // data/menu.toml's [TitleScreen]: texts, colours, the hub's layout and the hidden screens.
    void Configure(const DataTable& data);

    void Start() override;
    void Update() override;
    void DrawUI(ui::Painter& painter) override;

    void Open(Page page);
    void OpenPlaceholder(const std::string& name);
    // The entry's own screen when it has one, else the placeholder.
    void OpenScreen(const std::string& name);
    void Back();
    void Play() { playRequested_ = true; }
    void Quit();
    Entry* Find(std::string_view name);
    ControlConfig* keyBindings() const;

private:
    void ConfigureButtons(const DataTable& buttons);
    void LayOutPlaceholder();
    void AddEntry(const std::string& name, std::function<void()> open);
    void BuildNavigation();
    void Navigate(const NavIntents& intents);
    void DrawShade(ui::Painter& p, bool wholeScreen);

    bool playRequested_ = false;
    Entry* opener_ = nullptr;  // the hub entry whose page is open
    HubScreen* openScreen_ = nullptr;
};

}  // namespace quarrow
