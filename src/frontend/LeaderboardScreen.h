#pragma once
// The leaderboard screen: the ranking of one statistic (the categories across the top), 10, 25
// or 100 rows, and the player's own line. The client (progression/Leaderboard.h) on the same
// object does the talking; this draws its texts. The service's ranking lines are a name and a
// value: drawn as two columns beside the position numbers.
#include <string>
#include <vector>

#include "frontend/HubScreen.h"
#include "platform/core/Component.h"
#include "platform/ui/Drawable.h"
#include "platform/ui/Widgets.h"

namespace quarrow {

class Leaderboard;
class LeaderboardPositions;

class LeaderboardScreen : public Component, public ui::Drawable, public HubScreen {
public:
    struct Category {
        std::string title;      // the caption ("Highscore")
        std::string attribute;  // the upload form's field ranked ("Highscore")
    };
    struct RankRow {
        ui::Text position, name, value;
    };

    // --- scene data
    Leaderboard* leaderboard = nullptr;
    LeaderboardPositions* positions = nullptr;
    std::vector<Category> categories;
    std::vector<int> listLengths{10, 25, 100};  // the rows of each list-length choice
    ui::Panel panel;
    ui::Text title, subtitle, ownLine, ownValue, loading;
    std::vector<ui::Button> categoryButtons, lengthButtons;
    ui::Button backButton;

    // --- view model
    ui::List<RankRow> ranking;  // rebuilt when the client's ranking text changes

    LeaderboardScreen();
    void Start() override;
    void Update() override;
    void DrawUI(ui::Painter& painter) override;
    int uiOrder() const override { return 30; }

    void ChooseCategory(int i);
    void ChooseLength(int i);

    void SetOpen(bool open) override;
    bool IsOpen() const override { return panel.shown; }
    void Navigate(const NavIntents& intents) override;
    void Unselect() override { navigation_.Unselect(); }

private:
    void LayOut();
    void Rebuild();

    MenuNavigation navigation_;
    std::string shownScores_, shownNumbers_;
    float spin_ = 0.0f;
};

// "Kratman        12,345" -> {"Kratman", "12,345"}; a line that is not a name and a value stays
// whole in the name.
std::pair<std::string, std::string> SplitRankingLine(const std::string& line);

}  // namespace quarrow
