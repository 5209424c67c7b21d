/*
 * Finds the health or score component on an object and passes the hit or the reward to it. The
 * damage functions give nullopt when the component is absent, so a caller can try both on whatever
 * a ray met. A kill found by DamageEnemy then goes to BookEnemyKill, which pays through
 * CreditKill.
 */
#include "items/Victims.h"

#include "enemies/EnemyHealth.h"
#include "platform/core/GameObject.h"
#include "platform/settings/SettingsStore.h"
#include "player/PlayerHealth.h"
#include "player/PlayerScore.h"
#include "progression/StatWrites.h"

namespace quarrow {

std::optional<EnemyHit> DamageEnemy(GameObject& target, float damage, std::string_view source) {
    EnemyHealth* health = target.GetComponent<EnemyHealth>();
    if (!health) return std::nullopt;
    EnemyHit hit;
    hit.killed = health->TakeDamage(damage, source);
    // Read after TakeDamage and filled in for a surviving enemy too, so test killed before paying
    // out.
    hit.scoreValue = health->scoreValue;
    hit.moneyValue = health->moneyValue;
    hit.isMegaZombie = health->isMegaZombie;
    return hit;
}

std::optional<bool> DamagePlayer(GameObject& target, float damage, std::string_view source) {
    PlayerHealth* health = target.GetComponent<PlayerHealth>();
    if (!health) return std::nullopt;
    return health->TakeDamage(damage, source);
}

std::optional<float> EnemyHealthOf(GameObject& target) {
    EnemyHealth* health = target.GetComponent<EnemyHealth>();
    if (!health) return std::nullopt;
    return health->Health();
}

void CreditKill(GameObject* shooter, int score, std::string_view weaponName, int money) {
    if (!shooter) return;
    if (PlayerScore* s = shooter->GetComponent<PlayerScore>())
        s->ChangeScore(score, weaponName, money);
}

int TeamKillScore(GameObject* shooter) {
    const PlayerScore* s = shooter ? shooter->GetComponent<PlayerScore>() : nullptr;
    return s ? s->playerScoreValue : 0;
}

void BookEnemyKill(GameObject* shooter, const EnemyHit& hit, std::string_view weaponName) {
    CreditKill(shooter, hit.scoreValue, weaponName, hit.moneyValue);
    // Without a shooter CreditKill has already done nothing, and there is no engine to reach the
    // settings through.
    if (hit.isMegaZombie && shooter) AddStat(shooter->engine().settings(), "totalMegaKills", 1);
}

}  // namespace quarrow
