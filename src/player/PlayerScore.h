#pragma once
// The player's account for one game: kills booked with score (times the difficulty) and money,
// purchases paid from the money, and at game over the unspent money turned into score and the
// bests recorded in the settings store. Acts on the player's own peer only.
#include <string_view>

#include "match/Difficulty.h"
#include "net/EntityBehaviour.h"
#include "netmodel/PlayerState.h"
#include "player/ManagerLink.h"

namespace quarrow {

class PlayerCharacter;
class PlayerRef;

class PlayerScore : public EntityBehaviour<PlayerState> {
public:
    // Scene data (the player template, data/player.toml).
    PlayerRef* playerRef = nullptr;
    PlayerCharacter* playerCharacter = nullptr;
    int playerScoreValue = 50;  // score for killing a fellow player

    // The one entry for a credited kill (ignored on other peers' copies).
    void ChangeScore(int score, std::string_view weaponName, int money);
    // Pays amount when the player has it; false (nothing changes) otherwise.
    bool RemoveMoney(int amount);
    void OnGameOver();

    // Score × 1, 2, 3, 4 for Easy, Normal, Hard, Nightmare; any other difficulty leaves it.
    static int DifficultyScore(int score, Difficulty difficulty);

private:
    Difficulty GameDifficulty();
    ManagerLink manager_;
};

}  // namespace quarrow
