#pragma once
// The enemies of each round as this peer saw them come into being: spawned here on the host,
// arrived from the host on a client, each counted under the round this peer held at that moment.
// A round's count is final once the next round begins. Peers log it at the end of a game, so
// that what they saw can be compared. An Engine service; wave spawning starts it afresh each game.
#include <map>
#include <string>

namespace quarrow {

class Engine;

class RoundTally {
public:
    static RoundTally& Of(Engine& engine);

    // A game's wave spawning attached in `round`. fromItsStart: this peer sees that round from
    // its beginning (the host, a player who came through the lobby); a spectator that joined
    // mid-round counts from the next round on.
    void Start(int round, bool fromItsStart);
    // Logs the count of the round that ends ("Enemies in round 2: 9").
    void BeginRound(int round);
    void CountEnemy();

    // Round number to enemies, for the rounds this peer saw from their beginning; the last one
    // may still be in progress.
    const std::map<int, int>& rounds() const { return counts_; }
    // "1:6 2:9 3:12" ("" before any round).
    std::string Text() const;

private:
    std::map<int, int> counts_;
    int round_ = 0;
    bool counting_ = false;
    bool started_ = false;
};

}  // namespace quarrow
