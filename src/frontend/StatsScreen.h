#pragma once
// The statistics screen: every statistic the game keeps, on tabs (the totals and rounds, the
// weapons, the maps, the characters), and a chart of the player's recent games. Filled once
// when the menu starts, from the settings store; numbers grouped ("#,##0").
#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "frontend/HubScreen.h"
#include "platform/core/Component.h"
#include "platform/ui/Drawable.h"
#include "platform/ui/Widgets.h"
#include "progression/StorePage.h"

namespace quarrow {

class CharacterCatalogue;

// The tabs: which page is shown and which title is drawn active.
class StatsPanel {
public:
    std::vector<ui::Button> headerButtons;  // the tab titles
    std::vector<bool> holders;              // per tab: its page shown
    // Per title, every frame: 1 (the active gradient) or 0.
    std::vector<int> headerGradients;
    int activeButton = 0;

    void SetActiveButton(int input);
    void Update();
};

class Stats : public Component, public ui::Drawable, public HubScreen {
public:
    // One text of the screen: the statistic it shows (or its row's name) and the widget.
    struct StatText {
        std::string key;
        ui::Text text;
    };
    // One game of the chart.
    struct ChartBar {
        std::string map;
        int round = 1;
        int difficulty = 1;
        bool night = false;
    };
    enum Tab { kOverview, kWeapons, kMaps, kCharacters, kRecent, kTabs };

    // --- scene data
    CharacterCatalogue* menuScript = nullptr;  // the costume list
    std::vector<std::string> weapons;          // the weapon list
    std::vector<std::string> maps;             // lobbyPanel.maps: "Random" first
    glm::vec4 nightMapColor{0.62f, 0.72f, 1.0f, 1.0f};
    std::vector<glm::vec4> difficultyColours{{0.45f, 0.85f, 0.45f, 1.0f},
                                             {0.35f, 0.65f, 1.0f, 1.0f},
                                             {1.0f, 0.62f, 0.2f, 1.0f},
                                             {0.95f, 0.3f, 0.3f, 1.0f}};
    std::string storePageUrl;  // when the "storePageUrl" setting is not set
    PageOpener openPage = OpenInSystemBrowser;
    ui::Panel panel;
    ui::Text title, chartCaption, chartEmpty;
    // The invitation to rate the game.
    ui::Panel rateUsPanel;
    ui::Text rateUsText;
    ui::Button rateUsButton, rateUsLaterButton;
    ui::Button backButton;
    StatsPanel tabs;

    // --- view model (filled at start)
    std::vector<StatText> overview, weaponTexts;  // the labelled statistics
    std::vector<StatText> mapVLG;                 // M, then M + " Night", per map
    std::vector<StatText> characterVLG;           // one per costume
    std::vector<ChartBar> recentGames;            // oldest first

    Stats();
    void Start() override;  // fills the screen
    void Update() override { tabs.Update(); }
    void DrawUI(ui::Painter& painter) override;
    int uiOrder() const override { return 30; }

    // Opens the store page and remembers that the player went there to rate the game.
    void RateUs();
    void OpenRatePanel() { rateUsPanel.Show(); }
    // Development only: every costume open (and the first one worn), until the menu loads again.
    void CheatUnlockPlayers();
    void ResetUnlockedGKraty();

    // The text showing a statistic (or a map or costume row by its name); null when none does.
    const ui::Text* Find(std::string_view key) const;

    void SetOpen(bool open) override;
    bool IsOpen() const override { return panel.shown; }
    void Navigate(const NavIntents& intents) override;
    void Unselect() override { navigation_.Unselect(); }

private:
    void Fill();
    void FillRows();
    void LayOut();
    void DrawColumns(ui::Painter& p, std::vector<StatText>& texts, int perColumn,
                     bool pairs = false);
    void DrawChart(ui::Painter& p);
    void DrawWeapons(ui::Painter& p);
    void DrawCostumes(ui::Painter& p);

    MenuNavigation navigation_;
};

}  // namespace quarrow
