#pragma once
// The position numbers beside the leaderboard's ranking list, one column per list length (10,
// 25 and 100 rows), and the choice of length. The active column follows the list as it scrolls.
#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ComponentRef.h"
#include "platform/core/Engine.h"

namespace quarrow {

class Leaderboard;

class LeaderboardPositions : public Component {
public:
    struct NumberColumn {
        std::string text;  // "1.\n2.\n..."
        glm::vec3 position{0.0f};
        bool shown = false;
    };

    // --- scene data (set with the screen)
    ComponentRef<Leaderboard> leaderboard;
    ObjectRef scoresTMP;  // the ranking list, whose transform the screen scrolls
    // The authored columns hold the first lines; Start appends the rest. Index 1 is the 25-row
    // column, index 2 the 100-row one.
    std::vector<NumberColumn> topScoresNumberDisplay = DefaultColumns();
    std::vector<std::string> topPositions;  // titles of the list-length choices

    // --- view model (running state, reset with the menu scene)
    std::vector<int> topPositionGradients;  // per title, every frame: 1 active, 0 not
    int activeDisplay = 0;

    void Start() override;
    void Update() override;

    // Asks the leaderboard for i rows of the current statistic.
    void SetNumToDisplayForPHP(int i);
    // Shows number column input only.
    void SetTopPositionsDisplay(int input);

    // The authored first lines: "1." to "10.", to "11." and to "12.".
    static std::vector<NumberColumn> DefaultColumns();
};

}  // namespace quarrow
