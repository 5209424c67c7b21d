#pragma once
// The power-ups' effects, on the player object. When the player walks into a dropped power-up,
// the peer that owns the player applies it: a weapon upgrade, ammunition, a random weapon, a
// found costume, a shield, money, a sentry gun or more health. Each effect announces itself to
// every peer as a floating text (SpawnPowerUpTextEvent) and most add to a power-up statistic.
// Power-ups that cannot help any more turn into money.
#include <string>
#include <string_view>
#include <vector>

#include "items/ItemSound.h"
#include "items/WeaponData.h"
#include "net/EntityBehaviour.h"
#include "netmodel/PlayerState.h"

namespace quarrow {

class PlayerCharacter;
class PlayerHealth;
class PlayerRef;
class PlayerScore;
class PlayerSliders;
class Shooting;

class PowerUps : public EntityBehaviour<PlayerState> {
public:
    // Scene data (the player template, data/weapons.toml); the components are found on creation
    // when the template leaves them unset.
    PlayerRef* playerRef = nullptr;
    PlayerCharacter* playerCharacterScript = nullptr;
    PlayerHealth* playerHealthScript = nullptr;
    PlayerSliders* playerSlidersScript = nullptr;
    PlayerScore* playerScore = nullptr;
    Shooting* shootingScript = nullptr;
    float percentDamageIncrease = 1.25f;    // a gun's damage factor per upgrade
    float percentRateFireIncrease = 1.15f;  // a gun's rate-of-fire factor per upgrade
    AmmoRange pistolAmmoMinMax, smgAmmoMinMax, shotgunAmmoMinMax, rifleAmmoMinMax, lmgAmmoMinMax,
        grenadeLauncherAmmoMinMax, rocketAmmoMinMax, grenadeAmmoMinMax, mineAmmoMinMax;
    int numTriesBeforeDefaultPistol = 4;
    int maxHealthUpgrade = 25;
    int maximumHealthAllowed = 200;
    int minMoney = 10, maxMoney = 41;  // money: 5 x a whole number in [min, max)

    // Running state, per life of the object.
    std::string playerName;       // this peer's player name (LocalPlayerName), on start
    float maxWeaponLevel = 5.0f;  // the number of weapon-level colours, on start
    int numTimesAmmoCalled = 0;   // ammunition draws since ammunition was last handed out

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(const Collision& other) override;

    // Applies the power-up whose template is named so ("Ammo", "Shield", ...; a trailing
    // "(Clone)" is ignored). Owner only.
    void Collect(std::string_view powerupName);
    void GenerateRandomInt(std::string_view powerup);
    void UpgradeWeapon(int i);
    void Ammo(int randomInt);
    void UnlockRandomWeapon();
    void CharacterFound();
    void Shield();
    void AddMoney();
    void SentryGun();
    void MaxHealthUpgrade();
    void SpawnPowerUpText(const std::string& input);

    // The tuning of data/weapons.toml's [PowerUps].
    void Configure(const PowerUpData& data);

private:
    void AddStatistic(std::string_view key);
    int WeaponCount() const;
    bool Unlocked(int i) const;
    const AmmoRange* AmmoRangeFor(std::string_view weapon) const;
    void CollectHealthUpgrade();
    std::vector<std::string> CostumeNames() const;
    bool AlreadyCollected(GameObject& powerup);

    ItemSound sound_;
    std::vector<ObjectRef> collected_;  // power-ups applied here, until the host removes them
};

}  // namespace quarrow
