/*
 * Builds the columns of position numbers and keeps the active one level with the scrolled list.
 * Start completes the column texts once, while Update repeats the alignment and the title flags
 * every frame from activeDisplay. Choosing a column and asking the leaderboard for a row count are
 * separate calls, so a full change of list length needs both.
 */
#include "progression/LeaderboardPositions.h"

#include <fmt/format.h>

#include "progression/Leaderboard.h"

namespace quarrow {

namespace {
void AppendNumbers(std::string& text, int from, int to) {
    for (int n = from; n <= to; ++n) text += fmt::format("\n{}.", n);
}

std::string Numbers(int last) {
    std::string text = "1.";
    AppendNumbers(text, 2, last);
    return text;
}
}  // namespace

std::vector<LeaderboardPositions::NumberColumn> LeaderboardPositions::DefaultColumns() {
    return {{Numbers(10), {}, true}, {Numbers(11), {}, false}, {Numbers(12), {}, false}};
}

void LeaderboardPositions::Start() {
    // Continues after the authored lines: 11 of them plus 12 to 25 make 25. Changing an authored
    // length without these bounds leaves a gap or a repeat.
    if (topScoresNumberDisplay.size() > 1) AppendNumbers(topScoresNumberDisplay[1].text, 12, 25);
    if (topScoresNumberDisplay.size() > 2) AppendNumbers(topScoresNumberDisplay[2].text, 13, 100);
}

void LeaderboardPositions::Update() {
    // A missing list or an index without a column leaves every position as it was.
    if (GameObject* list = scoresTMP.get();
        list && activeDisplay >= 0 && activeDisplay < int(topScoresNumberDisplay.size())) {
        glm::vec3& p = topScoresNumberDisplay[std::size_t(activeDisplay)].position;
        p = {p.x, list->transform().position().y, 0.0f};
    }
    topPositionGradients.resize(topPositions.size());
    for (std::size_t i = 0; i < topPositionGradients.size(); ++i)
        topPositionGradients[i] = int(i) == activeDisplay ? 1 : 0;
}

void LeaderboardPositions::SetNumToDisplayForPHP(int i) {
    if (!leaderboard) return;
    leaderboard->numDisplayed = i;
    // The request takes no count, so numDisplayed is set before it.
    leaderboard->RetrieveAttribute(leaderboard->activeAttribute);
}

void LeaderboardPositions::SetTopPositionsDisplay(int input) {
    activeDisplay = input;
    for (std::size_t i = 0; i < topScoresNumberDisplay.size(); ++i)
        topScoresNumberDisplay[i].shown = int(i) == input;
}

}  // namespace quarrow
