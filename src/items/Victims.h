#pragma once
// What shots, blasts and sentry guns do to the objects they meet, in one place: an enemy's
// EnemyHealth, a player's PlayerHealth, and the shooter's PlayerScore for a kill. The calls run
// on every peer that simulates the hit; the health components apply them where they count.
#include <optional>
#include <string_view>

namespace quarrow {

class GameObject;

// An enemy hit: whether it kills (at this peer's replicated health) and what the kill is worth.
struct EnemyHit {
    bool killed = false;
    int scoreValue = 0;
    int moneyValue = 0;
    bool isMegaZombie = false;
};

// EnemyHealth.TakeDamage on the object itself; nullopt when it has none.
std::optional<EnemyHit> DamageEnemy(GameObject& target, float damage, std::string_view source);
// PlayerHealth.TakeDamage on the object itself: whether it killed; nullopt when it has none.
std::optional<bool> DamagePlayer(GameObject& target, float damage, std::string_view source);
// The enemy's replicated health on this peer (nullopt without EnemyHealth).
std::optional<float> EnemyHealthOf(GameObject& target);

// PlayerScore.ChangeScore on the shooter's player object (acts on its owner's peer only).
void CreditKill(GameObject* shooter, int score, std::string_view weaponName, int money);
// The score for killing a fellow player (PlayerScore.playerScoreValue of the shooter).
int TeamKillScore(GameObject* shooter);

// The books for an enemy killed by a player's shot or blast: the kill credit and, for a mega
// enemy, "totalMegaKills" on this peer.
void BookEnemyKill(GameObject* shooter, const EnemyHit& hit, std::string_view weaponName);

}  // namespace quarrow
