#pragma once
// What the player's own components ask of its weapons component (Shooting): the reset to the
// starting loadout at a respawn. Shooting implements it next to its EntityBehaviour base, so
// PlayerHealth finds it with GetComponent<PlayerWeapons>() and needs nothing of the weapons code.
namespace quarrow {

class PlayerWeapons {
public:
    virtual ~PlayerWeapons() = default;
    // Every slot back to its starting ammunition, damage, rate of fire and level 1; the first
    // weapon of the list (the "Pistol") equipped.
    virtual void ResetWeapons() = 0;
};

}  // namespace quarrow
