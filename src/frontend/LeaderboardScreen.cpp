/*
 * Turns the leaderboard client's plain text into a table of ranks, names and values, and sends the
 * player's choice of statistic and list length back to it. Clicks and sideways steps end in
 * ChooseCategory or ChooseLength, which only call the client. Update then reads the client's
 * fields, recolours the buttons, copies the captions and calls Rebuild when the ranking text or
 * the position numbers differ from the copies it kept. DrawUI paints what Update left. LayOut has
 * to run before both, because it fills the button vectors they walk.
 */
#include "frontend/LeaderboardScreen.h"

#include <imgui.h>

#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Painter.h"
#include "progression/Leaderboard.h"
#include "progression/LeaderboardPositions.h"

namespace quarrow {
namespace {

// A newline at the end adds no extra line, but a blank line in the middle is kept: "a\n\nb\n"
// gives "a", "" and "b". Rebuild pairs two such lists by index, so dropping blanks would shift the
// ranks.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Strips spaces only; tabs stay. For "  ab " first is 2 and the last kept character is 3, so the
// length is 3 - 2 + 1 = 2.
std::string Trim(std::string s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

const glm::vec4 kGold{1.0f, 0.84f, 0.36f, 1.0f};
const glm::vec4 kDim{0.72f, 0.76f, 0.84f, 1.0f};

}  // namespace

// Cuts at the last space, so names may contain spaces: "Ann Lee   -40" gives {"Ann Lee", "-40"}.
// The last word counts as a value when it holds nothing but digits, commas and minus signs;
// otherwise, as in "No scores", the trimmed line stays whole and the value is empty. Rebuild takes
// the empty value as the mark of a message.
std::pair<std::string, std::string> SplitRankingLine(const std::string& line) {
    const std::string trimmed = Trim(line);
    const auto gap = trimmed.find_last_of(' ');
    if (gap == std::string::npos) return {trimmed, ""};
    const std::string value = trimmed.substr(gap + 1);
    const bool number =
        !value.empty() && value.find_first_not_of("0123456789,-") == std::string::npos;
    if (!number) return {trimmed, ""};
    return {Trim(trimmed.substr(0, gap)), value};
}

LeaderboardScreen::LeaderboardScreen() {
    // Has to be filled before LayOut, which makes one button per entry. The order matters too: an
    // entry's index is also what SetActiveDisplayInt receives and where Update looks in
    // subheaderGradients.
    categories = {{"Highscore", "Highscore"},
                  {"Highest Round", "HighestRound"},
                  {"Zombie Kills", "TotalKills"},
                  {"Total Score", "TotalScore"},
                  {"Rounds Survived", "RoundsSurvived"},
                  {"Games Played", "GamesPlayed"}};
    LayOut();
}

void LeaderboardScreen::LayOut() {
    using ui::RectLayout;
    panel.rect = RectLayout::At({0.5f, 0.5f}, {0, 0}, {1700, 1050});
    panel.Hide();
    title.rect = RectLayout::At({0.5f, 0}, {0, 18}, {1200, 70});
    title.text = "Leaderboard";
    title.fontSize = 56;
    title.bold = true;
    title.horizontal = ui::Align::Centre;
    // Centres the row of buttons: six of them take 6 * 258 - 12 = 1536, so the first is offset by
    // -768 + 123 = -645 and the last by +645.
    const float w = 246, gap = 12, total = float(categories.size()) * (w + gap) - gap;
    categoryButtons.resize(categories.size());
    for (std::size_t i = 0; i < categories.size(); ++i) {
        ui::Button& b = categoryButtons[i];
        b.rect =
            RectLayout::At({0.5f, 0}, {-total / 2 + w / 2 + float(i) * (w + gap), 100}, {w, 60});
        b.label = categories[i].title;
        b.fontSize = 26;
        // Keeps this and the index, so the screen has to stay at the same address for as long as
        // its buttons can be clicked.
        b.onClick = [this, i] { ChooseCategory(int(i)); };
    }
    subtitle.rect = RectLayout::At({0, 0}, {130, 182}, {900, 56});
    subtitle.fontSize = 40;
    subtitle.bold = true;
    subtitle.colour = kGold;
    loading.rect = RectLayout::At({1, 0}, {-520, 182}, {200, 56});
    loading.text = "Loading";
    loading.fontSize = 26;
    loading.colour = kDim;
    lengthButtons.resize(listLengths.size());
    for (std::size_t i = 0; i < listLengths.size(); ++i) {
        ui::Button& b = lengthButtons[i];
        // Counts back from the right edge in steps of 130: three lengths land at -390, -260 and
        // -130, with 12 between buttons 118 wide. The loading caption at -520 is one step further
        // left, so a fourth length would cover it.
        b.rect = RectLayout::At({1, 0}, {-130 - float(listLengths.size() - 1 - i) * 130, 184},
                                {118, 52});
        b.label = "Top " + std::to_string(listLengths[i]);
        b.fontSize = 24;
        b.onClick = [this, i] { ChooseLength(int(i)); };
    }
    ranking.rect = RectLayout::At({0.5f, 0}, {0, 252}, {1440, 600});
    ranking.rowHeight = 40;
    ranking.spacing = 4;
    ownLine.rect = RectLayout::At({0.5f, 1}, {0, -116}, {1440, 56});
    ownLine.fontSize = 30;
    ownLine.bold = true;
    ownValue.rect = RectLayout::At({0.5f, 1}, {0, -116}, {1380, 56});
    ownValue.fontSize = 30;
    ownValue.bold = true;
    ownValue.horizontal = ui::Align::End;
    backButton.rect = RectLayout::At({0.5f, 1}, {0, -22}, {300, 72});
    backButton.label = "Back";
    backButton.onClick = [this] {
        if (onBack) onBack();
    };
    navigation_.Clear();
    // Back is the only stop added here, and sideways steps on it change the statistic. Adding n
    // before the remainder wraps to the left as well: from 0 with d = -1, (0 - 1 + 6) % 6 = 5.
    navigation_.Add({.button = &backButton, .onSideways = [this](int d) {
                         const int n = int(categories.size());
                         const int at = leaderboard ? leaderboard->activeDisplay : 0;
                         ChooseCategory((at + d + n) % n);
                     }});
}

// Hands the captions to the client here and not in the constructor, where both pointers are still
// null. The lists are cleared first, so their entries match the buttons by index.
void LeaderboardScreen::Start() {
    if (leaderboard) {
        leaderboard->subheaderButtons.clear();
        for (const Category& c : categories) leaderboard->subheaderButtons.push_back(c.title);
        leaderboard->SetSubtitle(categories.front().title);
    }
    if (positions) {
        positions->topPositions.clear();
        for (int n : listLengths) positions->topPositions.push_back("Top " + std::to_string(n));
    }
}

// Ignores an index outside the list. The caption shown and the attribute requested can differ:
// "Zombie Kills" asks for "TotalKills".
void LeaderboardScreen::ChooseCategory(int i) {
    if (!leaderboard || i < 0 || i >= int(categories.size())) return;
    leaderboard->SetSubtitle(categories[std::size_t(i)].title);
    leaderboard->SetActiveDisplayInt(i);
    leaderboard->RetrieveAttribute(categories[std::size_t(i)].attribute);
}

// One call takes the index and the other the row count: choice 1 passes 1 and then 25.
void LeaderboardScreen::ChooseLength(int i) {
    if (!positions || i < 0 || i >= int(listLengths.size())) return;
    positions->SetTopPositionsDisplay(i);
    positions->SetNumToDisplayForPHP(listLengths[std::size_t(i)]);
}

void LeaderboardScreen::Update() {
    // Six radians a second, roughly one turn of the loading ring each second.
    spin_ += engine().time().deltaTime * 6.0f;
    if (!leaderboard) return;
    const std::vector<int>& active = leaderboard->subheaderGradients;
    for (std::size_t i = 0; i < categoryButtons.size(); ++i) {
        // The client's list may be shorter than the row of buttons; a button without an entry
        // counts as not chosen.
        const bool on = i < active.size() && active[i] == 1;
        categoryButtons[i].colour =
            on ? glm::vec4(0.94f, 0.6f, 0.16f, 1.0f) : glm::vec4(0.23f, 0.25f, 0.32f, 1.0f);
    }
    if (positions)
        for (std::size_t i = 0; i < lengthButtons.size(); ++i) {
            const bool on = i < positions->topPositionGradients.size() &&
                            positions->topPositionGradients[i] == 1;
            lengthButtons[i].colour =
                on ? glm::vec4(0.94f, 0.6f, 0.16f, 1.0f) : glm::vec4(0.23f, 0.25f, 0.32f, 1.0f);
        }
    subtitle.text = leaderboard->subtitleTMP;
    const auto [own, value] = SplitRankingLine(leaderboard->myScoreTMP);
    // Logs when the own line goes from empty to filled, not on each tick. It has to come before
    // the assignment below, while ownLine.text still holds the previous tick's text.
    if (!own.empty() && ownLine.text.empty()) Log::Infof("Leaderboard: own line {} {}", own, value);
    ownLine.text = own.empty() ? "" : "You:   " + own;
    ownValue.text = value;
    loading.shown = leaderboard->loadingSymbolShown;
    std::string numbers;
    if (positions) {
        // An index out of range leaves numbers empty, and the rows are then drawn without ranks.
        const int at = positions->activeDisplay;
        if (at >= 0 && at < int(positions->topScoresNumberDisplay.size()))
            numbers = positions->topScoresNumberDisplay[std::size_t(at)].text;
    }
    // Both copies are stored before the call because Rebuild reads them and not the client. A new
    // list length alone can change just the numbers, so they are compared too.
    if (leaderboard->scoresTMP != shownScores_ || numbers != shownNumbers_) {
        shownScores_ = leaderboard->scoresTMP;
        shownNumbers_ = numbers;
        Rebuild();
    }
}

void LeaderboardScreen::Rebuild() {
    ranking.Clear();
    const std::vector<std::string> numbers = Lines(shownNumbers_);
    const std::vector<std::string> lines = Lines(shownScores_);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto [name, value] = SplitRankingLine(lines[i]);
        RankRow& row = ranking.Add();
        // Only rows that are a name and a value are ranked; a message stands alone.
        const bool ranked = !value.empty();
        // Line i of the numbers belongs to line i of the scores; when the numbers run out, the
        // rank stays blank.
        row.position.text = ranked && i < numbers.size() ? numbers[i] : "";
        row.position.rect = ui::RectLayout::At({0, 0.5f}, {20, 0}, {110, 40});
        row.position.horizontal = ui::Align::End;
        row.position.colour = i < 3 ? kGold : kDim;
        row.position.fontSize = 28;
        row.name.text = name;
        // A message has no value column beside it, so it gets the wider box and may wrap.
        row.name.rect = ui::RectLayout::At({0, 0.5f}, {160, 0}, {ranked ? 900.f : 1260.f, 40});
        row.name.fontSize = 28;
        row.name.bold = ranked && i < 3;
        row.name.wrap = !ranked;
        row.value.text = value;
        row.value.rect = ui::RectLayout::At({1, 0.5f}, {-30, 0}, {360, 40});
        row.value.horizontal = ui::Align::End;
        row.value.fontSize = 28;
        row.value.bold = true;
    }
}

void LeaderboardScreen::SetOpen(bool open) {
    panel.SetShown(open);
    if (open) navigation_.Apply({});
}

void LeaderboardScreen::Navigate(const NavIntents& intents) {
    // Back is handled first and ends the call, so the same intents do not also move the selection
    // on a screen that onBack may have closed.
    if (intents.back) {
        if (onBack) onBack();
        return;
    }
    navigation_.Apply(intents);
}

void LeaderboardScreen::DrawUI(ui::Painter& p) {
    if (!p.BeginPanel(panel)) return;
    p.Draw(title);
    for (ui::Button& b : categoryButtons) p.Draw(b);
    for (ui::Button& b : lengthButtons) p.Draw(b);
    p.Draw(subtitle);
    if (loading.shown) {
        p.Draw(loading);
        const ui::Rect r = p.Resolve(loading.rect);
        const float s = p.scale();
        ImDrawList* dl = ImGui::GetWindowDrawList();
        // An open arc of 4.4 radians, about 250 degrees, whose start turns with spin_. ImGui takes
        // screen units, so the layout sizes are multiplied by the painter's scale.
        dl->PathArcTo({r.min.x - 24 * s, r.centre().y}, 14 * s, spin_, spin_ + 4.4f, 20);
        dl->PathStroke(IM_COL32(255, 200, 90, 255), 0, 4 * s);
    }
    const ui::Rect list = p.Resolve(ranking.rect);
    // Drawn before the list so that the rows lie on top of it.
    ImGui::GetWindowDrawList()->AddRectFilled({list.min.x - 8, list.min.y - 8},
                                              {list.max.x + 8, list.max.y + 8},
                                              IM_COL32(8, 10, 16, 150), 12 * p.scale());
    p.DrawList(ranking, [](RankRow& row, std::size_t i, ui::Painter& q) {
        if (i % 2 == 0) {
            const ui::Rect r = q.Resolve(ui::RectLayout::Fill());
            ImGui::GetWindowDrawList()->AddRectFilled({r.min.x, r.min.y}, {r.max.x, r.max.y},
                                                      IM_COL32(255, 255, 255, 10), 6);
        }
        q.Draw(row.position);
        q.Draw(row.name);
        q.Draw(row.value);
    });
    if (!ownLine.text.empty()) {
        const ui::Rect r = p.Resolve(ownLine.rect);
        ImGui::GetWindowDrawList()->AddRectFilled({r.min.x - 8, r.min.y}, {r.max.x + 8, r.max.y},
                                                  IM_COL32(240, 154, 42, 70), 10 * p.scale());
        // Shifts a copy by 20; moving ownLine itself would push the text further right with each
        // frame.
        ui::Text own = ownLine;
        own.rect.position.x += 20;
        p.Draw(own);
        p.Draw(ownValue);
    }
    p.Draw(backButton);
    p.EndPanel();
}

}  // namespace quarrow
